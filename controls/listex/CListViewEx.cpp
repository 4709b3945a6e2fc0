/*
 * Binds the shared message entries to a list view and points m_pListCtrl at its own control.
 */
#include "controls/listex/CListViewEx.h"

IMPLEMENT_DYNCREATE(CListViewEx, CListView)

BEGIN_MESSAGE_MAP(CListViewEx, CListView)
    KP_LISTEX_MESSAGE_ENTRIES()
END_MESSAGE_MAP()

CListViewEx::CListViewEx() { m_pListCtrl = &GetListCtrl(); }

CListViewEx::~CListViewEx() = default;
