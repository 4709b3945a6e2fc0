#pragma once

// The state of a report list view and of its header control, shared by the list view's message,
// painting and input sources. Only the window layer includes this header.

#include "platform/gdi/CImageList.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/impl/CWndImpl.h"

#include <memory>
#include <string>
#include <vector>

class QScrollBar;

/// One header item; the list view's columns are the header's items.
struct KpHeaderItem {
    std::string text;
    int cxy = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    int iImage = -1;
    LPARAM lParam = 0;
};

struct KpHeaderData {
    std::vector<KpHeaderItem> items;
    std::vector<int> order; // item index at each display position
    HIMAGELIST hImageList = nullptr;
    int nPressed = -1;  // item under a pressed button
    int nTracking = -1; // item whose divider is being dragged
    int nDragging = -1; // item being dragged to another position
    int nDragStartX = 0;
    int nTrackStartX = 0;
    int nTrackStartWidth = 0;
    int nDropOrder = -1;

    int Count() const { return static_cast<int>(items.size()); }
    /// The display position of an item, -1 when there is none.
    int OrderOf(int nItem) const;
    /// The left edge of an item in header coordinates (unscrolled).
    int LeftOf(int nItem) const;
    int TotalWidth() const;
};

/// The header state of a header window (created on first use).
KpHeaderData& KpHeaderDataOf(CWndImpl* pHeader);
/// Sends a header notification to the header's parent; its result.
LRESULT KpHeaderNotify(CWndImpl* pHeader, UINT nCode, int nItem, HDITEM* pItem);

struct KpListCell {
    std::string text;
    bool bCallback = false;
    int iImage = 0;
};

struct KpListItem {
    UINT state = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
    std::vector<KpListCell> cells; // one per column, indexed by sub-item
};

struct KpListViewData {
    DWORD dwExStyle = 0;
    COLORREF crBk = 0xFFFFFF;
    COLORREF crText = 0;
    COLORREF crTextBk = 0xFFFFFF;
    std::vector<KpListItem> items;
    HIMAGELIST hSmall = nullptr;
    HIMAGELIST hState = nullptr;
    HIMAGELIST hNormal = nullptr;
    CWndImpl* pHeader = nullptr;
    CWndImpl* pParent = nullptr; // the parent last notified
    QScrollBar* pVScroll = nullptr;
    QScrollBar* pHScroll = nullptr;
    int nTop = 0;     // first item shown
    int nScrollX = 0; // horizontal scroll in pixels
    int nHot = -1;
    int nAnchor = -1; // start of a shift-click range
    int nRowHeight = 16;
    HFONT hMeasuredFont = nullptr;
    int nScrollBarSize = 16;
    bool bScrollBarsQueued = false;
    int nFontHeight = 13;

    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(int n) const { return n >= 0 && n < Count(); }
    /// The state image list the list makes for LVS_EX_CHECKBOXES when the program gives none.
    std::unique_ptr<CImageList> pCheckImages;
};

/// Makes the list's check-box state images (unchecked, checked) and makes them the state image list.
void KpListMakeCheckImages(CWndImpl* p);

/// Sends a notification to the list's parent (as CWndImpl::NotifyParent, remembering the parent:
/// a fill of thousands of items notifies it for each one).
LRESULT KpListNotify(CWndImpl* p, UINT nCode, NMHDR* pHeader = nullptr);
/// The list view's state (created on first use).
KpListViewData& KpListData(CWndImpl* p);
/// The list's header columns (an empty set while the header does not exist).
KpHeaderData& KpListColumns(CWndImpl* p);
/// Height of the header strip at the top of the list (0 without a header).
int KpListHeaderHeight(CWndImpl* p);
/// Rows that fit into the client area below the header.
int KpListPageRows(CWndImpl* p);
/// The text of a cell as shown: a callback text is asked from the parent with LVN_GETDISPINFOA.
std::string KpListCellText(CWndImpl* p, int nItem, int nSubItem);
/// The image of a cell, a callback image asked from the parent.
int KpListCellImage(CWndImpl* p, int nItem, int nSubItem);
/// A rectangle of an item in client coordinates (LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL); column 0's
/// bounds are the whole row, as the list view gives them.
bool KpListSubItemRect(CWndImpl* p, int nItem, int nSubItem, int nArea, RECT& rc);
/// The state image's rectangle in column 0 (empty without a state image list).
RECT KpListStateRect(CWndImpl* p, int nItem);
/// The list view's own hit test.
int KpListHitTest(CWndImpl* p, LVHITTESTINFO* pInfo);
/// Changes an item's state and tells the parent (LVN_ITEMCHANGED) when it changed.
void KpListSetState(CWndImpl* p, int nItem, UINT nState, UINT nMask);
/// Scrolls so that the first shown item is nTop (clamped) and repaints.
void KpListScrollTo(CWndImpl* p, int nTop, int nScrollX);
/// Places the header and scroll bars after a change of size, columns or items.
void KpListLayout(CWndImpl* p);
/// Asks for the scroll bars to be placed once the current burst of changes is over.
void KpListQueueScrollBars(CWndImpl* p);
/// Places and ranges the scroll bars (after a burst of changes).
void KpListPlaceScrollBars(CWndImpl* p);
/// Paints the list (WM_PAINT default processing).
void KpListPaint(CWndImpl* p);
/// The list view's default processing of input messages; false when the message is no input.
bool KpListInput(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
/// The header's default processing; the header window class.
KpWindowClass* KpHeaderClass();

/// The image size of a list, 0 by 0 without one.
inline bool KpImageListSize(HIMAGELIST h, int& cx, int& cy)
{
    cx = cy = 0;
    return h != nullptr && ImageList_GetIconSize(h, &cx, &cy);
}
