#pragma once

// A small program on the window layer, standing in for the application shell until it arrives:
// a frame with a menu, a toolbar, a status bar, a static splitter holding a form view and a
// painted view, and a modal dialog from a template.

#include "platform/ui/CDialog.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFormView.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CSplitterWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CWinApp.h"

class CDemoApp : public CWinApp {
public:
    BOOL InitInstance() override;
};

class CDemoDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoDoc)
};

class CDemoFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CDemoFrame)

public:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnShowDialog();
    afx_msg void OnColour(UINT nID);
    afx_msg void OnUpdateColour(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CSplitterWnd m_wndSplitter;
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
};

class CDemoFormView : public CFormView {
    DECLARE_DYNCREATE(CDemoFormView)

public:
    CDemoFormView();
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnApply();

protected:
    DECLARE_MESSAGE_MAP()

private:
    CString m_strLabel = "Kovra";
    int m_nSize = 60;
};

class CDemoPaintView : public CView {
    DECLARE_DYNCREATE(CDemoPaintView)

public:
    void OnDraw(CDC* pDC) override;
};

class CDemoDialog : public CDialog {
public:
    CDemoDialog();
    void DoDataExchange(CDataExchange* pDX) override;
    int m_nChoice = 0;
    int m_bBold = 0;
};

/// What the painted view shows; set by the form, the menu and the dialog.
struct DemoState {
    COLORREF crFill = RGB(200, 30, 30);
    CString strLabel = "Kovra";
    int nSize = 60;
};
DemoState& Demo();
