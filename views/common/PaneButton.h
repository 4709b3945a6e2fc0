#pragma once

/// The push button of the navigation and demo panes: the shaded button of the controls package.
/// While that package is not in the tree, a plain push button with the same shading call stands in.

#if __has_include("controls/CShadedButton.h")
#include "controls/CShadedButton.h"
using CPaneButton = CShadedButton;
#else
#include "platform/ui/CButton.h"
class CPaneButton : public CButton {
public:
    void SetShadeStyle(int, BYTE, BYTE, BYTE, COLORREF) {}
};
#endif
