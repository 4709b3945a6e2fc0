#include "views/printing/CPageLabels.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "views/printing/CLabelSpace.h"
#include "views/printing/CPageTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// A name without a line stands on one of this many rings round its body, half a line apart: at
// most about a line from its disc.
constexpr int kNearRings = 3;
// Ordering the names needs only to tell the crowded ones: past this many near places that suit
// it, a name counts as having room to spare.
constexpr size_t kRoomEnough = 24;
// Tries at placing a page's names where a line had to cross a name or a disc.
constexpr int kTries = 3;
// Once a free place farther out is found, a name's line is sought on this many rings beyond
// (four lines): a place that much farther out rarely crosses less, and looking on to the page's
// edge made each name's cost grow with the page and with every line already drawn.
constexpr int kLeaderRings = 8;
// A name's line is a thin grey one, lighter than the names: it leads the eye without reading as
// part of the chart.
constexpr COLORREF kLeaderColour = RGB(96, 96, 96);

CRect DiscBox(CPoint centre, int radius)
{
    return CRect(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
}

bool Overlap(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Half a line: the distance between two rings round a body.
int RingStep(CSize size) { return std::max(1, static_cast<int>(size.cy) / 2); }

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

void CPageLabels::ChartText(const CString& text, CPoint preferred, COLORREF colour)
{
    const CRect box = KeptInside(CRect(preferred, CPageTools::PrintedExtent(*m_pDC, text)), m_rcArea);
    m_Labels.push_back(box);
    m_Words.push_back(Word{text, box, colour});
}

void CPageLabels::PrintWords() const
{
    const COLORREF previous = m_pDC->GetTextColor();
    for (const Word& word : m_Words) {
        m_pDC->SetTextColor(word.colour);
        m_pDC->TextOut(word.box.left, word.box.top, word.text);
    }
    m_pDC->SetTextColor(previous);
}

void CPageLabels::PrintNames()
{
    const size_t first = m_Names.size();
    PlaceNames();
    // The lines first: a name's line ends at its box, and no line runs under another name.
    CPen pen(PS_SOLID, LeaderWidth(), kLeaderColour);
    CPen* previous = m_pDC->SelectObject(&pen);
    for (size_t i = first; i < m_Names.size(); ++i) {
        const Name& name = m_Names[i];
        if (name.HasLeader()) {
            m_pDC->MoveTo(name.leaderFrom);
            m_pDC->LineTo(name.leaderTo);
        }
    }
    m_pDC->SelectObject(previous);
    for (size_t i = first; i < m_Names.size(); ++i)
        m_pDC->TextOut(m_Names[i].box.left, m_Names[i].box.top, m_Names[i].text);
}

int CPageLabels::LeaderWidth() const { return std::max(1, m_nGap / 4); }

int CPageLabels::NearLimit(int gap, int lineHeight)
{
    return gap + 1 + (kNearRings - 1) * RingStep(CSize(0, lineHeight));
}

int CPageLabels::OwnDisc(const Request& r) const { return DiscIndex(DiscBox(r.centre, r.radius)); }

int CPageLabels::OwnDisc(const Name& name) const { return DiscIndex(name.disc); }

int CPageLabels::DiscIndex(const CRect& disc) const
{
    const auto found = std::ranges::find(m_Discs, disc);
    return found == m_Discs.end() ? -1 : static_cast<int>(found - m_Discs.begin());
}

CLabelSpace CPageLabels::Space() const
{
    // Cells of four lines: a name's questions look at a few cells only.
    int line = 1;
    for (const Request& r : m_Pending)
        line = std::max(line, static_cast<int>(r.size.cy));
    // ... and never so small that the page has more than some thousand of them.
    CLabelSpace space(m_rcArea, std::max({4 * line, m_rcArea.Width() / 48, m_rcArea.Height() / 48}));
    for (const CRect& box : m_Labels)
        space.AddBox(box);
    for (const CRect& disc : m_Discs)
        space.AddDisc(disc.CenterPoint(), disc.Width() / 2);
    for (const Name& name : m_Names)
        if (name.HasLeader())
            space.AddLine(name.leaderFrom, name.leaderTo, LeaderWidth());
    return space;
}

void CPageLabels::PlaceNames()
{
    if (m_Pending.empty())
        return;
    for (const Request& r : m_Pending)
        if (OwnDisc(r) < 0)
            AddDisc(r.centre, r.radius);
    CLabelSpace space = Space();
    const size_t n = m_Pending.size();
    std::vector<Name> placed(n);
    // A name whose own place suits and meets no other name's own place keeps it: mostly all do.
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i) {
        const Request& r = m_Pending[i];
        const CRect home(r.preferred, r.size);
        CRect around = home;
        around.InflateRect(m_nGap, m_nGap);
        bool keeps = IsFree(space, home) && space.OwnDiscNearest(home, OwnDisc(r), 0.0);
        for (size_t j = 0; j < n && keeps; ++j)
            keeps = j == i || !Overlap(around, CRect(m_Pending[j].preferred, m_Pending[j].size));
        if (keeps)
            placed[i] = Name{r.text, home, DiscBox(r.centre, r.radius), home.TopLeft(), home.TopLeft()};
        else
            order.push_back(i);
    }
    for (const Name& name : placed)
        if (!name.box.IsRectEmpty())
            space.AddBox(name.box);
    // The others: those with the fewest near places that suit them first.
    std::vector<size_t> room(n);
    std::vector<Candidate> places;
    for (size_t i : order.size() > 1 ? order : std::vector<size_t>()) {
        const int own = OwnDisc(m_Pending[i]);
        for (int ring = 0; ring < kNearRings && room[i] < kRoomEnough; ++ring) {
            NearRing(m_Pending[i], ring, places);
            for (const Candidate& c : places)
                if (room[i] < kRoomEnough && Suits(space, c.box, m_Pending[i], own, 0.0))
                    ++room[i];
        }
    }
    std::ranges::stable_sort(order, [&](size_t a, size_t b) { return room[a] < room[b]; });
    // Names placed near their bodies may wall in one that needs a line. Such a name then goes
    // first, before those, while its way out is open; a few tries at most, the best kept.
    std::vector<size_t> first;
    std::vector<Name> best;
    size_t fewest = n + 1;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        CLabelSpace trial = space;
        std::vector<Name> tried = placed;
        const std::vector<size_t> blocked = Place(trial, first, order, tried);
        if (blocked.size() < fewest) {
            fewest = blocked.size();
            best = std::move(tried);
        }
        const size_t before = first.size();
        for (size_t i : blocked)
            if (std::ranges::find(first, i) == first.end())
                first.push_back(i);
        if (blocked.empty() || first.size() == before)
            break;
        std::erase_if(order, [&](size_t i) { return std::ranges::find(first, i) != first.end(); });
    }
    for (const Name& name : best) {
        m_Names.push_back(name);
        m_Labels.push_back(name.box);
    }
    m_Pending.clear();
}

