#pragma once

/// What the intro needs of the main frame: the flag that the intro was dismissed and the mode
/// switch. The main frame derives from it beside its frame window; views must not include the
/// frame itself.

#include "platform/core/WinTypes.h"

class CIntroHost {
public:
    virtual ~CIntroHost() = default;

    /// Shows mode nMode (3 horizontal); destroys the intro view on the way.
    virtual void SwitchMode(int nMode) = 0;

    /// 0 when the frame is created; set to 1 by the intro when a key or a click dismisses it.
    BYTE m_bIntroDismissed = 0;
};
