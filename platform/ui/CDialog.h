#pragma once

/// The framework's dialog: built once from its template (controls in tab order, dialog units of
/// the template's font); DoModal runs it until EndDialog, OK and Cancel end it with their ids, Esc
/// and the close box mean Cancel, Enter presses the focused push button or else the default push
/// button; data moves through DoDataExchange (UpdateData(FALSE) in OnInitDialog, TRUE in OnOK).
/// A modal dialog belongs to its parent, or without one to AfxGetSafeOwner's window; it takes the
/// keyboard when it shows and gives it back to its owner when it ends.

#include "platform/ui/CWnd.h"

struct DIALOGTEMPLATE;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    /// A modeless dialog from template nIDTemplate.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const DIALOGTEMPLATE* pTemplate, CWnd* pParentWnd = nullptr);
    /// Runs the dialog modally; the id passed to EndDialog, or -1 when it could not be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void MapDialogRect(LPRECT lpRect) const;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;

    UINT m_nIDHelp = 0;

    afx_msg void OnClose();
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);

protected:
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateFromTemplate(const DIALOGTEMPLATE* pTemplate, CWnd* pParentWnd);
    CSize m_baseUnits{6, 13};
    bool m_bModal = false;
};
