#pragma once

/// A view of the list window through which the extended list reaches the window's protected
/// members: default processing of the current message, the window procedure (a direct call, which
/// bypasses the control's own handlers) and the framework's WM_DESTROY and WM_MOUSEMOVE handling.
/// It never has objects of its own.

#include "platform/ui/CListCtrl.h"

class CListExHelperWnd : public CListCtrl {
public:
    using CWnd::Default;
    using CWnd::DefWindowProc;
    using CWnd::OnDestroy;
    using CWnd::OnMouseMove;
};
