// The printed logo mark: three discs joined by bars and diagonals of slope 50 across per 100 down.
#include "views/printing/CPrintLogo.h"

#include <cmath>

namespace {

enum class Kind { Bar, DownLeft, DownRight };
enum class End { Plain, Slanted, TopCut, BottomCut };

struct Offset {
    double ax, ay; // multiples of the half-thickness w
};

struct NodeDef {
    double x, y;
};

struct StrokeDef {
    int from, to;
    Kind kind;
    End fromEnd, toEnd;
};

constexpr double kGap = 14.0; // design units between a disc's centre and a stroke's end

// Corner pairs at a first end F and at a second end T of each kind of stroke.
struct EndPair {
    Offset a, b;
};

EndPair FirstEnd(Kind kind, End end)
{
    if (kind == Kind::Bar)
        return end == End::Slanted ? EndPair{{0.5, -1}, {-0.5, 1}} : EndPair{{0, -1}, {0, 1}};
    if (kind == Kind::DownLeft)
        return end == End::TopCut ? EndPair{{-0.8, -1}, {1.8, -1}} : EndPair{{-1, -0.5}, {1, 0.5}};
    return EndPair{{-1, 0.5}, {1, -0.5}};
}

EndPair SecondEnd(Kind kind, End end)
{
    if (kind == Kind::Bar)
        return end == End::Slanted ? EndPair{{-0.5, 1}, {0.5, -1}} : EndPair{{0, 1}, {0, -1}};
    if (kind == Kind::DownLeft)
        return end == End::BottomCut ? EndPair{{0.8, 1}, {-1.8, 1}} : EndPair{{1, 0.5}, {-1, -0.5}};
    return end == End::BottomCut ? EndPair{{1.8, 1}, {-0.8, 1}} : EndPair{{1, -0.5}, {-1, 0.5}};
}

// Nodes 0 to 2 carry the discs; 3 to 20 are stroke ends, derived ones a gap away from a disc.
void DesignNodes(NodeDef* n)
{
    const double h = std::sqrt(12500.0);
    const double dy = kGap * 100.0 / h;
    const double dx = 50.0 / 100.0 * dy;
    const NodeDef a1{100, 0}, a2{50, 100}, a3{150, 100};
    const NodeDef nodes[21] = {
        a1,
        a2,
        a3,
        {a1.x - dx, a1.y + dy},
        {a2.x + dx, a2.y - dy}, // a1 down-left to a2
        {a1.x + dx, a1.y + dy},
        {a3.x - dx, a3.y - dy}, // a1 down-right to a3
        {a2.x + kGap, a2.y},
        {a3.x - kGap, a3.y}, // bar a2 to a3
        {a2.x - dx, a2.y + dy},
        {0, 200}, // a2 down-left to the bottom edge
        {a2.x + dx, a2.y + dy},
        {100, 200}, // a2 down-right to the bottom edge
        {a3.x + dx, a3.y + dy},
        {200, 200}, // a3 down-right to the bottom edge
        {200, 0},
        {a3.x + dx, a3.y - dy}, // top edge down-left to a3
        {0, 100},
        {a2.x - kGap, a2.y}, // left bar into a2
        {a3.x + kGap, a3.y},
        {200, 100}, // right bar out of a3
    };
    for (int i = 0; i < 21; ++i)
        n[i] = nodes[i];
}

constexpr StrokeDef kStrokes[9] = {
    {3, 4, Kind::DownLeft, End::Plain, End::Plain},
    {5, 6, Kind::DownRight, End::Plain, End::Plain},
    {7, 8, Kind::Bar, End::Plain, End::Plain},
    {9, 10, Kind::DownLeft, End::Plain, End::BottomCut},
    {11, 12, Kind::DownRight, End::Plain, End::BottomCut},
    {13, 14, Kind::DownRight, End::Plain, End::BottomCut},
    {15, 16, Kind::DownLeft, End::TopCut, End::Plain},
    {17, 18, Kind::Bar, End::Slanted, End::Plain},
    {19, 20, Kind::Bar, End::Plain, End::Slanted},
};

} // namespace

CPrintLogo::CPrintLogo(double scale, int originX, int originY)
    : m_ptCorner{}, m_nStrokeCount(0), m_nStrokeFrom{}, m_nStrokeTo{}, m_nNodeCount(0), m_nNodeX{}, m_nNodeY{},
      m_nRadius(0), m_nNodeScaledX{}, m_nNodeScaledY{}
{
    for (auto& slot : m_ptCorner)
        for (CPoint& pt : slot)
            pt = CPoint(0, 0);
    BuildGeometry(scale, originX, originY);
}

void CPrintLogo::BuildGeometry(double scale, int originX, int originY)
{
    const int w = static_cast<int>(4 * scale);
    // The mark sits 28 pixels below its anchor at every scale; the small x shift grows with it.
    const int ox = originX + static_cast<int>(w * scale * 0.69);
    const int oy = originY + 14 + 14;
    m_nRadius = static_cast<int>(kGap * scale * 0.67);

    NodeDef nodes[21];
    DesignNodes(nodes);
    for (int i = 0; i < 21; ++i)
        SetNode(i, nodes[i].x, nodes[i].y, scale, ox, oy);
    m_nNodeCount = 21;

    for (int slot = 1; slot <= 9; ++slot) {
        const StrokeDef& s = kStrokes[slot - 1];
        SetStroke(slot, s.from, s.to);
        const double fx = m_nNodeX[s.from], fy = m_nNodeY[s.from];
        const double tx = m_nNodeX[s.to], ty = m_nNodeY[s.to];
        const EndPair f = FirstEnd(s.kind, s.fromEnd);
        const EndPair t = SecondEnd(s.kind, s.toEnd);
        auto at = [w](double base, double k) { return static_cast<int>(base + k * w); };
        SetStrokeCorners(slot, at(fx, f.a.ax), at(fy, f.a.ay), at(fx, f.b.ax), at(fy, f.b.ay), at(tx, t.a.ax),
                         at(ty, t.a.ay), at(tx, t.b.ax), at(ty, t.b.ay));
    }
    m_nStrokeCount = 9;
}

void CPrintLogo::SetNode(int node, double designX, double designY, double scale, int originX, int originY)
{
    m_nNodeScaledX[node] = static_cast<int>(designX * scale);
    m_nNodeScaledY[node] = static_cast<int>(designY * scale);
    m_nNodeX[node] = originX + m_nNodeScaledX[node];
    m_nNodeY[node] = originY + m_nNodeScaledY[node];
}

void CPrintLogo::SetStroke(int slot, int fromNode, int toNode)
{
    m_nStrokeFrom[slot] = fromNode;
    m_nStrokeTo[slot] = toNode;
}

void CPrintLogo::SetStrokeCorners(int slot, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    m_ptCorner[slot][1] = CPoint(x1, y1);
    m_ptCorner[slot][2] = CPoint(x2, y2);
    m_ptCorner[slot][3] = CPoint(x3, y3);
    m_ptCorner[slot][4] = CPoint(x4, y4);
}
