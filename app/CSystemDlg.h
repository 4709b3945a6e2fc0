#pragma once

/// The System dialog (template 152): an OK and a cancel button, nothing else. Nothing in the
/// program opens it.

#include "platform/ui/CDialog.h"

class CSystemDlg : public CDialog {
public:
    enum { IDD = 152 };

    explicit CSystemDlg(CWnd* pParent = nullptr);
    ~CSystemDlg() override = default;

    void DoDataExchange(CDataExchange* pDX) override;

protected:
    DECLARE_MESSAGE_MAP()
};
