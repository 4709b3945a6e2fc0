#pragma once

/// The client size of the application's main window (its client rectangle's right and bottom
/// edges); 0 by 0 without a main window.

#include "platform/core/CRect.h"

CSize MainFrameClientSize();
