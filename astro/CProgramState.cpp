/*
 * Defines g_ProgramState, the shared state object that CPreferences::Load fills.
 */
#include "astro/CProgramState.h"

CProgramState g_ProgramState;
