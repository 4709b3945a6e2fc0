#pragma once

// Drives a modal dialog as a user would: the script runs once the dialog is up, types into its
// fields and presses its buttons by message; message boxes are recorded and answered with OK.

#include "OnlineTestEnv.h"
#include "tests/common/DrivenDialog.h"

#include "platform/keychain/ISecretStore.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/MessageBox.h"

#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CMemorySecrets : public ISecretStore {
public:
    bool ReadSecret(const CString& n, CString& s) override
    {
        const auto it = m.find(n.Str());
        if (!bAnswers || it == m.end())
            return false;
        s = it->second;
        return true;
    }
    bool WriteSecret(const CString& n, const CString& s) override { return bAnswers && (m[n.Str()] = s.Str(), true); }
    bool DeleteSecret(const CString& n) override { return m.erase(n.Str()), true; }
    std::map<std::string, std::string> m;
    bool bAnswers = true; // false: a desktop without a secret service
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