std::vector<size_t> CPageLabels::Place(CLabelSpace& space, const std::vector<size_t>& first,
                                       const std::vector<size_t>& order, std::vector<Name>& placed) const
{
    std::vector<size_t> blocked;
    auto place = [&](size_t i, bool nearOnly) {
        const Request& r = m_Pending[i];
        Name& name = placed[i];
        CRect box;
        if (PlaceNear(space, r, OwnDisc(r), box)) {
            name = Name{r.text, box, DiscBox(r.centre, r.radius), box.TopLeft(), box.TopLeft()};
        } else if (nearOnly) {
            return false;
        } else if (!PlaceWithLeader(space, r, OwnDisc(r), name)) {
            // Nothing on the page is free: the name keeps its own place, whole on the page.
            box = KeptInside(CRect(r.preferred, r.size), m_rcBodyArea);
            name = Name{r.text, box, DiscBox(r.centre, r.radius), box.TopLeft(), box.TopLeft()};
            blocked.push_back(i);
        } else if (Crossed(space, name)) {
            blocked.push_back(i);
        }
        space.AddBox(name.box);
        if (name.HasLeader())
            space.AddLine(name.leaderFrom, name.leaderTo, LeaderWidth());
        return true;
    };
    for (size_t i : first)
        place(i, false);
    // Every other name that can stands near its body before any takes a place farther out, so
    // that a line never takes the near place of a name that would need none.
    std::vector<size_t> later;
    for (size_t i : order)
        if (!place(i, true))
            later.push_back(i);
    for (size_t i : later)
        place(i, false);
    return blocked;
}

