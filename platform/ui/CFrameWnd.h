#pragma once

/// The framework's frame window: a top-level window with a menu bar (command ids; update handlers
/// run when a popup opens and set enabled, checked and radio marks), accelerators, control bars
/// (toolbar at the top, status bar at the bottom) and the view in the rest of the client area.
/// Commands go to the active view first, then the frame, then the application. One Qt action per
/// command id is shared by the menu, the toolbar and the accelerators.
/// Docking, floating bars, MDI and print preview are left out.

#include "platform/ui/CCreateContext.h"
#include "platform/ui/CWnd.h"

#include <memory>

class CView;
class CDocument;
class CCmdUI;
struct KpFrameData;

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    /// Creates the frame with the menu, accelerators and title of resource nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadAccelTable(UINT nIDResource);

    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    /// A view of pContext's class as a child with id nID; nullptr on failure.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    /// Places the bars and the view over the client area.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    CDocument* GetActiveDocument();
    CFrameWnd* GetActiveFrame() { return this; }
    /// Shows a text (or string nID) in the status bar's message pane.
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    CWnd* GetMessageBar();
    /// Runs the update handlers of a popup menu's items (what opening it does).
    void UpdateMenuPopup(CMenu* pPopup);
    /// Runs the update handlers of the toolbar buttons (what idle time does).
    void UpdateControlBars();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIDHelp = 0;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    /// The frame's state beneath the surface (platform use).
    KpFrameData* FrameData() const { return m_pFrameData.get(); }

protected:
    DECLARE_MESSAGE_MAP()

protected:
    /// The window title; a PreCreateWindow override may set it.
    CString m_strTitle;

private:
    std::unique_ptr<KpFrameData> m_pFrameData;
    CView* m_pViewActive = nullptr;
    CString m_strTitleAtCreate;

    friend class CView;
};
