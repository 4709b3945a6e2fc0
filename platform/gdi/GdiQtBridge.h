#pragma once

/// For the platform layer's own implementation files only (the window layer showing drawing
/// objects in Qt widgets): the toolkit objects behind drawing handles. Program code never includes
/// this header.

#include "platform/gdi/CImageList.h"
#include "platform/gdi/GdiTypes.h"

#include <QFont>
#include <QImage>

/// The font a handle stands for, sized as the drawing layer sizes it (pixel size from the LOGFONT
/// rules, no antialiasing), for the toolkit's text at the screen's device ratio: above 1 a raster
/// face gives way to an outline face of the same room; the default font for a null or unknown handle.
QFont KpGdiQtFont(HFONT hFont);
/// A copy of a bitmap's pixels (RGB32); a null image for a null or unknown handle.
QImage KpGdiQtBitmapImage(HBITMAP hBitmap);
/// One image of an image list with its mask as transparency (ARGB32); null when out of range.
QImage KpGdiQtImageListImage(HIMAGELIST hImageList, int nImage);
/// An icon's pixels (ARGB32, transparent where masked); null for a null or unknown handle.
QImage KpGdiQtIconImage(HICON hIcon);
/// Draws an ARGB32 image (an icon's pixels) at the logical point (x, y), blending by its alpha;
/// DSS_DISABLED in nFlags gives the embossed look of DrawState (opaque pixels in the highlight colour
/// one pixel right and down, then in the shadow colour). FALSE for a null context or image.
BOOL KpGdiQtDrawImage(HDC hDC, int x, int y, const QImage& image, UINT nFlags);