bool CPageLabels::Crossed(const CLabelSpace& space, const Name& name) const
{
    const CLabelSpace::Crossed crossed = space.Crossings(name.leaderFrom, name.leaderTo, m_nGap, OwnDisc(name));
    return crossed.boxes > 0 || crossed.discs > 0 || crossed.lines > 0;
}

CPoint CPageLabels::Place(CSize size, CPoint preferred, CPoint centre, int radius)
{
    m_Pending.clear();
    m_Pending.push_back(Request{CString(), size, preferred, centre, radius});
    PlaceNames();
    const CRect box = m_Names.back().box;
    m_Names.pop_back();
    return box.TopLeft();
}

void CPageLabels::AddRing(std::vector<Candidate>& places, const Request& r, int ring, int step) const
{
    // Boxes whose nearest side lies `reach` from the body's centre, slid along that side: one
    // pixel more than the gap, so that no box comes too close.
    const CRect wanted(r.preferred, r.size);
    const int w = r.size.cx, h = r.size.cy;
    const int reach = r.radius + m_nGap + 1 + ring * RingStep(r.size);
    const CPoint c = r.centre;
    auto add = [&](int x, int y) {
        const double dx = x - wanted.left, dy = y - wanted.top;
        places.push_back({CRect(CPoint(x, y), r.size), ring, dx * dx + dy * dy});
    };
    for (int x = c.x - w - reach; x <= c.x + reach; x += step) {
        add(x, c.y - reach - h);
        add(x, c.y + reach);
    }
    for (int y = c.y - h - reach + step; y < c.y + reach; y += step) {
        add(c.x - reach - w, y);
        add(c.x + reach, y);
    }
}

void CPageLabels::NearRing(const Request& r, int ring, std::vector<Candidate>& places) const
{
    places.clear();
    AddRing(places, r, ring, std::max(1, static_cast<int>(r.size.cy) / 8));
    // The places nearest the wanted one first; equally near ones in a fixed order.
    std::ranges::sort(places, [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : std::pair(a.box.top, a.box.left) < std::pair(b.box.top, b.box.left);
    });
}

bool CPageLabels::IsFree(const CLabelSpace& space, const CRect& box) const
{
    return KeptInside(box, m_rcBodyArea) == box && space.IsFree(box, m_nGap);
}

bool CPageLabels::Suits(const CLabelSpace& space, const CRect& box, const Request& r, int own, double margin) const
{
    return CLabelSpace::Distance(box, r.centre, r.radius) <= NearLimit(m_nGap, r.size.cy) && IsFree(space, box) &&
           space.OwnDiscNearest(box, own, margin);
}

bool CPageLabels::PlaceNear(const CLabelSpace& space, const Request& r, int own, CRect& chosen) const
{
    // The wanted place when it suits; else, on the nearest ring that has a place that suits,
    // the one nearest to the wanted place. Places where the own disc is nearer by half a line
    // than any other come first on a ring, as they read best.
    chosen = CRect(r.preferred, r.size);
    if (Suits(space, chosen, r, own, 0.0))
        return true;
    std::vector<Candidate> places;
    for (int ring = 0; ring < kNearRings; ++ring) {
        NearRing(r, ring, places);
        for (const double margin : {r.size.cy / 2.0, 0.0}) {
            for (const Candidate& c : places) {
                if (Suits(space, c.box, r, own, margin)) {
                    chosen = c.box;
                    return true;
                }
            }
        }
    }
    return false;
}

