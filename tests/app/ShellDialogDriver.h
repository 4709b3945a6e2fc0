#pragma once

// Drives a shell dialog as a user would: the script runs once the dialog is up and works its
// controls through the toolkit (clicks, keys) or through the notifications the controls send.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/QtBridge.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

template <class TDialog>
class CDriven : public TDialog {
public:
    using TDialog::TDialog;
    std::function<void(CDriven&)> script;

    BOOL OnInitDialog() override
    {
        const BOOL bResult = TDialog::OnInitDialog();
        if (script)
            QTimer::singleShot(0, [this]() { script(*this); });
        return bResult;
    }
    QWidget* Item(int nID) const { return AfxGetWidget(this->GetDlgItem(nID)); }
    void Click(int nID) { QTest::mouseClick(Item(nID), Qt::LeftButton); }
    CString Text(int nID) const
    {
        CString text;
        this->GetDlgItemText(nID, text);
        return text;
    }
    bool Checked(int nID) const { return this->IsDlgButtonChecked(nID) != 0; }
    bool Enabled(int nID) const { return this->GetDlgItem(nID)->IsWindowEnabled() != FALSE; }
    bool Visible(int nID) const { return this->GetDlgItem(nID)->IsWindowVisible() != FALSE; }
};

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
