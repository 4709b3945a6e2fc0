/*
 * Stores accelerator tables, toolbars and cursors in one id-keyed map per type, so the same id can
 * name one of each; registering an id again overwrites its entry.
 */
#include "platform/ui/ResourceTable.h"

#include <map>

namespace {
template <typename T>
std::map<UINT, T>& Table()
{
    static std::map<UINT, T> table;
    return table;
}
template <typename T>
const T* Find(UINT id)
{
    const auto it = Table<T>().find(id);
    // Map nodes stay put, so the pointer survives later registrations.
    return it != Table<T>().end() ? &it->second : nullptr;
}
} // namespace

void AfxRegisterAccelerators(UINT nIDResource, const ACCEL* pAccel, int nCount)
{
    Table<std::vector<ACCEL>>()[nIDResource] = std::vector<ACCEL>(pAccel, pAccel + nCount);
}
const std::vector<ACCEL>* AfxFindAccelerators(UINT nIDResource) { return Find<std::vector<ACCEL>>(nIDResource); }

void AfxRegisterToolBar(UINT nIDResource, const TOOLBARRESOURCE& toolBar)
{
    Table<TOOLBARRESOURCE>()[nIDResource] = toolBar;
}
const TOOLBARRESOURCE* AfxFindToolBar(UINT nIDResource) { return Find<TOOLBARRESOURCE>(nIDResource); }

void AfxRegisterCursor(UINT nIDResource, const CURSORRESOURCE& cursor)
{
    // Copies the row pointers, not their text, which must outlive the table.
    Table<CURSORRESOURCE>()[nIDResource] = cursor;
}
const CURSORRESOURCE* AfxFindCursor(UINT nIDResource) { return Find<CURSORRESOURCE>(nIDResource); }
