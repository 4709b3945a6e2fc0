/*
 * Binds the list control to CListExBase by pointing m_pListCtrl at itself.
 */
#include "controls/listex/CListCtrlEx.h"

IMPLEMENT_DYNCREATE(CListCtrlEx, CListCtrl)

BEGIN_MESSAGE_MAP(CListCtrlEx, CListCtrl)
    KP_LISTEX_MESSAGE_ENTRIES()
END_MESSAGE_MAP()

CListCtrlEx::CListCtrlEx() { m_pListCtrl = this; }

CListCtrlEx::~CListCtrlEx() = default;
