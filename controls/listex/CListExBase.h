#pragma once

/// The shared implementation of the extended list control and view (CListCtrlEx, CListViewEx):
/// it serves the list-view messages sent to the window, keeps a record of every column (so columns
/// can be hidden and shown again without losing anything) and a copy of every cell, maps the
/// caller's logical columns to the list view's control columns, shows sort marks and a shaded sort
/// column, draws owner-drawn rows, tracks the hot item, toggles check boxes, and keeps the column
/// layout in the profile. It has no window of its own: it works on m_pListCtrl.

#include "controls/listex/CListExColumnInfo.h"
#include "controls/listex/CListExItemNode.h"

#include "platform/core/CRect.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CImageList.h"
#include "platform/ui/CListCtrl.h"

#include <vector>

class CDC;
class CWnd;

class CListExBase {
public:
    CListExBase();
    ~CListExBase();
    CListExBase(const CListExBase&) = delete;
    CListExBase& operator=(const CListExBase&) = delete;

    // ---- drawing hooks (a derived window class may replace them) ----
    /// Draws the record's small icon (iImage from the small image list, with its overlay) into rc.
    virtual void DrawSmallIcon(CDC* pDC, LVITEM* pItem, CRect& rc);
    /// Draws the state image the record's state names (state image number less one) into rc.
    virtual void DrawStateIcon(CDC* pDC, LVITEM* pItem, CRect& rc);
    /// Draws the record's text on one line, vertically centred, with an end ellipsis, justified by the column.
    virtual void DrawSubItemText(CDC* pDC, LVITEM* pItem, LVCOLUMN* pColumn, CRect& rc);

