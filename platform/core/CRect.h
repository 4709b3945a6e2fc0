/*
 * Gives the plain POINT, SIZE and RECT structs constructors, operators and edge arithmetic. The
 * classes add no data of their own, so plain values convert to them and they can be passed on as
 * plain ones. Many overloads only unpack their arguments and hand over to a basic form, such as
 * the two-number Offset and OffsetRect or the four-margin InflateRect. Width and height are worked
 * out from the edges on each call, and edges in reverse order are kept until NormalizeRect is
 * called.
 */
#pragma once

/// The framework's point, size and rectangle wrappers over POINT, SIZE and RECT. A rectangle
/// contains its left and top edges but not its right and bottom edges.

#include "platform/core/WinTypes.h"

// CPoint names CSize as a return type before that class is defined.
class CSize;

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int initX, int initY) : POINT{initX, initY} {}
    CPoint(POINT pt) : POINT(pt) {}
    // Explicit, so that a size does not turn into a point unnoticed; the reverse conversion in
    // CSize is explicit too.
    explicit CPoint(SIZE size) : POINT{size.cx, size.cy} {}
    /// From a packed message parameter: x in the low word, y in the high word, both signed.
    explicit CPoint(LPARAM dwPoint) : POINT{static_cast<SHORT>(LOWORD(dwPoint)), static_cast<SHORT>(HIWORD(dwPoint))} {}

    void Offset(int xOffset, int yOffset)
    {
        x += xOffset;
        y += yOffset;
    }
    void Offset(POINT pt) { Offset(pt.x, pt.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }
    void SetPoint(int X, int Y)
    {
        x = X;
        y = Y;
    }

    bool operator==(const POINT& pt) const { return x == pt.x && y == pt.y; }
    CPoint& operator+=(SIZE size)
    {
        Offset(size);
        return *this;
    }
    CPoint& operator-=(SIZE size)
    {
        Offset(-size.cx, -size.cy);
        return *this;
    }
    CPoint& operator+=(POINT pt)
    {
        Offset(pt);
        return *this;
    }
    CPoint& operator-=(POINT pt)
    {
        Offset(-pt.x, -pt.y);
        return *this;
    }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
    // The distance between two points is a size, whereas a point moved by a size stays a point.
    // The body has to wait until CSize is complete.
    CSize operator-(POINT pt) const;
    CPoint operator-() const { return CPoint(-x, -y); }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
    CSize(SIZE size) : SIZE(size) {}
    explicit CSize(POINT pt) : SIZE{pt.x, pt.y} {}

    void SetSize(int CX, int CY)
    {
        cx = CX;
        cy = CY;
    }
    bool operator==(const SIZE& size) const { return cx == size.cx && cy == size.cy; }
    CSize& operator+=(SIZE size)
    {
        cx += size.cx;
        cy += size.cy;
        return *this;
    }
    CSize& operator-=(SIZE size)
    {
        cx -= size.cx;
        cy -= size.cy;
        return *this;
    }
    CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    CPoint operator+(POINT pt) const { return CPoint(cx + pt.x, cy + pt.y); }
    CPoint operator-(POINT pt) const { return CPoint(cx - pt.x, cy - pt.y); }
};

