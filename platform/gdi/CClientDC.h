#pragma once

/// A context on a window's client area (null: the whole screen), released on destruction.

#include "platform/gdi/CDC.h"

class CWnd;

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)

public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

    CWnd* m_pWnd = nullptr;
};
