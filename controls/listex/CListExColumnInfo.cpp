/*
 * Frees the saved column's text first, as it is reached through the structure.
 */
#include "controls/listex/CListExColumnInfo.h"

CListExColumnInfo::~CListExColumnInfo()
{
    if (m_pSavedColumn != nullptr) {
        delete[] m_pSavedColumn->pszText;
        delete m_pSavedColumn;
    }
}