// Inline, because a function defined in a header would otherwise be defined again in each source
// that includes it.
inline CSize CPoint::operator-(POINT pt) const { return CSize(x - pt.x, y - pt.y); }

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rc) : RECT(rc) {}
    // Null is allowed and gives the all-zero rectangle; UnionRect relies on this.
    CRect(LPCRECT prc) : RECT(prc ? *prc : RECT{0, 0, 0, 0}) {}
    // The far edges are position plus size: (10,20) with size (30,40) gives right 40 and bottom
    // 60.
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // The pointer refers to this object itself, so writing through it changes the edges, and it
    // must not outlive the rectangle.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Negative while left lies beyond right, and likewise for the height.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    /// True when the width or the height is zero or negative.
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    // Stricter than IsRectEmpty: (5,5,5,5) is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    /// The right and bottom edges lie outside.
    BOOL PtInRect(POINT pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }
    BOOL EqualRect(LPCRECT prc) const;

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT prc)
    {
        // Null leaves the rectangle as it was, unlike the constructor from a pointer, which would
        // zero it.
        if (prc)
            *static_cast<RECT*>(this) = *prc;
    }

    // Each amount applies to both opposite edges, so x = 3 widens a rectangle of width 10 to 16.
    void InflateRect(int x, int y) { InflateRect(x, y, x, y); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    // The four numbers of the argument are margins for the matching edges, not a position.
    void InflateRect(LPCRECT prc)
    {
        if (prc)
            InflateRect(prc->left, prc->top, prc->right, prc->bottom);
    }
    // Positive margins move each edge outward and negative ones inward. Nothing stops edges from
    // crossing when the margins are too negative.
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(LPCRECT prc)
    {
        if (prc)
            DeflateRect(prc->left, prc->top, prc->right, prc->bottom);
    }
    // Deflating is inflating by negated margins, so the edge arithmetic stands in one place.
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }

    // Opposite edges move together, which keeps the size.
    void OffsetRect(int x, int y)
    {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }
    void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    void MoveToX(int x)
    {
        // The right edge must be set first, because Width still needs the old left edge. From left
        // 10 and right 30, moving to 5 gives right 25 and then left 5.
        right = x + Width();
        left = x;
    }
    void MoveToY(int y)
    {
        // The same order holds here: Height reads the old top.
        bottom = y + Height();
        top = y;
    }
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT pt) { MoveToXY(pt.x, pt.y); }
    /// Swaps edges so that left <= right and top <= bottom.
    void NormalizeRect();

    /// The common part of both rectangles; empty (all zero) and FALSE when they do not overlap.
    BOOL IntersectRect(LPCRECT prc1, LPCRECT prc2);
    /// The smallest rectangle holding both; an empty rectangle does not count.
    BOOL UnionRect(LPCRECT prc1, LPCRECT prc2);

    bool operator==(const RECT& rc) const { return EqualRect(&rc); }
    CRect& operator+=(POINT pt)
    {
        OffsetRect(pt);
        return *this;
    }
    CRect& operator+=(SIZE size)
    {
        OffsetRect(size);
        return *this;
    }
    CRect& operator-=(POINT pt)
    {
        OffsetRect(-pt.x, -pt.y);
        return *this;
    }
    CRect& operator-=(SIZE size)
    {
        OffsetRect(-size.cx, -size.cy);
        return *this;
    }
    CRect& operator&=(const RECT& rc)
    {
        // This rectangle is both source and target. Without an overlap it ends up all zero; the
        // returned BOOL is not passed on.
        IntersectRect(this, &rc);
        return *this;
    }
    CRect& operator|=(const RECT& rc)
    {
        // An empty argument leaves a non-empty rectangle unchanged, and an empty rectangle takes
        // over a non-empty argument.
        UnionRect(this, &rc);
        return *this;
    }
    CRect operator+(POINT pt) const
    {
        // Works on a copy, so the operand keeps its place; the other shifting operators do the
        // same.
        CRect r(*this);
        r.OffsetRect(pt);
        return r;
    }
    CRect operator-(POINT pt) const
    {
        CRect r(*this);
        r.OffsetRect(-pt.x, -pt.y);
        return r;
    }
    CRect operator+(SIZE size) const
    {
        CRect r(*this);
        r.OffsetRect(size);
        return r;
    }
    CRect operator-(SIZE size) const
    {
        CRect r(*this);
        r.OffsetRect(-size.cx, -size.cy);
        return r;
    }
    CRect operator&(const RECT& rc) const
    {
        CRect r;
        // Without an overlap the result is the all-zero rectangle, so callers can test it with
        // IsRectEmpty.
        r.IntersectRect(this, &rc);
        return r;
    }
    CRect operator|(const RECT& rc) const
    {
        CRect r;
        // Covers the gap between separate rectangles too: (0,0,1,1) and (9,9,10,10) give
        // (0,0,10,10).
        r.UnionRect(this, &rc);
        return r;
    }
};
