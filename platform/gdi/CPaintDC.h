#pragma once

/// The context of one paint of a window: BeginPaint on construction (clipped to the area to
/// repaint), EndPaint on destruction, through the window layer's surface provider.

#include "platform/gdi/CDC.h"

class CWnd;

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)

public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};
    CWnd* m_pWnd = nullptr;
};
