#pragma once

/// The record of one item of the extended list, held as the list view item's lParam: the caller's
/// item data and a copy of every cell the caller set, one slot per logical column.

#include "platform/ui/CommCtrl.h"

#include <vector>

class CListExItemNode {
public:
    CListExItemNode() = default;
    /// Frees every cell, from the last slot to the first.
    ~CListExItemNode();
    CListExItemNode(const CListExItemNode&) = delete;
    CListExItemNode& operator=(const CListExItemNode&) = delete;

    /// Frees a cell and its text when the text is an owned copy (not null, not the callback marker).
    static void FreeCell(LVITEM* pCell);
    /// Frees a text when it is an owned copy.
    static void FreeText(LPSTR pszText);
    /// The cell of a slot, null for an empty or absent slot.
    LVITEM* Cell(int nSlot) const;
    /// Puts a cell into a slot, adding slots up to it when needed; the slot must be empty.
    void SetCell(int nSlot, LVITEM* pCell);

    LPARAM m_lParam = 0;
    std::vector<LVITEM*> m_aCells;
};
