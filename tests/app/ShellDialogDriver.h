#pragma once

// Helpers of the shell's dialog tests: the dialog a command brings up, and a quit request left
// pending by an earlier frame.

#include "tests/common/DrivenDialog.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>

// Runs an action on the first modal dialog of class T that comes up while the caller runs a
// command; the dialog is found from the window with the focus (the offscreen platform activates
// no window), checked every few milliseconds.
template <class T>
void OnNextDialog(std::function<void(T&)> action, int nTriesLeft = 400)
{
    QTimer::singleShot(5, [action = std::move(action), nTriesLeft]() mutable {
        for (CWnd* pWnd = CWnd::GetFocus(); pWnd != nullptr; pWnd = pWnd->GetParent()) {
            if (auto* pDlg = dynamic_cast<T*>(pWnd); pDlg != nullptr && pDlg->IsWindowVisible()) {
                action(*pDlg);
                return;
            }
        }
        if (nTriesLeft > 0)
            OnNextDialog<T>(std::move(action), nTriesLeft - 1);
    });
}

// A main frame closed earlier in this process asked the application to quit; with no main loop
// running the request stays pending and would end the next modal run at once. One short run of
// the main loop takes it up.
inline void ConsumePendingQuit()
{
    QTimer::singleShot(0, []() { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
