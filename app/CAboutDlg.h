#pragma once

/// The About box (template 100): the program's name, version and credits rising in perspective
/// over a moving star field, a shaded OK button and two short texts. OK, Esc and the close box end
/// it alike.

#include "controls/CCreditsStatic.h"
#include "controls/CShadedButton.h"
#include "platform/core/CString.h"
#include "platform/ui/CDialog.h"

#include <vector>

class CAboutDlg : public CDialog {
public:
    enum { IDD = 100 };
    /// The star speed and scroll step the box gives its credits control.
    static constexpr int kStarSpeed = 25;
    static constexpr int kScrollStep = 4;

    /// No parent: the modal run takes the main window as owner.
    CAboutDlg();
    ~CAboutDlg() override = default;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    /// The credit lines in the order they are shown, top first.
    static std::vector<CString> CreditLines();

    CCreditsStatic m_ctlCredits;
    CShadedButton m_btnOK;

protected:
    DECLARE_MESSAGE_MAP()
};
