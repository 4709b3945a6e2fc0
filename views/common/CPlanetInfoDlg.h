#pragma once

/// The Planet info dialog (template 171): picture, fixed facts and current position (from
/// g_SkyState) of the body CProgramState::m_nSelPlanet. Built with no parent; the caller runs it
/// modally and ignores the result.

#include "platform/ui/CDialog.h"

class CPlanetInfoDlg : public CDialog {
public:
    enum { IDD = 171 };
    explicit CPlanetInfoDlg(CWnd* pParent = nullptr);
    ~CPlanetInfoDlg() override = default;
};
