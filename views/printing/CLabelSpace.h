#pragma once

/// What is taken on a printed page while its names are placed: boxes (names, the chart's own
/// words), body discs and the lines that join a name to its disc, in device pixels. Each thing is
/// filed in the square cells of the page that it touches, so that a question about one place
/// looks only at what lies near it, however much the page holds.

#include "platform/core/CRect.h"

#include <vector>

class CLabelSpace {
public:
    /// Space over `area`, filed in cells of `cell` pixels; things outside the area are filed in
    /// its edge cells.
    CLabelSpace(const CRect& area, int cell);

    void AddBox(const CRect& box);
    /// A disc; its number (0, 1, ...) in the order added names it in the questions below.
    void AddDisc(CPoint centre, int radius);
    /// A straight line from a to b, `width` pixels wide.
    void AddLine(CPoint a, CPoint b, int width);

    /// Whether `box` keeps `gap` pixels clear of every box, disc and line.
    bool IsFree(const CRect& box, int gap) const;
    /// Whether every disc but `own` lies farther from `box` than `own` does, by more than
    /// `margin` pixels; distances run from the box to a disc's edge.
    bool OwnDiscNearest(const CRect& box, int own, double margin) const;
    /// Whether a disc other than `own`, and not overlapping it, lies within `limit` pixels of
    /// `box`.
    bool DiscWithin(const CRect& box, double limit, int own) const;
    /// What a line from a to b passes within `gap` pixels of (lines: crosses).
    struct Crossed {
        int boxes = 0;
        int discs = 0; ///< other than `own` and those that overlap it
        int lines = 0;
    };
    Crossed Crossings(CPoint a, CPoint b, int gap, int own) const;

    /// Distance from a box to a disc's edge; 0 where they meet.
    static double Distance(const CRect& box, CPoint centre, int radius);
    /// Distance from the point p to the line from a to b.
    static double Distance(CPoint p, CPoint a, CPoint b);
    /// Whether the line from a to b meets the box.
    static bool Meets(CPoint a, CPoint b, const CRect& box);
    /// Whether the lines from a to b and from c to d cross or touch.
    static bool Cross(CPoint a, CPoint b, CPoint c, CPoint d);

private:
    enum class Kind { Box, Disc, Line };
    struct Item {
        Kind kind;
        int index;
    };
    struct Disc {
        CPoint centre;
        int radius;
    };
    struct Line {
        CPoint a, b;
        int width;
    };

    void File(const CRect& bounds, Item item);
    bool Overlapping(int a, int b) const;
    /// Calls `visit` once for each thing filed in the cells that `bounds` touches, until it
    /// returns true; returns whether it did.
    template <typename Visit>
    bool AnyNear(const CRect& bounds, Visit visit) const;

    CRect m_rcArea;
    int m_nCell;
    int m_nColumns;
    int m_nRows;
    std::vector<std::vector<Item>> m_Cells;
    std::vector<CRect> m_Boxes;
    std::vector<Disc> m_Discs;
    std::vector<Line> m_Lines;
    int m_nMaxRadius = 0;
    /// Per thing, the number of the question that last looked at it, so that a thing filed in
    /// several cells counts once.
    mutable std::vector<unsigned> m_BoxSeen, m_DiscSeen, m_LineSeen;
    mutable unsigned m_nQuestion = 0;
};
