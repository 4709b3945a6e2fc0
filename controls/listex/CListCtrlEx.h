#pragma once

/// The extended list control: a list control whose list-view messages, notifications and input are
/// served by CListExBase (hideable columns, sort marks and shading, a saved column layout, owner-drawn
/// rows, hot tracking and check boxes). It adds no state of its own.

#include "controls/listex/ListExRouting.h"

#include "platform/ui/CListCtrl.h"

class CListCtrlEx : public CListCtrl, public CListExBase {
    DECLARE_DYNCREATE(CListCtrlEx)

public:
    CListCtrlEx();
    ~CListCtrlEx() override;

    KP_LISTEX_HANDLERS()
    DECLARE_MESSAGE_MAP()
};
