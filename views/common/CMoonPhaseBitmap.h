#pragma once

/// Draws the 120 x 120 picture of the Moon with its unlit part blacked out for a phase (0 and 1 new,
/// 0.25 first quarter, 0.5 full, 0.75 last quarter, as seen in the picture's hemisphere). Construct
/// it to draw; it keeps nothing.

#include "platform/gdi/CDC.h"

class CMoonPhaseBitmap : public CObject {
public:
    /// Loads the two bitmap resources and draws them at topLeft; a picture that cannot be loaded
    /// draws nothing.
    CMoonPhaseBitmap(UINT pictureId, UINT maskId, CDC* pDC, const CPoint& topLeft, double phase);
    ~CMoonPhaseBitmap() override = default;

    /// Composes the picture with the phase into hdc at topLeft and deletes both bitmaps.
    void Draw(HBITMAP hPicture, HBITMAP hMask, HDC hdc, const CPoint& topLeft, double phase);

    /// The lit columns [left, right) of picture row 60 + y and 60 - y (y 0..60) for a phase.
    static void LitColumns(int y, double phase, int& left, int& right);
};
