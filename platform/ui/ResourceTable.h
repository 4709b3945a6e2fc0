#pragma once

/// The program's resources as C++ data, registered by id at start (res/ does it for the program):
/// accelerator tables, toolbar button lists and cursors here; menus in CMenu.h, strings in
/// StringTable.h, dialog templates in DialogTemplate.h.

#include "platform/ui/WinUser.h"

#include <vector>

/// Accelerators: key and modifiers (FVIRTKEY with FSHIFT, FCONTROL, FALT) to a command id.
void AfxRegisterAccelerators(UINT nIDResource, const ACCEL* pAccel, int nCount);
const std::vector<ACCEL>* AfxFindAccelerators(UINT nIDResource);

/// A toolbar: button size, and the button command ids in order (ID_SEPARATOR for a gap).
struct TOOLBARRESOURCE {
    int cx;
    int cy;
    std::vector<UINT> buttons;
};
void AfxRegisterToolBar(UINT nIDResource, const TOOLBARRESOURCE& toolBar);
const TOOLBARRESOURCE* AfxFindToolBar(UINT nIDResource);

/// A cursor drawn from rows of text: '#' black, '.' white, ' ' transparent; hotspot in pixels.
struct CURSORRESOURCE {
    int xHotspot;
    int yHotspot;
    std::vector<const char*> rows;
};
void AfxRegisterCursor(UINT nIDResource, const CURSORRESOURCE& cursor);
const CURSORRESOURCE* AfxFindCursor(UINT nIDResource);
