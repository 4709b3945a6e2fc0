#pragma once

/// Loads the display preferences from the settings section "Preferences" into g_ProgramState.
/// Made on the stack for one call.

#include "platform/core/CObject.h"

class CPreferences : public CObject {
public:
    CPreferences() = default;
    ~CPreferences() override = default;

    /// Reads every display preference (absent values read 0). It does not touch the magnitude
    /// limit, the location or the music state.
    void Load();
};
