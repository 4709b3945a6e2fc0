#pragma once

/// The small modal dialog that asks for the e-mail address and the password of the user's account
/// on the maker's location service. It only collects the two texts; its callers store them, and
/// only when IsStorable says they make a login.

#include "controls/CShadedButton.h"
#include "platform/gdi/CBrush.h"
#include "platform/ui/CDialog.h"

class CLoginDlg : public CDialog {
public:
    /// The longest password the credential store reads back.
    static constexpr int kMaxPassword = 15;

    explicit CLoginDlg(CWnd* pParent = nullptr);
    ~CLoginDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    /// True for a login worth storing: an "@" after the first character of the e-mail and a
    /// password of 1 to 15 characters.
    static BOOL IsStorable(const CString& strUser, const CString& strPassword);
    BOOL IsStorable() const { return IsStorable(m_strUser, m_strPassword); }

    CString m_strUser;
    CString m_strPassword;
    CShadedButton m_btnOK;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brWhite;
    CBrush m_brBlack;
};