bool CPageLabels::PlaceWithLeader(const CLabelSpace& space, const Request& r, int own, Name& chosen) const
{
    // Rings farther out, from half a line on, until the page ends. Best is a line that crosses
    // nothing, to a name that stands beside no other disc, then the shortest; the search ends
    // with the ring that holds such a place. A line under a name (printed over it) would seem to
    // end there, so crossing a name or word is worst; one over a disc seems to come from it; one
    // across another line still reads. Far rings are sampled more coarsely: there a place is
    // rarely hemmed in.
    const int h = r.size.cy;
    const CPoint c = r.centre;
    const CRect& area = m_rcBodyArea;
    const double farthest = std::max(std::max(c.x - area.left, area.right - c.x),
                                     std::max(c.y - area.top, area.bottom - c.y));
    const int near = NearLimit(m_nGap, h);
    // Names and words crossed, discs crossed, lines crossed, beside another disc, length.
    using Rank = std::tuple<int, int, int, int, double>;
    constexpr int kMost = std::numeric_limits<int>::max();
    Rank best{kMost, kMost, kMost, kMost, 0.0};
    bool found = false;
    int lastRing = std::numeric_limits<int>::max();
    std::vector<Candidate> places;
    for (int ring = 1; ring <= lastRing; ++ring) {
        const int reach = r.radius + m_nGap + 1 + ring * RingStep(r.size);
        if (reach > farthest + r.size.cx + h)
            break;
        places.clear();
        AddRing(places, r, ring, std::max(std::max(1, h / 4), reach / 6));
        for (const Candidate& place : places) {
            if (!IsFree(space, place.box))
                continue;
            // The line ends at the point of the box nearest the body, or, where that way is
            // blocked, at the middle of the side or of the edge that faces the body.
            const CRect& b = place.box;
            const CPoint nearest(std::clamp(c.x, static_cast<int>(b.left), static_cast<int>(b.right) - 1),
                                 std::clamp(c.y, static_cast<int>(b.top), static_cast<int>(b.bottom) - 1));
            const CPoint ends[] = {nearest, CPoint(nearest.x, (b.top + b.bottom) / 2),
                                   CPoint((b.left + b.right) / 2, nearest.y)};
            const bool beside = space.DiscWithin(b, near, own);
            for (const CPoint& to : ends) {
                const double dx = to.x - c.x, dy = to.y - c.y;
                const double length = std::sqrt(dx * dx + dy * dy);
                const double out = r.radius + m_nGap;
                const CPoint from(c.x + static_cast<int>(std::lround((to.x - c.x) * out / length)),
                                  c.y + static_cast<int>(std::lround((to.y - c.y) * out / length)));
                const CLabelSpace::Crossed crossed = space.Crossings(from, to, m_nGap, own);
                const Rank rank{crossed.boxes, crossed.discs, crossed.lines, beside ? 1 : 0, length};
                if (rank < best) {
                    best = rank;
                    chosen = Name{r.text, b, DiscBox(r.centre, r.radius), from, to};
                    if (!found)
                        lastRing = ring + kLeaderRings;
                    found = true;
                }
            }
        }
        if (found && std::get<0>(best) == 0 && std::get<1>(best) == 0 && std::get<2>(best) == 0 &&
            std::get<3>(best) == 0)
            break;
    }
    return found;
}

double CPageLabels::Distance(const CRect& box, const CRect& disc)
{
    return CLabelSpace::Distance(box, disc.CenterPoint(), disc.Width() / 2);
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
