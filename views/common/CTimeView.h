#pragma once

/// A view that paints nothing: black background colour and text mapping mode, no erasing, no
/// drawing. Nothing creates it; it stays creatable by class.

#include "platform/ui/CView.h"
#include "views/common/CPlanetSymbolPainter.h"

class CTimeView : public CView {
    DECLARE_DYNCREATE(CTimeView)

public:
    CTimeView() = default;
    ~CTimeView() override = default;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    CPlanetSymbolPainter m_Painter;

protected:
    DECLARE_MESSAGE_MAP()
};
