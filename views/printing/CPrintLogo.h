#pragma once

/// The small vector mark in the footer of every printed page: nine thick strokes (filled
/// four-corner polygons) and three discs, built from a 200 x 200 design grid at a scale and an
/// origin in device pixels of the text mapping mode. Geometry only; the page printer draws it.

#include "platform/core/CObject.h"
#include "platform/core/CRect.h"

class CPrintLogo : public CObject {
public:
    /// Zeroes every field, then builds the geometry for the scale and the origin (device pixels).
    CPrintLogo(double scale, int originX, int originY);
    ~CPrintLogo() override = default;

    void BuildGeometry(double scale, int originX, int originY);
    /// Node position: design point times the scale (truncated), plus the origin.
    void SetNode(int node, double designX, double designY, double scale, int originX, int originY);
    void SetStroke(int slot, int fromNode, int toNode);
    void SetStrokeCorners(int slot, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

    /// Nodes carrying the discs: the red one, then the two white ones.
    static constexpr int kRedDiscNode = 0;
    static constexpr int kWhiteDiscNode1 = 1;
    static constexpr int kWhiteDiscNode2 = 2;

    CPoint m_ptCorner[15][5];
    int m_nStrokeCount;
    int m_nStrokeFrom[15];
    int m_nStrokeTo[15];
    int m_nNodeCount;
    int m_nNodeX[25];
    int m_nNodeY[25];
    int m_nRadius;
    int m_nNodeScaledX[25];
    int m_nNodeScaledY[25];
};
