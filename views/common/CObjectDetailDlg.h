#pragma once

/// The Object Detail dialog (template 144): the facts of the selected star
/// (CProgramState::m_nSelStar, with m_dSelStarAz/m_dSelStarAlt and the constellation named by
/// m_strSelectedName), else of the selected Messier object (m_nSelMessier, m_dSelMessierAz/Alt).
/// An index outside the catalogue shows no rows. Changes no selection; the caller runs it
/// modally and ignores the result.

#include "astro/CAstroEngine.h"
#include "controls/CShadedButton.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListCtrl.h"

class CObjectDetailDlg : public CDialog {
public:
    enum { IDD = 144 };
    explicit CObjectDetailDlg(CWnd* pParent = nullptr);
    ~CObjectDetailDlg() override;

    BOOL DestroyWindow() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    /// Tiles the top-left 340 x 400 pixels of bitmap 150 over the client area.
    virtual BOOL OnEraseBkgnd(CDC* pDC);

    CListCtrl m_List;
    CBitmap* m_pBackground = nullptr;
    CAstroEngine m_Engine;
    CShadedButton m_btnOK;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void AddRow(LPCTSTR label, const CString& value);
    void AddSeparator();
    void AddStarRows(int i);
    void AddMessierRows(int m);
    void ReleaseBackground();
};
