#pragma once

/// A push button that paints its own face: bound to a dialog's button control it turns the control
/// owner-drawn. It tracks hover, keeps the dialog manager's default-button protocol, can act as a
/// check box, draws a flat look by default (a border only while hot or pressed) and leaves the face
/// and border to PaintBackground and PaintBorder, which a derived class replaces.

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/BCMenu.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/WinUser.h"

/// Indices of the state colour table.
constexpr BYTE ODB_COLOR_FACE_ACTIVE = 0;
constexpr BYTE ODB_COLOR_TEXT_ACTIVE = 1;
constexpr BYTE ODB_COLOR_FACE_NORMAL = 2;
constexpr BYTE ODB_COLOR_TEXT_NORMAL = 3;
constexpr BYTE ODB_COLOR_FACE_FOCUS = 4;
constexpr BYTE ODB_COLOR_TEXT_FOCUS = 5;
constexpr BYTE ODB_COLOR_COUNT = 6;

/// Results of the setters.
constexpr DWORD ODB_SUCCESS = 0;
constexpr DWORD ODB_ERR_RESOURCE = 1;
constexpr DWORD ODB_ERR_MASK = 2;
constexpr DWORD ODB_ERR_INDEX = 3;
constexpr DWORD ODB_ERR_ALIGN = 4;
constexpr DWORD ODB_ERR_SHADE = 5;

/// Image placement beside the caption.
constexpr BYTE ODB_IMAGE_LEFT = 0;
constexpr BYTE ODB_IMAGE_TOP = 1;
constexpr BYTE ODB_IMAGE_RIGHT = 2;

/// The normal icon given as this value (a resource number, or a handle of this value): the button
/// makes a grey copy of the active icon.
constexpr int ODB_GRAY_ICON = -2;

/// An icon of the face; owned by the button. Its size is twice its hot spot.
struct ButtonIconRecord {
    HICON hIcon;
    DWORD cx;
    DWORD cy;
};

/// A bitmap of the face with its transparency mask; owned by the button.
struct ButtonBitmapRecord {
    HBITMAP hBitmap;
    DWORD cx;
    DWORD cy;
    HBITMAP hMask;
    COLORREF crTransparent;
};

class COwnerDrawButton : public CButton {
public:
    COwnerDrawButton();
    ~COwnerDrawButton() override;

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    /// A double click arrives as a second press.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    /// Paints the face: a solid fill in the active, focus or normal face colour. Result 0.
    virtual DWORD PaintBackground(CDC* pDC, CRect* pRect);
    /// Paints the flat-look border: a raised one-pixel 3-D rectangle, sunken while pressed. Result 0.
    virtual DWORD PaintBorder(CDC* pDC, CRect* pRect);

    // Options; every repaint invalidates with erasing. Results are the ODB_ codes.
    DWORD SetFlatLook(BOOL bFlat, BOOL bRepaint = TRUE);
    DWORD SetFlatBorder(BOOL bDraw, BOOL bRepaint = TRUE);
    DWORD SetFlatFocusRect(BOOL bDraw, BOOL bRepaint = TRUE);
    DWORD SetTrackInactive(BOOL bTrack);
    /// Check boxes only: 1 for any nonzero value; a push button stays unchanged.
    DWORD SetCheckState(int nCheck, BOOL bRepaint = TRUE);
    int GetCheckState() const { return m_nCheckState; }
    BOOL IsDefaultButton() const { return m_bDefault; }
    DWORD ResetColors(BOOL bRepaint = TRUE);
    DWORD SetStateColor(BYTE nIndex, COLORREF crColor, BOOL bRepaint = TRUE);
    DWORD GetStateColor(BYTE nIndex, COLORREF* pColor) const;
    /// Lightens (positive) or darkens the entry by one offset on all channels, keeping the hue.
    DWORD ShiftStateColor(BYTE nIndex, short nShift, BOOL bRepaint = TRUE);

