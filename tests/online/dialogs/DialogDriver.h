#pragma once

// Drives a modal dialog as a user would: the script runs once the dialog is up, types into its
// fields and presses its buttons by message; message boxes are recorded and answered with OK.

#include "OnlineTestEnv.h"

#include "platform/keychain/ISecretStore.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/MessageBox.h"

#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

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
        this->SendMessage(WM_COMMAND, static_cast<WPARAM>((nCode << 16) | static_cast<UINT>(nID)),
                          reinterpret_cast<LPARAM>(pItem != nullptr ? pItem->m_hWnd : nullptr));
    }
    void Press(int nID) { Notify(nID, BN_CLICKED); }
};

class CMemorySecrets : public ISecretStore {
public:
    bool ReadSecret(const CString& n, CString& s) override
    {
        const auto it = m.find(n.Str());
        if (it == m.end())
            return false;
        s = it->second;
        return true;
    }
    bool WriteSecret(const CString& n, const CString& s) override { return m[n.Str()] = s.Str(), true; }
    bool DeleteSecret(const CString& n) override { return m.erase(n.Str()), true; }
    std::map<std::string, std::string> m;
};

class DialogTestEnv : public OnlineTestEnv {
protected:
    void SetUp() override
    {
        OnlineTestEnv::SetUp();
        SetSecretStore(&m_secrets);
        AfxSetMessageBoxHook([this](CWnd*, const CString& text, const CString&, UINT) {
            m_boxes.emplace_back(text.Str());
            return IDOK;
        });
        SetShellOpenHook([this](const std::string& address) { m_opened.push_back(address); });
    }
    void TearDown() override
    {
        SetShellOpenHook(nullptr);
        AfxSetMessageBoxHook(nullptr);
        SetSecretStore(nullptr);
        OnlineTestEnv::TearDown();
    }

    CMemorySecrets m_secrets;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_opened;
};
