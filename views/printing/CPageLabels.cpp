#include "views/printing/CPageLabels.h"

#include "platform/gdi/CDC.h"
#include "views/printing/CPageTools.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Around its body a moved label tries boxes on this many rings, half a line apart.
constexpr int kRings = 12;

CRect DiscBox(CPoint centre, int radius)
{
    return CRect(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
}

} // namespace

CPageLabels::CPageLabels(CDC* pDC, int gap)
    : m_rcArea(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES)), m_rcBodyArea(m_rcArea), m_nGap(gap),
      m_pDC(pDC)
{}

void CPageLabels::SetBodyArea(const CRect& area) { m_rcBodyArea.IntersectRect(&m_rcArea, &area); }

void CPageLabels::AddDisc(CPoint centre, int radius) { m_Discs.push_back(DiscBox(centre, radius)); }

void CPageLabels::AddName(const CString& text, CPoint preferred, CPoint centre, int radius)
{
    m_Pending.push_back(Request{text, CPageTools::PrintedExtent(*m_pDC, text), preferred, centre, radius});
}

void CPageLabels::PrintNames()
{
    const size_t n = m_Pending.size();
    std::vector<size_t> order(n);
    std::vector<size_t> room(n);
    for (size_t i = 0; i < n; ++i) {
        order[i] = i;
        const CRect own = DiscBox(m_Pending[i].centre, m_Pending[i].radius);
        room[i] = static_cast<size_t>(
            std::ranges::count_if(Places(m_Pending[i]), [&](const Candidate& c) { return Suits(c.box, own, 0.0); }));
    }
    std::ranges::stable_sort(order, [&](size_t a, size_t b) { return room[a] < room[b]; });
    // A name left without a suitable place goes first in the next try, before the names that
    // took its room; the try that leaves the fewest names without one is printed.
    const size_t taken = m_Labels.size();
    std::vector<CRect> boxes(n), bestBoxes;
    size_t fewest = n + 1;
    for (size_t attempt = 0; attempt <= n && fewest > 0; ++attempt) {
        std::vector<size_t> failed, placed;
        for (size_t i : order) {
            (PlaceBox(m_Pending[i], boxes[i]) ? placed : failed).push_back(i);
            m_Labels.push_back(boxes[i]);
        }
        m_Labels.resize(taken);
        if (failed.size() < fewest) {
            fewest = failed.size();
            bestBoxes = boxes;
        }
        order = failed;
        order.insert(order.end(), placed.begin(), placed.end());
    }
    for (size_t i = 0; i < n; ++i) {
        const Request& r = m_Pending[i];
        m_Labels.push_back(bestBoxes[i]);
        m_Names.push_back(Name{r.text, bestBoxes[i], DiscBox(r.centre, r.radius)});
        m_pDC->TextOut(bestBoxes[i].left, bestBoxes[i].top, r.text);
    }
    m_Pending.clear();
}

void CPageLabels::ChartText(const CString& text, CPoint preferred)
{
    const CRect box = KeptInside(CRect(preferred, CPageTools::PrintedExtent(*m_pDC, text)), m_rcArea);
    m_Labels.push_back(box);
    m_Words.push_back(box);
    m_pDC->TextOut(box.left, box.top, text);
}

std::vector<CPageLabels::Candidate> CPageLabels::Places(const Request& r) const
{
    const CRect wanted(r.preferred, r.size);
    std::vector<Candidate> places{{wanted, -1, 0.0}};
    const int w = r.size.cx, h = r.size.cy;
    const int step = std::max(1, h / 8);
    const CPoint c = r.centre;
    auto add = [&](int x, int y, int ring) {
        places.push_back({CRect(CPoint(x, y), r.size), ring, std::hypot(x - wanted.left, y - wanted.top)});
    };
    for (int ring = 0; ring < kRings; ++ring) {
        // Boxes whose nearest side lies `reach` from the body's centre, slid along that side: one
        // pixel more than the gap, so that no box comes too close.
        const int reach = r.radius + m_nGap + 1 + ring * std::max(1, h / 2);
        for (int x = c.x - w - reach; x <= c.x + reach; x += step) {
            add(x, c.y - reach - h, ring);
            add(x, c.y + reach, ring);
        }
        for (int y = c.y - h - reach + step; y < c.y + reach; y += step) {
            add(c.x - reach - w, y, ring);
            add(c.x + reach, y, ring);
        }
    }
    return places;
}

