#pragma once

/// The Object Detail dialog (template 144): the facts of the selected star
/// (CProgramState::m_nSelStar, with m_dSelStarAz/m_dSelStarAlt and the constellation named by
/// m_strSelectedName), else of the selected Messier object (m_nSelMessier, m_dSelMessierAz/Alt).
/// Changes no selection; the caller runs it modally and ignores the result.

#include "platform/ui/CDialog.h"

class CObjectDetailDlg : public CDialog {
public:
    enum { IDD = 144 };
    explicit CObjectDetailDlg(CWnd* pParent = nullptr);
    ~CObjectDetailDlg() override = default;
};
