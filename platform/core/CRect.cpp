/*
 * Compares, normalises, intersects and joins rectangles. Both combining methods copy their inputs
 * before writing, so the target may itself be an input, as the compound operators in the header
 * require.
 */
#include "platform/core/CRect.h"

#include <algorithm>
#include <utility>

BOOL CRect::EqualRect(LPCRECT prc) const
{
    return prc && left == prc->left && top == prc->top && right == prc->right && bottom == prc->bottom;
}

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

BOOL CRect::IntersectRect(LPCRECT prc1, LPCRECT prc2)
{
    if (!prc1 || !prc2) {
        SetRectEmpty();
        return FALSE;
    }
    const CRect a(*prc1);
    const CRect b(*prc2);
    // (0,0,10,10) and (5,5,20,20) give (5,5,10,10). Rectangles that only share an edge give zero
    // width or height and count as not overlapping.
    CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    if (a.IsRectEmpty() || b.IsRectEmpty() || r.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    *this = r;
    return TRUE;
}

BOOL CRect::UnionRect(LPCRECT prc1, LPCRECT prc2)
{
    // A null pointer becomes an all-zero rectangle here, and so is left out like other empty ones.
    const CRect a(prc1);
    const CRect b(prc2);
    if (a.IsRectEmpty() && b.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    if (a.IsRectEmpty()) {
        *this = b;
    } else if (b.IsRectEmpty()) {
        *this = a;
    } else {
        *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
    }
    return TRUE;
}
