/*
 * Adds a test script and control helpers to a dialog class. Set the script before initialisation:
 * OnInitDialog queues it, and the script then uses the helpers to reach controls by ID.
 */
#pragma once

// A dialog driven as a user would: the script runs once the dialog is up and works its controls
// through messages (typing, notifications) or through the toolkit (clicks).

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/QtBridge.h"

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
        // A zero timer fires from the event loop, so the script starts after OnInitDialog has
        // returned. It captures this, so the dialog must still exist then.
        if (script)
            QTimer::singleShot(0, [this]() { script(*this); });
        return bResult;
    }

    void Type(int nID, const char* pszText) { this->SetDlgItemText(nID, pszText); }
    CString Text(int nID) const
    {
        CString text;
        this->GetDlgItemText(nID, text);
        return text;
    }
    void Notify(int nID, UINT nCode)
    {
        CWnd* pItem = this->GetDlgItem(nID);
        // The code goes in the high 16 bits and the ID in the low ones: code 2 with ID 5 gives
        // 0x20005.
        this->SendMessage(WM_COMMAND, static_cast<WPARAM>((nCode << 16) | static_cast<UINT>(nID)),
                          reinterpret_cast<LPARAM>(pItem != nullptr ? pItem->m_hWnd : nullptr));
    }
    void Press(int nID) { Notify(nID, BN_CLICKED); }

    QWidget* Item(int nID) const { return AfxGetWidget(this->GetDlgItem(nID)); }
    void Click(int nID) { QTest::mouseClick(Item(nID), Qt::LeftButton); }
    bool Checked(int nID) const { return this->IsDlgButtonChecked(nID) != 0; }
    bool Enabled(int nID) const { return this->GetDlgItem(nID)->IsWindowEnabled() != FALSE; }
    bool Visible(int nID) const { return this->GetDlgItem(nID)->IsWindowVisible() != FALSE; }
};
