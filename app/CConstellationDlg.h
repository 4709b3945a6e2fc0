#pragma once

/// The Constellations dialog (template 142): the 88 constellation names of the catalogue, in
/// catalogue order, so that a list position is a constellation index. Only "Show Constellation"
/// confirms; Enter in the list does not close the dialog.

#include "controls/CShadedButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListBox.h"

class CConstellationDlg : public CDialog {
public:
    enum { IDD = 142 };
    explicit CConstellationDlg(CWnd* pParent = nullptr);
    ~CConstellationDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    /// Fills the list and selects the first constellation.
    BOOL OnInitDialog() override;
    /// Empty: only "Show Constellation" ends the dialog with IDOK.
    void OnOK() override;

    afx_msg void OnShowConstellation();

    CListBox m_listConstellations;
    /// The chosen list position (= constellation index); set only when the dialog ends with IDOK.
    int m_nSelection = -1;
    CShadedButton m_btnShow;

protected:
    DECLARE_MESSAGE_MAP()
};
