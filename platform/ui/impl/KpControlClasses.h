#pragma once

// The standard control classes, each a window class over a Qt widget.

#include "platform/ui/impl/CWndImpl.h"

KpWindowClass* KpButtonClass();
KpWindowClass* KpEditClass();
KpWindowClass* KpStaticClass();
KpWindowClass* KpComboBoxClass();
KpWindowClass* KpListBoxClass();
KpWindowClass* KpDateTimeClass();
KpWindowClass* KpListViewClass();
KpWindowClass* KpToolTipClass();
KpWindowClass* KpStatusBarClass();
KpWindowClass* KpToolBarClass();

/// The widget under the mouse that SetCursor shapes.
QWidget* KpCursorWidget();

/// Asks the parent for the control's colours (WM_CTLCOLORxxx) and applies the answer to the
/// widget's palette: text colour, and background when a brush other than the null brush comes back.
void KpApplyCtlColor(CWndImpl* pImpl, UINT nMessage);
/// Copies a UTF-8 text into a caller's buffer of nMax bytes; returns the length copied.
LRESULT KpCopyText(const QString& text, LPARAM lParam, WPARAM nMax);
