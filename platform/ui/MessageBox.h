#pragma once

/// Message boxes: AfxMessageBox and CWnd::MessageBox show a modal box with the given buttons and
/// icon and return the id of the button pressed (IDOK, IDCANCEL, IDYES ...). A test hook answers
/// instead of showing anything.

#include "platform/core/CString.h"
#include "platform/ui/WinUser.h"

#include <functional>

class CWnd;

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
/// The text of string nIDPrompt of the string table.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
/// A null owner means AfxGetSafeOwner's; a null caption the application's name. Closed, the box gives
/// the keyboard back to its owner's window. *pbAnswered, where given, tells whether the user closed
/// the box (a button, Escape, its close box, or the test hook's answer): false where it never showed
/// (the session ends, a frame's close waits) or the program ended it (its owner went, a close came).
int AfxShowMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, bool* pbAnswered = nullptr);

/// The hook receives owner, text, caption and type and returns the button id; an empty function
/// restores the real boxes.
using AfxMessageBoxHook =
    std::function<int(CWnd* pOwner, const CString& strText, const CString& strCaption, UINT nType)>;
void AfxSetMessageBoxHook(AfxMessageBoxHook hook);
