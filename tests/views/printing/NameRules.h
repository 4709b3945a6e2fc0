#pragma once

// The rules for the body names of a printed page, checked on where the names were placed: no name
// covers a disc, another name or a word of the chart, or leaves its area; a name stands within
// about a line of its own disc, its own disc the nearest of all, or has a line from just outside
// its disc to its box that passes over no other name, disc or line. Looked at pixel by pixel
// along each line, independently of how the placement reckons.

#include "views/printing/CPageLabels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace namerules {

inline bool Overlap(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool Inside(const CRect& box, const CRect& area)
{
    return box.left >= area.left && box.top >= area.top && box.right <= area.right && box.bottom <= area.bottom;
}

// Distance from a point to the edge of the disc inscribed in `disc`; negative inside it.
inline double EdgeDistance(double x, double y, const CRect& disc)
{
    const double cx = (disc.left + disc.right) / 2.0, cy = (disc.top + disc.bottom) / 2.0;
    return std::hypot(x - cx, y - cy) - disc.Width() / 2.0;
}

// Whether `hit` holds at some pixel along the line from a to b.
template <typename Hit>
bool LineHits(CPoint a, CPoint b, Hit hit)
{
    const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y)));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        if (hit(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)))
            return true;
    }
    return false;
}

inline double SegmentDistance(double x, double y, CPoint a, CPoint b)
{
    const double vx = b.x - a.x, vy = b.y - a.y, length2 = vx * vx + vy * vy;
    const double t = length2 > 0 ? std::clamp(((x - a.x) * vx + (y - a.y) * vy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * vx - x, a.y + t * vy - y);
}

inline bool InBox(const CRect& box, double x, double y)
{
    return box.PtInRect(CPoint(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)))) != FALSE;
}

} // namespace namerules

// What breaks the rules among placed names (each "name: what"); empty where nothing does. Where
// a line cannot keep clear of everything (inside a dense cluster of bodies), `linesMayCross`
// lets lines cross names, discs and other lines.
inline std::vector<std::string> NameFaults(const std::vector<CPageLabels::Name>& names, const std::vector<CRect>& discs,
                                           const std::vector<CRect>& words, const CRect& area, int gap,
                                           bool linesMayCross = false)
{
    using namespace namerules;
    std::vector<std::string> out;
    for (size_t i = 0; i < names.size(); ++i) {
        const CPageLabels::Name& n = names[i];
        auto fault = [&](const std::string& what) { out.push_back(std::string(n.text.Str()) + ": " + what); };
        if (!Inside(n.box, area))
            fault("outside its area");
        for (const CRect& w : words)
            if (Overlap(n.box, w))
                fault("covers a word of the chart");
        for (size_t j = 0; j < names.size(); ++j)
            if (j != i && Overlap(n.box, names[j].box))
                fault(std::string("covers the name ") + names[j].text.Str());
        for (const CRect& disc : discs)
            if (CPageLabels::Distance(n.box, disc) < gap)
                fault("covers a disc");
        if (!n.HasLeader()) {
            if (!CPageLabels::OwnDiscNearest(n.box, n.disc, discs))
                fault("another disc is as near as its own, and no line");
            if (CPageLabels::Distance(n.box, n.disc) > CPageLabels::NearLimit(gap, n.box.Height()))
                fault("far from its disc, and no line");
            continue;
        }
        // The line starts just outside its own disc and ends at its box ...
        const double start = EdgeDistance(n.leaderFrom.x, n.leaderFrom.y, n.disc);
        if (start < 0 || start > gap + 2)
            fault("its line does not start at its disc");
        CRect end = n.box;
        end.InflateRect(1, 1);
        if (!end.PtInRect(n.leaderTo))
            fault("its line does not end at its box");
        // ... and passes over no other name or disc; where another disc covers part of its
        // own, the line may have to cross that one on its way out.
        if (linesMayCross)
            continue;
        for (size_t j = 0; j < names.size(); ++j)
            if (j != i &&
                LineHits(n.leaderFrom, n.leaderTo, [&](double x, double y) { return InBox(names[j].box, x, y); }))
                fault(std::string("its line crosses the name ") + names[j].text.Str());
        const double ownX = (n.disc.left + n.disc.right) / 2.0, ownY = (n.disc.top + n.disc.bottom) / 2.0;
        for (const CRect& disc : discs) {
            const bool overlapsOwn = EdgeDistance(ownX, ownY, disc) < n.disc.Width() / 2.0;
            if (!(disc == n.disc) && !overlapsOwn &&
                LineHits(n.leaderFrom, n.leaderTo, [&](double x, double y) { return EdgeDistance(x, y, disc) < 0; }))
                fault("its line crosses a disc");
        }
        for (size_t j = i + 1; j < names.size(); ++j)
            if (names[j].HasLeader() && LineHits(n.leaderFrom, n.leaderTo, [&](double x, double y) {
                    return SegmentDistance(x, y, names[j].leaderFrom, names[j].leaderTo) < 0.5;
                }))
                fault(std::string("its line crosses the line of ") + names[j].text.Str());
    }
    return out;
}
