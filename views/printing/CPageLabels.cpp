#include "views/printing/CPageLabels.h"

#include "platform/gdi/CDC.h"
#include "views/printing/CPageTools.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Around its body a moved label tries this many directions, on rings half a line apart.
constexpr int kDirections = 16;
constexpr int kRings = 12;

} // namespace

CPageLabels::CPageLabels(CDC* pDC, int gap)
    : m_rcArea(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES)), m_rcBodyArea(m_rcArea), m_nGap(gap),
      m_pDC(pDC)
{}

void CPageLabels::SetBodyArea(const CRect& area) { m_rcBodyArea.IntersectRect(&m_rcArea, &area); }

void CPageLabels::AddDisc(CPoint centre, int radius)
{
    m_Discs.emplace_back(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
}

void CPageLabels::BodyLabel(const CString& text, CPoint preferred, CPoint centre, int radius)
{
    const CPoint at = Place(CPageTools::PrintedExtent(*m_pDC, text), preferred, centre, radius);
    m_pDC->TextOut(at.x, at.y, text);
}

void CPageLabels::GridLabel(const CString& text, CPoint preferred)
{
    const CRect box = KeptInside(CRect(preferred, CPageTools::PrintedExtent(*m_pDC, text)), m_rcArea);
    m_Labels.push_back(box);
    m_pDC->TextOut(box.left, box.top, text);
}

CPoint CPageLabels::Place(CSize size, CPoint preferred, CPoint centre, int radius)
{
    const CRect wanted(preferred, size);
    CRect chosen = wanted;
    if (KeptInside(wanted, m_rcBodyArea) != wanted || !IsFree(wanted)) {
        // The free box nearest to the wanted one among boxes set round the body, each clear of
        // a circle that grows by half a line from ring to ring.
        const double w = size.cx, h = size.cy;
        const double wantedX = wanted.left + w / 2, wantedY = wanted.top + h / 2;
        double best = std::numeric_limits<double>::max();
        bool found = false;
        for (int ring = 0; ring < kRings; ++ring) {
            const double rho = radius + m_nGap + ring * h / 2;
            for (int d = 0; d < kDirections; ++d) {
                const double a = 2 * std::numbers::pi * d / kDirections;
                const double x = centre.x + std::cos(a) * (rho + w / 2) - w / 2;
                const double y = centre.y - std::sin(a) * (rho + h / 2) - h / 2;
                const CRect box(CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))), size);
                const double dx = x + w / 2 - wantedX, dy = y + h / 2 - wantedY;
                const double distance = dx * dx + dy * dy;
                if (distance < best && KeptInside(box, m_rcBodyArea) == box && IsFree(box)) {
                    best = distance;
                    chosen = box;
                    found = true;
                }
            }
        }
        // Nowhere free near the body: at least nothing is cut.
        if (!found)
            chosen = KeptInside(wanted, m_rcBodyArea);
    }
    m_Labels.push_back(chosen);
    return chosen.TopLeft();
}

bool CPageLabels::IsFree(const CRect& box) const
{
    CRect around = box;
    around.InflateRect(m_nGap, m_nGap);
    CRect common;
    for (const std::vector<CRect>* taken : {&m_Labels, &m_Discs})
        for (const CRect& other : *taken)
            if (common.IntersectRect(&around, &other))
                return false;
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
