#pragma once

/// The texts that name things on a printed chart: body names and the chart's own words (grid
/// labels, compass words, altitude numbers). Each is printed opaque, so a text printed over
/// another one, or over a body's disc, hides it; and one that runs past the printable area is
/// cut. A body's name stands where its page puts it unless it would do either, or would stand
/// nearer another body's disc than its own; then it moves to the free place nearest its body
/// where its own disc is the nearest of all discs to it. Where there is no such place it keeps
/// its usual place, inside the printable area.
///
/// "Near" is measured from a name's box to a disc's edge: the shortest distance from any point
/// of the box to the disc, 0 where they meet.

#include "platform/core/CRect.h"
#include "platform/core/CString.h"

#include <vector>

class CDC;

class CPageLabels {
public:
    /// A body's name as printed: its box and its body's disc (the disc's bounding square).
    struct Name {
        CString text;
        CRect box;
        CRect disc;
    };

    /// Labels of the page on pDC: kept inside its printable area and `gap` pixels clear of the
    /// discs and of each other.
    CPageLabels(CDC* pDC, int gap);

    /// A body's disc, which no label may cover, whether it is drawn before or after the label.
    void AddDisc(CPoint centre, int radius);
    /// Keeps the body labels inside `area` as well (a chart's frame), not only inside the page.
    void SetBodyArea(const CRect& area);
    /// Asks for the name of the body at `centre` (disc `radius`), measured in the current font:
    /// at its place `preferred` (top left corner) when that suits, else at the nearest place
    /// around the body that does (see above).
    void AddName(const CString& text, CPoint preferred, CPoint centre, int radius);
    /// Places and prints the names asked for, in the current font and text colour. The names
    /// with the fewest places that suit them take theirs first, so that a name with room to spare
    /// does not take the only place of a crowded one; where one still finds none, it is tried
    /// again before the others.
    void PrintNames();
    /// Prints a word of the chart itself (a grid label, a compass word) at `preferred`, moved
    /// only as far as needed to stay inside the page; body labels keep clear of it.
    void ChartText(const CString& text, CPoint preferred);

    /// Where BodyLabel puts a label of the given size; the box is then taken.
    CPoint Place(CSize size, CPoint preferred, CPoint centre, int radius);
    /// Distance from a box to the edge of the disc inscribed in `disc`; 0 where they meet.
    static double Distance(const CRect& box, const CRect& disc);
    /// Whether the disc `own` is nearer to `box` than every other disc of `discs`, by more than
    /// `margin` pixels (one entry equal to `own` is its own).
    static bool OwnDiscNearest(const CRect& box, const CRect& own, const std::vector<CRect>& discs, double margin = 0);

    /// The boxes taken so far: the labels and chart words, then the discs, in device pixels.
    std::vector<CRect> m_Labels;
    /// The chart words among them.
    std::vector<CRect> m_Words;
    std::vector<CRect> m_Discs;
    /// The body names printed so far, in order.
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
    /// The wanted box, then boxes set round the body on rings ever farther out.
    std::vector<Candidate> Places(const Request& r) const;
    /// Where a name goes (see Place); false where no place suits it.
    bool PlaceBox(const Request& r, CRect& chosen) const;
    /// Inside the body area, clear of every label and disc, and nearest its own disc.
    bool Suits(const CRect& box, const CRect& own, double margin) const;
    bool IsFree(const CRect& box) const;
    /// The box moved the least distance that brings it inside the area.
    static CRect KeptInside(CRect box, const CRect& area);

    std::vector<Request> m_Pending;
    CDC* m_pDC;
};
