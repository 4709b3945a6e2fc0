#pragma once

/// The texts that name things on a printed chart: body names and the chart's own words (grid
/// labels, compass words, altitude numbers). Each is printed opaque, so a text printed over
/// another one, or over a body's disc, hides it; and one that runs past the printable area is
/// cut. A body's name stands where its page puts it unless it would do either, or would stand
/// nearer another body's disc than its own; then it moves to the free place nearest its body,
/// within a line of its disc, where its own disc is the nearest of all discs to it. Where no
/// such place is free it stands farther out, at the nearest free place, joined to its disc by a
/// thin line that keeps clear of the other names, words, discs and lines where it can.
///
/// "Near" is measured from a name's box to a disc's edge: the shortest distance from any point
/// of the box to the disc, 0 where they meet.
///
/// The names are placed apart from their printing, so that where a page's names go can be known
/// without drawing the page.

#include "platform/core/CRect.h"
#include "platform/core/CString.h"

#include <vector>

class CDC;
class CLabelSpace;

class CPageLabels {
public:
    /// A body's name as placed: its box and its body's disc (the disc's bounding square). A name
    /// that stands away from its disc has a leader: a line from just outside the disc's edge to
    /// the nearest point of the box; elsewhere both ends are the same point.
    struct Name {
        CString text;
        CRect box;
        CRect disc;
        CPoint leaderFrom;
        CPoint leaderTo;
        bool HasLeader() const { return !(leaderFrom == leaderTo); }
    };
    /// A word of the chart itself, printed in its own colour.
    struct Word {
        CString text;
        CRect box;
        COLORREF colour;
    };

    /// Labels of the page on pDC: kept inside its printable area and `gap` pixels clear of the
    /// discs and of each other.
    CPageLabels(CDC* pDC, int gap);

    /// A body's disc, which no label may cover, whether it is drawn before or after the label.
    void AddDisc(CPoint centre, int radius);
    /// Keeps the body labels inside `area` as well (a chart's frame), not only inside the page.
    void SetBodyArea(const CRect& area);
    /// Asks for the name of the body at `centre` (disc `radius`, added with AddDisc), measured in
    /// the current font: at its place `preferred` (top left corner) when that suits, else as
    /// near it as the rules above allow.
    void AddName(const CString& text, CPoint preferred, CPoint centre, int radius);
    /// A word of the chart itself at `preferred`, measured in the current font and moved only as
    /// far as needed to stay inside the page; body labels keep clear of it.
    void ChartText(const CString& text, CPoint preferred, COLORREF colour);

    /// Places the names asked for since the last call (m_Names, in the order asked). A name whose
    /// own place suits and meets no other name's keeps it; of the others, those with the fewest
    /// near places that suit them take theirs first, so that a name with room to spare does not
    /// take the only place of a crowded one; the names left without one then take the nearest
    /// free places farther out, each with its line. Each name is placed once.
    void PlaceNames();
    /// Prints the chart's words, each in its colour.
    void PrintWords() const;
    /// Places the names asked for, then prints every placed name's line (thin, grey) and name,
    /// the names in the current font and text colour.
    void PrintNames();

    /// Where a name of the given size goes, placed alone among what is taken so far (which it
    /// then joins).
    CPoint Place(CSize size, CPoint preferred, CPoint centre, int radius);
    /// Distance from a box to the edge of the disc inscribed in `disc`; 0 where they meet.
    static double Distance(const CRect& box, const CRect& disc);
    /// Whether the disc `own` is nearer to `box` than every other disc of `discs`, by more than
    /// `margin` pixels (one entry equal to `own` is its own).
    static bool OwnDiscNearest(const CRect& box, const CRect& own, const std::vector<CRect>& discs, double margin = 0);
    /// How far a name without a line may stand from its disc's edge on a page whose labels keep
    /// `gap` pixels apart: about a line.
    static int NearLimit(int gap, int lineHeight);
    /// The width of a name's line, in device pixels.
    int LeaderWidth() const;

    /// The boxes taken so far: the labels and chart words, in device pixels.
    std::vector<CRect> m_Labels;
    /// The chart words among them.
    std::vector<Word> m_Words;
    std::vector<CRect> m_Discs;
    /// The body names placed so far, in order.
    std::vector<Name> m_Names;
    /// The printable area, and the part of it that body labels keep to.
    CRect m_rcArea;
    CRect m_rcBodyArea;
    int m_nGap;

private:
    struct Request {
        CString text;
        CSize size;
        CPoint preferred;
        CPoint centre;
        int radius;
    };
    struct Candidate {
        CRect box;
        int ring;        // -1 for the wanted place
        double distance; // from the wanted place
    };
    /// The boxes set round the body on one of the near rings (0 nearest, half a line apart),
    /// nearest the wanted place first.
    void NearRing(const Request& r, int ring, std::vector<Candidate>& places) const;
    /// Boxes on the ring `ring` round the body, `step` pixels apart along it.
    void AddRing(std::vector<Candidate>& places, const Request& r, int ring, int step) const;
    /// The nearest place where the name suits without a line; false where there is none.
    bool PlaceNear(const CLabelSpace& space, const Request& r, int own, CRect& chosen) const;
    /// The nearest free place farther out, with its line; false where the page has none.
    bool PlaceWithLeader(const CLabelSpace& space, const Request& r, int own, Name& chosen) const;
    /// Within the near limit of its disc, free, and nearer its own disc than any other by more
    /// than `margin` pixels.
    bool Suits(const CLabelSpace& space, const CRect& box, const Request& r, int own, double margin) const;
    /// Inside the body area and clear of every label, disc and line.
    bool IsFree(const CLabelSpace& space, const CRect& box) const;
    /// The space of what is taken now: the labels, the discs and the lines of the names so far.
    CLabelSpace Space() const;
    /// The disc of a name's body among m_Discs.
    int OwnDisc(const Request& r) const;
    int OwnDisc(const Name& name) const;
    /// The first of m_Discs equal to `disc`; -1 where none is.
    int DiscIndex(const CRect& disc) const;
    /// Places the requests into `placed` (indexed like m_Pending): those of `first` in turn, near
    /// or with a line; then those of `order` that find a place near their bodies; then the rest
    /// with lines. Returns the names whose line crosses a name, a word or a disc, or that found
    /// no free place.
    std::vector<size_t> Place(CLabelSpace& space, const std::vector<size_t>& first, const std::vector<size_t>& order,
                              std::vector<Name>& placed) const;
    /// Whether a name's line passes over a box or a disc of the space.
    bool Crossed(const CLabelSpace& space, const Name& name) const;
    /// The box moved the least distance that brings it inside the area.
    static CRect KeptInside(CRect box, const CRect& area);

    std::vector<Request> m_Pending;
    CDC* m_pDC;
};
