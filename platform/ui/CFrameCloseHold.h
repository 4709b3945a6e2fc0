#pragma once

/// Keeps a frame from closing while work that uses its windows runs (a print job, say): a close
/// request (WM_CLOSE) that reaches the frame meanwhile is remembered instead of carried out, and
/// when the last hold on the frame ends it is posted to the frame again, so the frame closes from
/// the event loop once that work has returned. A frame destroyed by other means is left alone.
///
/// A hold that keeps blocked closes also remembers the window manager's close request that a
/// modal window (a box the work shows) keeps from the frame altogether.

#include "platform/ui/WinUser.h"

class CWnd;

class CFrameCloseHold {
public:
    /// Holds the top-level frame of wnd (wnd itself when it is one); nothing when there is none.
    explicit CFrameCloseHold(const CWnd& wnd, bool bKeepBlockedCloses = false);
    ~CFrameCloseHold();
    CFrameCloseHold(const CFrameCloseHold&) = delete;
    CFrameCloseHold& operator=(const CFrameCloseHold&) = delete;

    /// Whether a close waits for the holds on the frame to end.
    bool CloseAsked() const;

private:
    HWND m_hFrame = nullptr;
    bool m_bKeepBlocked = false;
};
