#pragma once

/// The About box's animated credits: 20 times a second a field of 100 stars flies toward the
/// viewer on black, and the credit lines rise from the bottom edge in perspective, narrow at the
/// top, fading to black toward it. A click opens the maker's web site.

#include "platform/core/CStringArray.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CStatic.h"

class CCreditsStatic : public CStatic {
public:
    /// One star: x and y in the plane, z the depth (255 far, -255 near).
    struct Star {
        int x;
        int y;
        int z;
    };
    static constexpr int kStarCount = 100;
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kFramePeriodMs = 50;
    /// A slow first frame raises the scroll step in proportion, at most by this factor.
    static constexpr int kMaxStepFactor = 4;

    CCreditsStatic();
    ~CCreditsStatic() override;

    /// Pixels the text rises per frame; set before the control is bound.
    void SetScrollStep(int nStep) { m_nScrollStep = nStep; }
    /// Depth units a star moves per frame.
    void SetStarSpeed(int nSpeed) { m_nStarSpeed = nSpeed; }
    /// Appends a line; the new line's index.
    INT_PTR AddLine(LPCTSTR lpszText) { return m_lines.Add(lpszText); }

    /// Draws the next frame into the frame bitmap and invalidates the control.
    void RenderFrame();
    /// The scroll step after a first frame of nElapsedMs: the step times elapsed / 50 ms, for
    /// frames slower than the period, bounded at kMaxStepFactor times.
    static int CalibratedStep(int nStep, DWORD nElapsedMs);
    /// The address a click opens: http:// and the configured server host; empty when the host is
    /// not a plain host name.
    static CString CreditsAddress();

    int GetScrollPos() const { return m_nScrollPos; }
    int GetScrollStep() const { return m_nScrollStep; }
    const Star& GetStar(int i) const { return m_stars[i]; }
    /// The current frame (null before the first).
    CDC* GetFrameDC() { return m_dcMem.GetSafeHdc() != nullptr ? &m_dcMem : nullptr; }

protected:
    void PreSubclassWindow() override;
    void DrawStars(CDC* pDC);
    void DrawLines(CDC* pDC);

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    Star m_stars[kStarCount]{};
    int m_nStarSpeed = 30;
    int m_nScrollStep = 3;
    int m_nScrollPos = 0;
    CFont m_font;
    CRect m_rcClient;
    CDC m_dcMem;
    CBitmap m_bmpMem;
    CBitmap* m_pOldBitmap = nullptr;
    CStringArray m_lines;

    DECLARE_MESSAGE_MAP()
};