    // Image, cursor, tooltip, link and background options. Icons and bitmaps exclude each other;
    // images handed over by handle belong to the button.
    DWORD SetStateIcons(int nActive, int nNormal = 0);
    DWORD SetStateIcons(HICON hActive, HICON hNormal = nullptr);
    DWORD SetStateBitmaps(int nActive, COLORREF crActiveTransparent, int nNormal = 0, COLORREF crNormalTransparent = 0);
    DWORD SetStateBitmaps(HBITMAP hActive, COLORREF crActiveTransparent, HBITMAP hNormal = nullptr,
                          COLORREF crNormalTransparent = 0);
    DWORD SetImageAlign(BYTE nAlign, BOOL bRepaint = TRUE);
    DWORD SetButtonCursor(int nCursor, BOOL bRepaint = TRUE);
    void SetToolTip(int nString, BOOL bActivate = TRUE);
    void SetToolTip(LPCTSTR lpszText, BOOL bActivate = TRUE);
    void SetToolTipActive(BOOL bActivate);
    /// Stores at most 259 bytes of the link (always terminated); NULL empties it.
    DWORD SetLink(LPCTSTR lpszLink);
    /// The link a click opens, empty when none.
    const char* GetLink() const { return m_szLink; }
    void SetTransparent(BOOL bRepaint = TRUE);
    /// A popup menu shown below the button on a click: submenu 0 of menu resource nMenu (0 removes
    /// the menu), its choice posted as WM_COMMAND to hWndTarget while that window exists; with a
    /// toolbar number, the toolbar's images (cx by cy, crMask transparent) for its commands.
    DWORD SetPopupMenu(UINT nMenu, HWND hWndTarget, int nDrawStyle, UINT nToolbar, int cx, int cy, COLORREF crMask,
                       BOOL bRepaint = TRUE);
    BOOL HasPopupMenu() const { return m_popupMenu.GetSafeHmenu() != nullptr; }

protected:
    /// Destroys (bDestroy) and forgets the images of both kinds.
    void ReleaseImages(BOOL bDestroy);
    void EndHover();
    void EnsureToolTip();
    void CalcImageRect(BOOL bHasCaption, const CRect& rcItem, CRect& rcCaption, BOOL bPressed, DWORD cx, DWORD cy,
                       CRect& rcImage) const;
    void DrawBitmapImage(CDC* pDC, BOOL bHasCaption, const CRect& rcItem, CRect& rcCaption, BOOL bPressed,
                         BOOL bDisabled);
    void DrawCapturedBackground(CDC* pDC);
    void DrawIconImage(CDC* pDC, BOOL bHasCaption, const CRect& rcItem, CRect& rcCaption, BOOL bPressed,
                       BOOL bDisabled);
    /// A grey copy of the icon (black pixels stay black), or null.
    HICON MakeGrayIcon(HICON hIcon);
    void DestroyIcons();
    /// 0 (active) when hovered or pressed (a check box: pressed), else 1 when a normal image is set.
    int ChooseImage(bool bNormalSet) const;
    void DrawImages(CDC* pDC, BOOL bHasCaption, const CRect& rcItem, CRect& rcCaption);
    HBITMAP CreateMaskBitmap(HBITMAP hBitmap, DWORD cx, DWORD cy, COLORREF crTransparent);
    void OpenLink();
    void ShowPopupMenu();

    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSysColorChange();
    afx_msg BOOL OnClicked();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnCancelMode();
    afx_msg UINT OnGetDlgCode();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    BOOL m_bEmbossDisabled = TRUE;
    BOOL m_bFlatLook = TRUE;
    BOOL m_bHover = FALSE;
    BOOL m_bTransparent = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bFocused = FALSE;
    BOOL m_bDisabled = FALSE;
    BOOL m_bDefault = FALSE;
    BOOL m_bCheckBox = FALSE;
    BYTE m_nImageAlign = ODB_IMAGE_LEFT;
    BOOL m_bFlatBorder = TRUE;
    BOOL m_bFlatFocusRect = FALSE;
    COLORREF m_crStateColors[ODB_COLOR_COUNT]{};
    HWND m_hWndMenuTarget = nullptr;
    BOOL m_bMenuShown = FALSE;
    BCMenu m_popupMenu;
    HCURSOR m_hCursor = nullptr;
    CToolTipCtrl m_wndToolTip;
    CDC m_dcBack;
    CBitmap m_bmpBack;
    CBitmap* m_pOldBackBitmap = nullptr;
    BOOL m_bTrackInactive = TRUE;
    int m_nCheckState = 0;
    UINT m_nButtonType = 31;
    char m_szLink[260]{};
    ButtonIconRecord m_aIcons[2]{};
    ButtonBitmapRecord m_aBitmaps[2]{};

    DECLARE_MESSAGE_MAP()
};
