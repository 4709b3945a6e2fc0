#pragma once

/// A context on a whole window (null: the whole screen), released on destruction.

#include "platform/gdi/CDC.h"

class CWnd;

class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)

public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

    CWnd* m_pWnd = nullptr;
};
