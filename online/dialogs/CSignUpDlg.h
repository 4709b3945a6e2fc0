#pragma once

/// The sign-up form of the online location search: the entries are checked, kept in the sign-up
/// profile of the credential store and posted to the maker's server, whose answer shows in the
/// status line. The exchange runs on a worker while the dialog keeps painting; one Submit at a
/// time. The dialog stays open until Esc or the close box.

#include "controls/CShadedButton.h"
#include "platform/gdi/CBrush.h"
#include "platform/ui/CDialog.h"

class CSignUpDlg : public CDialog {
public:
    /// The settings in "Setup" holding the two fixed codes sent around the password, and their defaults.
    static constexpr char kCodePrefixEntry[] = "SignUpCodePrefix";
    static constexpr char kCodeSuffixEntry[] = "SignUpCodeSuffix";
    static constexpr char kDefaultCodePrefix[] = "Kv7r2Q";
    static constexpr char kDefaultCodeSuffix[] = "z9P4";

    explicit CSignUpDlg(CWnd* pParent = nullptr);
    ~CSignUpDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSubmit();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    /// The form body for the current members (values percent-encoded).
    CString BuildBody() const;

    CString m_strCountry;
    CString m_strEmail;
    BOOL m_bInformUpdates = 1;
    BOOL m_bNewsletter = 0;
    CString m_strFirstName;
    CString m_strLastName;
    CString m_strPassword;
    CString m_strConfirmPassword;
    CString m_strWhere;
    CString m_strStatus;
    CString m_strCity;
    CString m_strPrivacyNote;
    CShadedButton m_btnSubmit;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ShowStatus(const char* pszStatus);

    CBrush m_brBack;
    bool m_bSubmitting = false;
};
