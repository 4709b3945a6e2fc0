#pragma once

/// A modal loop of the program's (a dialog's, a message box's) while it runs. Whoever ran it goes on
/// with its windows once it returns (a frame's handler that opened a dialog, say), so no frame goes
/// meanwhile: a frame's close asked while modal loops run ends them all as Cancel, and the close is
/// posted to the frame again once the last of them has returned. While such a close waits, a modal
/// loop asked for is not begun: its caller takes Cancel at once.

#include "platform/ui/WinUser.h"

#include <functional>

class CModalLoop {
public:
    /// Marks a modal loop from now until its end; fnEnd ends it as Cancel.
    explicit CModalLoop(std::function<void()> fnEnd);
    ~CModalLoop();
    CModalLoop(const CModalLoop&) = delete;
    CModalLoop& operator=(const CModalLoop&) = delete;

    /// Whether a frame's close waits for the modal loops that run: none may begin.
    static bool CloseWaits();
    /// With modal loops running: ends each as Cancel, posts WM_CLOSE to hFrame once the last has
    /// returned, and answers true. False when none runs: the close may go on now.
    static bool DeferClose(HWND hFrame);

private:
    std::function<void()> m_fnEnd;
};
