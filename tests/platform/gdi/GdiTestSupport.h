/*
 * Gives a drawing test an off-screen surface and the means to ask what was drawn on it. The
 * constructor selects a bitmap into a memory context and fills it with one colour, the test draws
 * through the context, and the pixels are then read back singly or as a bounding box. Colours are
 * compared exactly, so a pixel drawn in the background colour counts as unchanged.
 */
#pragma once

// A memory context over a colour bitmap, and pixel helpers, for the drawing tests.

#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <vector>

class CMemoryCanvas {
public:
    CMemoryCanvas(int width, int height, COLORREF fill = RGB(0, 0, 0)) : m_nWidth(width), m_nHeight(height)
    {
        CClientDC screen(nullptr);
        m_dc.CreateCompatibleDC(&screen);
        // Made to match the screen, because a new GDI memory context holds a monochrome bitmap and
        // one made to match it would be monochrome too.
        m_bitmap.CreateCompatibleBitmap(&screen, width, height);
        m_pOld = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, width, height, fill);
    }
    // The bitmap has to leave the context first: members die in reverse order, m_bitmap before
    // m_dc.
    ~CMemoryCanvas() { m_dc.SelectObject(m_pOld); }

    CDC& DC() { return m_dc; }
    CBitmap& Bitmap() { return m_bitmap; }
    COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }

    /// The points whose colour differs from the background.
    std::vector<POINT> Changed(COLORREF background)
    {
        std::vector<POINT> pts;
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
                if (At(x, y) != background)
                    pts.push_back(POINT{x, y});
        return pts;
    }

    /// The bounding box of the changed points (empty when none).
    CRect ChangedBox(COLORREF background)
    {
        CRect box;
        bool any = false;
        for (const POINT& p : Changed(background)) {
            // The first point sets the box; growing the empty one at (0, 0) would hold left and
            // top at 0.
            if (!any)
                box.SetRect(p.x, p.y, p.x + 1, p.y + 1);
            box.left = std::min<LONG>(box.left, p.x);
            box.top = std::min<LONG>(box.top, p.y);
            box.right = std::max<LONG>(box.right, p.x + 1);
            box.bottom = std::max<LONG>(box.bottom, p.y + 1);
            any = true;
        }
        return box;
    }

private:
    int m_nWidth;
    int m_nHeight;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};
