#pragma once

/// The extended list view: a list view whose list-view messages, notifications and input are served
/// by CListExBase, exactly as CListCtrlEx's are. It adds no state of its own.

#include "controls/listex/ListExRouting.h"

#include "platform/ui/CListView.h"

class CListViewEx : public CListView, public CListExBase {
    DECLARE_DYNCREATE(CListViewEx)

public:
    CListViewEx();
    ~CListViewEx() override;

    KP_LISTEX_HANDLERS()
    DECLARE_MESSAGE_MAP()
};
