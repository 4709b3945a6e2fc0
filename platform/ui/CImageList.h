#pragma once

// The framework's image list lives in the drawing layer; the window layer's name for it.
#include "platform/gdi/CImageList.h"
