#pragma once

// The frame's state beneath the surface: the shared actions per command id, the accelerators and
// the menu bar.

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/WinUser.h"

#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

struct KpFrameData {
    std::map<UINT, QPointer<QAction>> actions;
    std::vector<ACCEL> accel;
    QPointer<QMenuBar> menuBar;
    QPointer<QTimer> idleTimer;
    /// Close holds on the frame (CFrameCloseHold) and whether a close was asked under them.
    int closeHolds = 0;
    bool closeAsked = false;
    /// What each close kept by the holds runs (a hold's notice to the user).
    std::vector<const std::function<void()>*> closeNotices;
    /// Runs the close notices, from the event loop: a close may come from within a call that
    /// must not open a window.
    static void PostCloseNotices(HWND hFrame);
    /// The action of a command id, made on first use; triggering it sends WM_COMMAND to the frame.
    QAction* Action(CWnd* pFrame, UINT nID);
    /// Whether the frame's menu refuses the command now: while the frame's input is held off,
    /// everything but File > Exit.
    static bool RefusedWhileHeld(HWND hFrame, UINT nID);
};

/// The key modifiers of the key event being handled (for GetKeyState).
void KpSetKeyModifiers(Qt::KeyboardModifiers mods, bool bValid);
Qt::KeyboardModifiers KpKeyModifiers();
