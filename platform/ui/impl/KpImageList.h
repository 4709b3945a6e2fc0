#pragma once

// The images of a CImageList.

#include "platform/ui/CImageList.h"

#include <QImage>

#include <vector>

struct KpImageList {
    int cx = 0;
    int cy = 0;
    std::vector<QImage> images; // ARGB32, transparent where masked
};
