#pragma once

/// A font from a LOGFONT. A positive height is the cell height in device pixels, a negative one the
/// character (em) height; 0 gives the default size. Faces "Arial", "Times New Roman", "Tahoma",
/// "MS Sans Serif" and "System" come from the fonts the program registers (RegisterProgramFonts);
/// an empty or unknown face name gives the Arial look-alike. Glyphs are drawn without antialiasing.
/// Width, escapement, orientation, strike-out and precision fields are ignored.

#include "platform/gdi/CGdiObject.h"

class CDC;

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)

public:
    static CFont* FromHandle(HFONT hFont);
    operator HFONT() const { return m_hObject; }
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    /// nPointSize in tenths of a point, converted with the context's vertical resolution (96 dpi
    /// without one).
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }
};

/// Registers the Tahoma and MS Sans Serif look-alikes of fonts-wine and the Liberation fonts
/// (Arial and Times New Roman metrics) with the toolkit. Call once after the application object
/// exists and before the first text is measured; later calls do nothing. FALSE when a font file
/// was missing (text then falls back to another face).
BOOL RegisterProgramFonts();
