/*
 * Keeps an item's cells in a vector that owns them and may have empty slots. The destructor and
 * FreeCell share one rule, held in FreeText: the callback marker is not a heap string and must not
 * be deleted.
 */
#include "controls/listex/CListExItemNode.h"

CListExItemNode::~CListExItemNode()
{
    for (auto it = m_aCells.rbegin(); it != m_aCells.rend(); ++it)
        FreeCell(*it);
}

void CListExItemNode::FreeText(LPSTR pszText)
{
    if (pszText != nullptr && pszText != LPSTR_TEXTCALLBACK)
        delete[] pszText;
}

void CListExItemNode::FreeCell(LVITEM* pCell)
{
    if (pCell == nullptr)
        return;
    FreeText(pCell->pszText);
    delete pCell;
}

LVITEM* CListExItemNode::Cell(int nSlot) const
{
    return nSlot >= 0 && static_cast<size_t>(nSlot) < m_aCells.size() ? m_aCells[static_cast<size_t>(nSlot)] : nullptr;
}

void CListExItemNode::SetCell(int nSlot, LVITEM* pCell)
{
    // Setting slot 4 of an empty record makes five slots, the first four null.
    if (static_cast<size_t>(nSlot) >= m_aCells.size())
        m_aCells.resize(static_cast<size_t>(nSlot) + 1, nullptr);
    m_aCells[static_cast<size_t>(nSlot)] = pCell;
}
