#include "astro/CSkyState.h"

// Static storage: every number starts at zero, every string empty.
CSkyState g_SkyState;
