#pragma once

/// The framework's list view: a view whose window is a list control ("SysListView32"). The list
/// paints itself; GetListCtrl gives a list-control object on the view's window (it sends the list's
/// messages to the same window; the view stays the window's own object). Owner-drawn lists reach
/// DrawItem.

#include "platform/ui/CListCtrl.h"
#include "platform/ui/CView.h"

class CListView : public CView {
    DECLARE_DYNCREATE(CListView)

public:
    CListView() = default;
    ~CListView() override;

    CListCtrl& GetListCtrl() const;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;
    /// Paints an item of an owner-drawn list; the parent reflects WM_DRAWITEM here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnNcDestroy();
    afx_msg void OnPaint();

private:
    mutable CListCtrl m_listCtrl; ///< never owns the window: the view is its object
    DECLARE_MESSAGE_MAP()
};
