#pragma once

/// The Star Search dialog (template 160): finds stars by name or designation (and Messier objects
/// by "M" and a number), by catalogue number or by star index, lists the hits sorted by their text
/// and ends with IDOK once a line is chosen and "Find Star or Messier Object" pressed. The id of
/// the chosen line is a star index, or 50000 + Messier index for a Messier object.

#include "controls/CShadedButton.h"
#include "platform/core/CArray.h"
#include "platform/core/CStringArray.h"
#include "platform/gdi/CBrush.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListBox.h"

class CBitmap;
class CStarCatalogue;

class CStarSearchDlg : public CDialog {
public:
    enum { IDD = 160 };
    /// First id of the Messier lines: M1 is 50000, M110 is 50109.
    static constexpr int kMessierIdBase = 50000;
    /// Search modes, the positions of the radio group.
    enum { kByName = 0, kByCatalogueNo = 1, kByIndex = 2 };

    explicit CStarSearchDlg(CWnd* pParent = nullptr);
    ~CStarSearchDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    /// Tiles the background bitmap over the client area.
    virtual BOOL OnEraseBkgnd(CDC* pDC);

    /// The result lines of a search, sorted by text (byte order, stable), with their ids. The key
    /// compares without regard to case; the catalogue's empty records are never listed.
    static void Search(const CStarCatalogue& cat, int nMode, const CString& strKey, CStringArray& astrResults,
                       CDWordArray& adwIds);

    afx_msg void OnDestroy();
    afx_msg void OnGo();
    afx_msg void OnSelchangeResults();
    afx_msg void OnFind();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    CBitmap* m_pBackground = nullptr;
    /// The id of the line chosen last; -1 before any choice.
    int m_nResultId = -1;
    CStringArray m_astrResults;
    CDWordArray m_adwResultIds;
    CShadedButton m_btnGo;
    CShadedButton m_btnFind;
    CListBox m_listResults;
    int m_nSearchMode = kByName;
    CString m_strSearch;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ReleaseBackground();

    CBrush m_brLabel;
};