CPoint CPageLabels::Place(CSize size, CPoint preferred, CPoint centre, int radius)
{
    CRect chosen;
    PlaceBox(Request{CString(), size, preferred, centre, radius}, chosen);
    m_Labels.push_back(chosen);
    return chosen.TopLeft();
}

bool CPageLabels::PlaceBox(const Request& r, CRect& chosen) const
{
    // The wanted place when it suits; else, on the nearest ring that has a place that suits,
    // the one nearest to the wanted place; else the wanted place, with nothing cut. Among moved
    // places, those where the own disc is nearer by half a line than any other come first, as
    // they read best.
    const CRect own = DiscBox(r.centre, r.radius);
    const std::vector<Candidate> places = Places(r);
    chosen = places.front().box;
    if (Suits(chosen, own, 0.0))
        return true;
    for (const double margin : {r.size.cy / 2.0, 0.0}) {
        int chosenRing = kRings;
        double best = std::numeric_limits<double>::max();
        for (const Candidate& c : places) {
            if (c.ring > chosenRing)
                break;
            if (c.ring < 0)
                continue;
            if (c.distance < best && Suits(c.box, own, margin)) {
                best = c.distance;
                chosen = c.box;
                chosenRing = c.ring;
            }
        }
        if (chosenRing < kRings)
            return true;
    }
    chosen = KeptInside(CRect(r.preferred, r.size), m_rcBodyArea);
    return false;
}

double CPageLabels::Distance(const CRect& box, const CRect& disc)
{
    const double cx = (disc.left + disc.right) / 2.0, cy = (disc.top + disc.bottom) / 2.0;
    const double dx = std::max({box.left - cx, 0.0, cx - box.right});
    const double dy = std::max({box.top - cy, 0.0, cy - box.bottom});
    return std::max(0.0, std::hypot(dx, dy) - disc.Width() / 2.0);
}

bool CPageLabels::OwnDiscNearest(const CRect& box, const CRect& own, const std::vector<CRect>& discs, double margin)
{
    const double mine = Distance(box, own);
    bool ownSeen = false;
    for (const CRect& disc : discs) {
        if (!ownSeen && disc == own) {
            ownSeen = true;
            continue;
        }
        if (Distance(box, disc) <= mine + margin)
            return false;
    }
    return true;
}

bool CPageLabels::Suits(const CRect& box, const CRect& own, double margin) const
{
    return KeptInside(box, m_rcBodyArea) == box && IsFree(box) && OwnDiscNearest(box, own, m_Discs, margin);
}

bool CPageLabels::IsFree(const CRect& box) const
{
    CRect around = box;
    around.InflateRect(m_nGap, m_nGap);
    CRect common;
    for (const CRect& other : m_Labels)
        if (common.IntersectRect(&around, &other))
            return false;
    return std::ranges::none_of(m_Discs, [&](const CRect& disc) { return Distance(box, disc) < m_nGap; });
}

CRect CPageLabels::KeptInside(CRect box, const CRect& area)
{
    if (box.right > area.right)
        box.OffsetRect(area.right - box.right, 0);
    if (box.bottom > area.bottom)
        box.OffsetRect(0, area.bottom - box.bottom);
    if (box.left < area.left)
        box.OffsetRect(area.left - box.left, 0);
    if (box.top < area.top)
        box.OffsetRect(0, area.top - box.top);
    return box;
}
