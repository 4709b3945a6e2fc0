#pragma once

/// The Preferences dialog (template 141): shows the display preferences of the settings section
/// "Preferences" and writes all of them, with "CHECK" = 1, when "OK" (1024) is pressed. It touches
/// no program state; the caller reloads the preferences afterwards. Radio values are positions in
/// their group, check values 0 or 1.

#include "controls/CShadedButton.h"
#include "platform/gdi/CBrush.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"

#include <array>

class CPreferencesDlg : public CDialog {
public:
    enum { IDD = 141 };
    explicit CPreferencesDlg(CWnd* pParent = nullptr);
    ~CPreferencesDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    /// Reads the stored values and shows them.
    BOOL OnInitDialog() override;
    /// Empty: the IDOK command does nothing; only "OK" (1024) saves and closes.
    void OnOK() override;

    afx_msg void OnSave();
    afx_msg void OnEquGridAnim();
    afx_msg void OnAziGridAnim();
    afx_msg void OnEclipticAnim();
    afx_msg void OnShowEcliptic();
    /// The dialog face and every control in black on light blue.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    CButton m_btnHiddenOk;
    int m_nEastWest = -1;
    int m_nPlanetMode = -1;
    int m_bShowConst = 0;
    int m_nStarsVisible = -1;
    int m_bNoStars = 0;
    int m_nNorthSouth = -1;
    int m_nStarColor = -1;
    int m_bEquGrid = 0;
    int m_bAziGrid = 0;
    int m_bEquGridAnim = 0;
    int m_bAziGridAnim = 0;
    int m_bOldKeyNav = 0;
    int m_bEclipticAnim = 0;
    int m_bEcliptic = 0;
    int m_bNoMusic = 0;
    int m_nGeoSouth = -1;
    CShadedButton m_btnOk;

protected:
    DECLARE_MESSAGE_MAP()

private:
    /// Reads the controls into the members; a radio group with no button chosen keeps the value
    /// read from the settings.
    void ReadControls();
    /// An "On during Animation" box that is ticked also ticks its main box.
    void CoupleAnimationBox(UINT nAnimId, int& bMain);

    static constexpr int kRadioGroups = 6;
    std::array<int, kRadioGroups> m_anStoredRadio{};
    CBrush m_brBackground;
};
