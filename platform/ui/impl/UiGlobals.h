#pragma once

// Window-layer helpers shared by its sources.

#include "platform/ui/CWnd.h"

class QWidget;

namespace kp_ui {
/// Makes the window for pWnd from a creation structure: widget, record, WM_CREATE, show.
bool CreateWindowFor(CWnd* pWnd, CREATESTRUCT& cs);
/// The widget of a window (nullptr when it has none).
QWidget* WidgetOf(const CWnd* pWnd);
} // namespace kp_ui

namespace kp_ui {
/// The height a bar's widget asks for.
int PreferredHeight(CWnd* pWnd);
} // namespace kp_ui
