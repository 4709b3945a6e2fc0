#pragma once

/// Keeps a frame from closing while work that uses its windows runs (a print job, say): a close
/// request (WM_CLOSE) that reaches the frame meanwhile is remembered instead of carried out, and
/// when the last hold on the frame ends it is posted to the frame again, so the frame closes from
/// the event loop once that work has returned. A frame destroyed by other means is left alone.
///
/// A hold that keeps blocked closes also remembers the window manager's close request that a
/// modal window (a box the work shows) keeps from the frame altogether.
///
/// A hold may say what a close waits for: a box over the frame, shown at each close that the hold
/// keeps (brought forward when it shows already), that tells where the work is and offers to stop
/// it. It stands above every window of the program, a modal dialog's too, and takes its buttons'
/// presses whatever dialog is open; while it shows, the program's other windows take none. It asks
/// nothing of the caller's flow: left unanswered it goes with its hold, when the frame closes.

#include "platform/core/CString.h"
#include "platform/ui/WinUser.h"

#include <functional>
#include <memory>

class CWnd;
class CCloseNoticeBox;

/// What a held close tells the user while it waits.
struct AfxCloseNotice {
    /// The box's text, asked again every half second while it shows (and only then), so that it
    /// tells the work's progress.
    std::function<CString()> fnText;
    /// The button that stops the work, and the one that lets it finish and hides the box.
    CString strStop;
    CString strWait;
    /// Runs on the user interface thread when the stop button is pressed.
    std::function<void()> fnStop;
};

class CFrameCloseHold {
public:
    /// Holds the top-level frame of wnd (wnd itself when it is one); nothing when there is none.
    explicit CFrameCloseHold(const CWnd& wnd, bool bKeepBlockedCloses = false);
    ~CFrameCloseHold();
    CFrameCloseHold(const CFrameCloseHold&) = delete;
    CFrameCloseHold& operator=(const CFrameCloseHold&) = delete;

    /// Whether a close waits for the holds on the frame to end.
    bool CloseAsked() const;

    /// From now on each close the hold keeps shows the notice's box; a close kept already shows it
    /// at once. An empty fnText takes the box away and shows none from then on.
    void SetCloseNotice(AfxCloseNotice notice);

private:
    void ShowNotice();

    HWND m_hFrame = nullptr;
    bool m_bKeepBlocked = false;
    std::function<void()> m_fnShow; // what a kept close runs, while there is a notice
    std::unique_ptr<CCloseNoticeBox> m_pBox;
};
