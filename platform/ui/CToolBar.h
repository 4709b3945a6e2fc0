#pragma once

/// The framework's toolbar: a row of buttons bound to command ids (the same actions as the menu),
/// with images from normal, hot and disabled image lists, tooltips and status-bar prompts from the
/// string table ("prompt\ntip"), and enabled and checked states from the update handlers.

#include "platform/ui/CControlBar.h"

class CToolBarCtrl : public CWnd {
public:
    CImageList* SetImageList(CImageList* pImageList) { return Set(TB_SETIMAGELIST, pImageList); }
    CImageList* SetHotImageList(CImageList* pImageList) { return Set(TB_SETHOTIMAGELIST, pImageList); }
    CImageList* SetDisabledImageList(CImageList* pImageList) { return Set(TB_SETDISABLEDIMAGELIST, pImageList); }
    int GetButtonCount() const
    {
        return static_cast<int>(const_cast<CToolBarCtrl*>(this)->SendMessage(TB_BUTTONCOUNT));
    }
    BOOL EnableButton(int nID, BOOL bEnable = TRUE)
    {
        return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(nID), bEnable));
    }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE)
    {
        return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(nID), bCheck));
    }
    BOOL IsButtonEnabled(int nID) const
    {
        return static_cast<BOOL>(
            const_cast<CToolBarCtrl*>(this)->SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(nID)));
    }
    BOOL IsButtonChecked(int nID) const
    {
        return static_cast<BOOL>(
            const_cast<CToolBarCtrl*>(this)->SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(nID)));
    }

private:
    CImageList* Set(UINT message, CImageList* p)
    {
        return reinterpret_cast<CImageList*>(SendMessage(message, 0, reinterpret_cast<LPARAM>(p)));
    }
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)

public:
    CToolBar() = default;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    /// The buttons and image size of a toolbar resource.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    /// The toolbar's window seen as a toolbar control (a second object on the same window).
    CToolBarCtrl& GetToolBarCtrl() const;
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Rebuild();
    std::vector<UINT> m_buttons;
    std::vector<UINT> m_styles;
    CSize m_sizeImage{16, 15};
    CSize m_sizeButton{23, 22};
    CImageList* m_pNormal = nullptr;
    CImageList* m_pHot = nullptr;
    CImageList* m_pDisabled = nullptr;
    mutable CToolBarCtrl m_ctrl;
};
