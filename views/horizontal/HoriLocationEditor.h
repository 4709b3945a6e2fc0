#pragma once

/// The location editor as the horizontal navigation pane opens it.

#include "online/dialogs/CLocationEditDlg.h"