    // ---- item store ----
    int OnInsertItem(const LVITEM* pItem);
    BOOL OnSetItem(const LVITEM* pItem);
    BOOL OnSetItemText(int nItem, const LVITEM* pItem);
    BOOL OnGetItem(LVITEM* pItem);
    int OnGetItemText(int nItem, LVITEM* pItem);
    BOOL OnGetDispInfo(NMLVDISPINFO* pInfo);
    int OnFindItem(int nStart, const LVFINDINFO* pFind);
    BOOL OnSortItems(LPARAM lParamSort, PFNLVCOMPARE pfnCompare);
    BOOL OnDeleteItem(int nItem);
    BOOL OnDeleteAllItems();
    void OnDestroy();
    HIMAGELIST OnSetImageList(int nImageList, HIMAGELIST hImageList);
    /// A new cell holding the members the mask names; owned by the caller.
    static LVITEM* DuplicateItem(const LVITEM* pItem);
    /// The compare callback of a sort: calls the caller's function with the callers' item data.
    static int SortCompareThunk(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    // ---- column numbering ----
    int GetCtrlColumn(int nColumn) const;
    int GetCtrlOrder(int nOrder) const;
    int GetLogicalColumn(int nCtrlColumn) const;
    int GetLogicalOrder(int nCtrlOrder) const;
    int OrderToCtrlColumn(int nCtrlOrder) const;

    // ---- columns, hiding and the saved layout ----
    void SetColumnHideable(int nColumn, bool bHideable);
    void SetColumnVisible(int nColumn, bool bVisible);
    void SetSortArrows(BOOL bOn, int nSortColumn);
    void ChangeSortColumn(int nSortColumn);
    void UpdateHeaderSortMarks();
    void CreateSortArrowImages();
    void SetFirstColumnAlign(int nFormat);
    bool SetLeftmostLabel(bool bOn);
    static LVCOLUMN* DuplicateColumn(const LVCOLUMN* pColumn);
    /// A new layout block (delete[] by the caller) and its size.
    BOOL BuildColumnLayout(BYTE** ppBlock, UINT* pSize);
    /// Applies a layout block; a block that is not a valid layout of these columns changes nothing.
    BOOL ApplyColumnLayout(const BYTE* pBlock, UINT nSize);
    BOOL StoreColumnLayout(LPCTSTR lpszSection, LPCTSTR lpszEntry);
    BOOL LoadColumnLayout(LPCTSTR lpszSection, LPCTSTR lpszEntry);
    int OnInsertColumn(int nColumn, const LVCOLUMN* pColumn);
    BOOL OnDeleteColumn(int nColumn);
    BOOL OnGetColumn(int nColumn, LVCOLUMN* pColumn);
    BOOL OnSetColumn(int nColumn, const LVCOLUMN* pColumn);
    int OnGetColumnWidth(int nColumn);
    BOOL OnSetColumnWidth(int nColumn, LPARAM lWidth);
    int OnGetColumnOrderArray(int nCount, int* pArray);
    int OnSetColumnOrderArray(int nCount, const int* pArray);
    BOOL OnColumnClick(NMLISTVIEW* pNotify, LRESULT* pResult);
    void OnContextMenu(CWnd* pWnd);
    /// Toggles the column a header menu command names; FALSE (not handled) for any other command.
    BOOL OnColumnMenuCommand(WPARAM wParam);

    // ---- drawing ----
    void DrawListItem(LPDRAWITEMSTRUCT pDrawItem);
    void OnCustomDraw(NMLVCUSTOMDRAW* pCD, LRESULT* pResult);
    BOOL OnEraseBkgnd(CDC* pDC);
    BOOL OnSetBkColor();
    void OnSysColorChange();
    void ShadeSortColumn(BOOL bEnable, int nSortColumn);
    /// The cell of an item in a control column, with its own text buffer; null when the list refuses.
    LVITEM* FetchCell(int nItem, int nCtrlColumn);
    static void FreeFetchedCell(LVITEM* pCell);
    int ClampTextWidth(CDC* pDC, const LVITEM* pItem, int nMax);

    // ---- input, hit testing and notifications ----
    bool GetCellRect(int nItem, int nCtrlColumn, int nArea, CRect& rc);
    bool GetStateIconRect(int nItem, CRect& rc);
    int GetColumnPosition(int nCtrlColumn) const;
    int FindFirstChecked() const;
    int FindNextChecked(int& nPos) const;
    int OnHitTest(LVHITTESTINFO* pInfo);
    void OnLButtonDown(CPoint point);
    void OnLButtonDblClk(CPoint point);
    void OnLButtonUp();
    void OnMouseMove(CPoint point);
    void TrackHotItem(CPoint point);
    void LoadHotCursors();
    DWORD OnSetExtendedStyle(DWORD dwMask, DWORD dwStyle);
    void OnSetFocus();
    void OnKillFocus();
    void OnKeyDown(UINT nChar);
    void OnKeyUp(UINT nChar);
    void OnHScroll();
    BOOL OnHeaderNotify(NMHEADER* pHdr);
    void RedrawSortColumn();
    BOOL OnCacheHint(NMLVCACHEHINT* pHint);

    // ---- forwarders under the names the window classes' first description uses ----
    void DrawItem(LPDRAWITEMSTRUCT pDrawItem) { DrawListItem(pDrawItem); }
    BOOL OnCommand(WPARAM wParam) { return OnColumnMenuCommand(wParam); }
    BOOL OnNotify(NMHDR* pHdr) { return OnHeaderNotify(reinterpret_cast<NMHEADER*>(pHdr)); }
    BOOL OnOdCacheHint(NMLVCACHEHINT* pHint) { return OnCacheHint(pHint); }

    // ---- data model ----
    int m_nIconOffset = 4;
    CListCtrl* m_pListCtrl = nullptr;
    std::vector<CListExColumnInfo*> m_aColumns;
    int m_nHideableColumns = 0;
    BOOL m_bSortArrows = FALSE;
    BOOL m_bShadeSortColumn = FALSE;
    CImageList m_ilSortArrows;
    CBitmap m_bmpSortUp;
    CBitmap m_bmpSortDown;
    int m_nSortUpImage = -1;
    int m_nSortDownImage = -1;
    COLORREF m_crSortColumn = 0;
    int m_nSortColumn = 0;
    int m_nFirstColumnAlign = LVCFMT_LEFT;
    bool m_bLeftmostLabel = false;
    bool m_bCtrlDown = false;
    bool m_bIconOffsetValid = false;
    DWORD m_dwExStyle = 0;
    int m_nHotItem = -1;
    COLORREF m_crHot = 0;
    HCURSOR m_hCursor = nullptr;
    HCURSOR m_hArrowCursor = nullptr;
    HCURSOR m_hHandCursor = nullptr;
    PFNLVCOMPARE m_pfnUserCompare = nullptr;
    LPARAM m_lUserSortParam = 0;
    int m_nCacheFrom = 2147483647;
    int m_nCacheTo = 0;
    bool m_bInDispInfo = false;

    /// The common-controls level: 1 before version 6 (header images for the sort marks), 2 from it
    /// (header sort flags). Probed once, by the first construction.
    static int ComCtlLevel();

protected:
    // Default processing and direct calls, through the window's protected members.
    LRESULT Default();
    LRESULT DirectCall(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    DWORD Style() const;
    CListExItemNode* NodeOf(int nItem);
    int ItemCount();
    int ColumnCount() const { return static_cast<int>(m_aColumns.size()); }
    bool ValidColumn(int n) const { return n >= 0 && n < ColumnCount(); }
    bool Sorted() const;
    bool OwnerDrawn() const;
    bool ColumnZeroDisplaced() const;
    CWnd* Header() const;
    COLORREF ListBkColor();
    int ShadedCtrlColumn() const;
    void MoveColumnOrder(int nColumn, int nOrder);
    void SizeColumnToContents(int nCtrlColumn, int nFrom, int nTo, bool bImageRoom);
    /// DuplicateItem into a record of the caller's.
    static void CopyItem(const LVITEM* pItem, LVITEM& cell);
};
