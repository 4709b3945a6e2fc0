#pragma once

/// The record of one logical column of the extended list: whether the user may hide it, whether it
/// is in the list view, its width while hidden, its display position among all columns, and the
/// description that puts it back into the list view.

#include "platform/ui/CommCtrl.h"

class CListExColumnInfo {
public:
    CListExColumnInfo() = default;
    /// Frees the saved description and its text.
    ~CListExColumnInfo();
    CListExColumnInfo(const CListExColumnInfo&) = delete;
    CListExColumnInfo& operator=(const CListExColumnInfo&) = delete;

    bool m_bHideable = false;
    bool m_bVisible = true;
    int m_nSavedWidth = 0;
    int m_nOrder = 0;
    LVCOLUMN* m_pSavedColumn = nullptr;
};
