/*
 * Answers what a box or line on a page would touch, using a grid of cells. The Add methods keep
 * each shape in the list of its kind and file its kind and index in the cells it covers. A
 * question widens its box or line by the distance that matters, lets AnyNear collect the
 * candidates from the cells, and decides with exact geometry. Questions are const but write the
 * shared seen marks, so two must not run at once on one object, nor one inside another's visit.
 */
#include "views/printing/CLabelSpace.h"

#include <algorithm>
#include <cmath>

namespace {

CRect Inflated(CRect box, int by)
{
    box.InflateRect(by, by);
    return box;
}

bool Overlap(const CRect& a, const CRect& b)
{
    // Strict comparisons: boxes that only share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Twice the signed area of the triangle a, b, c: which side of a to b the point c lies on.
long long Turn(CPoint a, CPoint b, CPoint c)
{
    // Widened before multiplying: differences of 50,000 pixels already give a product beyond 32
    // bits.
    return static_cast<long long>(b.x - a.x) * (c.y - a.y) - static_cast<long long>(b.y - a.y) * (c.x - a.x);
}

bool Between(CPoint a, CPoint b, CPoint c)
{
    // Tests only the rectangle spanned by a and b, so it proves c is on the line only where Turn
    // is 0.
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

} // namespace

// Rounds up so that a partial cell at the edge counts: width 1000 with cells of 300 gives 4
// columns. At least one row and column exist even for an empty area, which the clamping in File
// and AnyNear needs.
CLabelSpace::CLabelSpace(const CRect& area, int cell)
    : m_rcArea(area), m_nCell(std::max(1, cell)), m_nColumns(std::max(1, (area.Width() + m_nCell - 1) / m_nCell)),
      m_nRows(std::max(1, (area.Height() + m_nCell - 1) / m_nCell)),
      m_Cells(static_cast<size_t>(m_nColumns) * static_cast<size_t>(m_nRows))
{}

void CLabelSpace::AddBox(const CRect& box)
{
    m_Boxes.push_back(box);
    // Each mark shares its index with its shape, so both lists grow together. 0 means not looked
    // at yet, as the first question has number 1.
    m_BoxSeen.push_back(0);
    File(box, {Kind::Box, static_cast<int>(m_Boxes.size()) - 1});
}

void CLabelSpace::AddDisc(CPoint centre, int radius)
{
    m_Discs.push_back({centre, radius});
    m_nMaxRadius = std::max(m_nMaxRadius, radius);
    m_DiscSeen.push_back(0);
    File(CRect(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius),
         {Kind::Disc, static_cast<int>(m_Discs.size()) - 1});
}

void CLabelSpace::AddLine(CPoint a, CPoint b, int width)
{
    m_Lines.push_back({a, b, width});
    m_LineSeen.push_back(0);
    const int half = (width + 1) / 2;
    File(CRect(std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
               std::max(a.y, b.y) + half),
         {Kind::Line, static_cast<int>(m_Lines.size()) - 1});
}

void CLabelSpace::File(const CRect& bounds, Item item)
{
    // A long line is filed in every cell of its bounds: few lines are long, and a cell too many
    // costs only a look.
    const int c0 = std::clamp((bounds.left - m_rcArea.left) / m_nCell, 0, m_nColumns - 1);
    const int c1 = std::clamp((bounds.right - m_rcArea.left) / m_nCell, 0, m_nColumns - 1);
    const int r0 = std::clamp((bounds.top - m_rcArea.top) / m_nCell, 0, m_nRows - 1);
    const int r1 = std::clamp((bounds.bottom - m_rcArea.top) / m_nCell, 0, m_nRows - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            m_Cells[static_cast<size_t>(r * m_nColumns + c)].push_back(item);
}

template <typename Visit>
bool CLabelSpace::AnyNear(const CRect& bounds, Visit visit) const
{
    // A new number makes all earlier marks stale without clearing them.
    ++m_nQuestion;
    // The same cell arithmetic as in File, so things off the page, filed in edge cells, are still
    // found.
    const int c0 = std::clamp((bounds.left - m_rcArea.left) / m_nCell, 0, m_nColumns - 1);
    const int c1 = std::clamp((bounds.right - m_rcArea.left) / m_nCell, 0, m_nColumns - 1);
    const int r0 = std::clamp((bounds.top - m_rcArea.top) / m_nCell, 0, m_nRows - 1);
    const int r1 = std::clamp((bounds.bottom - m_rcArea.top) / m_nCell, 0, m_nRows - 1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            for (const Item& item : m_Cells[static_cast<size_t>(r * m_nColumns + c)]) {
                std::vector<unsigned>& seen = item.kind == Kind::Box    ? m_BoxSeen
                                              : item.kind == Kind::Disc ? m_DiscSeen
                                                                        : m_LineSeen;
                unsigned& mark = seen[static_cast<size_t>(item.index)];
                if (mark == m_nQuestion)
                    continue;
                // Marked before the visit, so a thing that `visit` turns down is not tried again
                // from the next cell.
                mark = m_nQuestion;
                if (visit(item))
                    return true;
            }
        }
    }
    return false;
}

bool CLabelSpace::IsFree(const CRect& box, int gap) const
{
    // A box exactly `gap` away counts as free: with gap 4, a right side at 100 and a neighbour
    // starting at 104 do not overlap.
    const CRect around = Inflated(box, gap);
    return !AnyNear(around, [&](const Item& item) {
        switch (item.kind) {
        case Kind::Box: return Overlap(around, m_Boxes[static_cast<size_t>(item.index)]);
        case Kind::Disc: {
            const Disc& d = m_Discs[static_cast<size_t>(item.index)];
            // Measured from the box itself, which keeps corners round: a disc of radius 10 centred
            // 10 right of and 10 below a corner is 4.1 away, free at gap 4, though it would meet
            // the inflated box.
            return Distance(box, d.centre, d.radius) < gap;
        }
        case Kind::Line: {
            const Line& l = m_Lines[static_cast<size_t>(item.index)];
            // The line's half width is added to the box, so testing its centre line is enough.
            return Meets(l.a, l.b, Inflated(around, (l.width + 1) / 2));
        }
        }
        return false;
    });
}

bool CLabelSpace::OwnDiscNearest(const CRect& box, int own, double margin) const
{
    // `own` is not checked: it must be a number that AddDisc has given out.
    const Disc& mine = m_Discs[static_cast<size_t>(own)];
    const double limit = Distance(box, mine.centre, mine.radius) + margin;
    // Only discs whose edge may lie within the limit: their centres lie within it plus a radius.
    const int reach = static_cast<int>(std::ceil(limit)) + m_nMaxRadius + 1;
    return !AnyNear(Inflated(box, reach), [&](const Item& item) {
        if (item.kind != Kind::Disc || item.index == own)
            return false;
        const Disc& d = m_Discs[static_cast<size_t>(item.index)];
        // A tie counts against the own disc: at distance 5 with margin 3, another disc at 8 fails
        // the box.
        return Distance(box, d.centre, d.radius) <= limit;
    });
}

bool CLabelSpace::DiscWithin(const CRect& box, double limit, int own) const
{
    const int reach = static_cast<int>(std::ceil(limit)) + m_nMaxRadius + 1;
    return AnyNear(Inflated(box, reach), [&](const Item& item) {
        if (item.kind != Kind::Disc || item.index == own || Overlapping(item.index, own))
            return false;
        const Disc& d = m_Discs[static_cast<size_t>(item.index)];
        return Distance(box, d.centre, d.radius) <= limit;
    });
}

bool CLabelSpace::Overlapping(int a, int b) const
{
    const Disc& p = m_Discs[static_cast<size_t>(a)];
    const Disc& q = m_Discs[static_cast<size_t>(b)];
    const double dx = p.centre.x - q.centre.x, dy = p.centre.y - q.centre.y;
    // Discs that just touch do not overlap: radii 10 and 6 overlap at 15 pixels between centres,
    // not at 16.
    return std::sqrt(dx * dx + dy * dy) < p.radius + q.radius;
}

CLabelSpace::Crossed CLabelSpace::Crossings(CPoint a, CPoint b, int gap, int own) const
{
    Crossed n;
    const CRect bounds(std::min(a.x, b.x) - gap, std::min(a.y, b.y) - gap, std::max(a.x, b.x) + gap,
                       std::max(a.y, b.y) + gap);
    AnyNear(bounds, [&](const Item& item) {
        switch (item.kind) {
        case Kind::Box: n.boxes += Meets(a, b, Inflated(m_Boxes[static_cast<size_t>(item.index)], gap)) ? 1 : 0; break;
        case Kind::Disc: {
            const Disc& d = m_Discs[static_cast<size_t>(item.index)];
            // A disc that overlaps the own one hides part of its edge: a line from there cannot
            // keep clear of it, and crossing it shows where the hidden body lies.
            if (item.index != own && !Overlapping(item.index, own))
                n.discs += Distance(d.centre, a, b) < d.radius + gap ? 1 : 0;
            break;
        }
        case Kind::Line: {
            const Line& l = m_Lines[static_cast<size_t>(item.index)];
            n.lines += Cross(a, b, l.a, l.b) ? 1 : 0;
            break;
        }
        }
        // Returning false keeps AnyNear going, so everything near is counted instead of stopping
        // at the first hit.
        return false;
    });
    return n;
}

double CLabelSpace::Distance(const CRect& box, CPoint centre, int radius)
{
    // Each part is 0 while the centre lies within the box's span on that axis. With the centre 3
    // right of and 4 below a corner and radius 2, the result is 5 - 2 = 3.
    const double dx = std::max(
        {static_cast<double>(box.left - centre.x), 0.0, static_cast<double>(centre.x - box.right)});
    const double dy = std::max(
        {static_cast<double>(box.top - centre.y), 0.0, static_cast<double>(centre.y - box.bottom)});
    return std::max(0.0, std::sqrt(dx * dx + dy * dy) - radius);
}

double CLabelSpace::Distance(CPoint p, CPoint a, CPoint b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double length2 = vx * vx + vy * vy;
    // t is how far along the line the foot of the perpendicular lies, held to its ends: from (0,
    // 0) to (10, 0), the point (13, 4) measures to (10, 0) and gives 5. A line of no length
    // measures to a.
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / length2, 0.0, 1.0) : 0.0;
    const double dx = a.x + t * vx - p.x, dy = a.y + t * vy - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool CLabelSpace::Meets(CPoint a, CPoint b, const CRect& box)
{
    // Edges count as inside, unlike in Overlap, so a line that touches the box meets it.
    auto inside = [&](CPoint p) { return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom; };
    if (inside(a) || inside(b))
        return true;
    // In order round the box, so that each corner and the next span a side; another order would
    // test diagonals.
    const CPoint corners[] = {CPoint(box.left, box.top), CPoint(box.right, box.top), CPoint(box.right, box.bottom),
                              CPoint(box.left, box.bottom)};
    for (int i = 0; i < 4; ++i)
        if (Cross(a, b, corners[i], corners[(i + 1) % 4]))
            return true;
    return false;
}

bool CLabelSpace::Cross(CPoint a, CPoint b, CPoint c, CPoint d)
{
    // The lines truly cross when the ends of each lie on opposite sides of the other.
    const long long d1 = Turn(c, d, a), d2 = Turn(c, d, b), d3 = Turn(a, b, c), d4 = Turn(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // A turn of 0 puts an end on the other's endless line; Between then tells whether it lies on
    // the drawn part, which covers touching ends and lines along each other.
    return (d1 == 0 && Between(c, d, a)) || (d2 == 0 && Between(c, d, b)) || (d3 == 0 && Between(a, b, c)) ||
           (d4 == 0 && Between(a, b, d));
}
