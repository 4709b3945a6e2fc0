#pragma once

/// The intro screen: the splash picture centred on black with "Loading ..." at the top right, after
/// 3 seconds "Press any key to continue ..."; from then on a key or a left click shows the
/// horizontal mode. Once dismissed, later intros show the picture without text.

#include "platform/ui/CView.h"

class CIntroHost;

class CIntroView : public CView {
    DECLARE_DYNCREATE(CIntroView)

public:
    /// The ready timer and its period.
    static constexpr UINT_PTR kReadyTimer = 1312;
    static constexpr UINT kReadyMs = 3000;

    CIntroView();
    ~CIntroView() override = default;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    /// When ready: marks the intro dismissed and switches the frame to the horizontal mode.
    void Dismiss();

    /// The picture for a client area: bitmap 174 or 175 and its top-left corner.
    static UINT PictureFor(int width, int height, CPoint& topLeft);

    BYTE m_bReady = 0;
    /// The main window as the intro's host; null when the main window is not one.
    CIntroHost* m_pMainFrame = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

private:
    /// The area of the top-right text, for a client area of the given width.
    static CRect TextArea(int width);
};
