#pragma once

/// A logical palette. It is never realised: drawing is in true colour, so a palette only keeps its
/// entries for the code that reads them back.

#include "platform/gdi/CGdiObject.h"

class CDC;

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)

public:
    static CPalette* FromHandle(HPALETTE hPalette);
    operator HPALETTE() const { return m_hObject; }
    BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
    /// The 256-entry halftone palette (a 6x6x6 colour cube, greys and the system colours).
    BOOL CreateHalftonePalette(CDC* pDC);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const;
    UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors);
};
