#pragma once

/// The push button of the program's dialogs and panes: an owner-drawn button whose face is a
/// generated 8-bit picture, a texture of shades between the button shadow, face and highlight
/// colours tinted toward a chosen colour, with a lighter variant while the mouse is over it. While
/// it has the focus a dotted rectangle shows three pixels inside its edge, as in the raised look.

#include "controls/COwnerDrawButton.h"
#include "controls/CPaletteDib.h"

class CShadedButton : public COwnerDrawButton {
public:
    CShadedButton();
    ~CShadedButton() override;

    /// Builds the six face images from the window's current size and the system colours:
    /// nStyle the pattern (1..8, anything else flat), nGranularity the noise amplitude and ramp margin, nHighlight how
    /// far (percent) the hover face moves toward the highlight colour, nColoring how far the normal
    /// face moves toward crTint. A window too small or too large for the pattern, or images that
    /// cannot be allocated, give a flat face in the tinted button colour. The button rebuilds its
    /// faces with the same arguments when it is resized.
    void SetShadeStyle(int nStyle, BYTE nGranularity, BYTE nHighlight, BYTE nColoring, COLORREF crTint);

    /// The face at rest, the hover face and the dotted strips (for inspection and tests).
    const CPaletteDib& GetNormalFace() const { return m_dibNormal; }
    const CPaletteDib& GetHoverFace() const { return m_dibHover; }
    const CPaletteDib& GetDotsH() const { return m_dibDotsH; }
    const CPaletteDib& GetDotsV() const { return m_dibDotsV; }
    /// The colour a face without images is filled with.
    COLORREF GetFlatFaceColor() const { return m_crFlatFace; }

    DWORD PaintBackground(CDC* pDC, CRect* pRect) override;
    DWORD PaintBorder(CDC* pDC, CRect* pRect) override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);

private:
    void BuildFaces(int W, int H);
    void FillPattern(int W, int H);

    CPaletteDib m_dibNormal;
    CPaletteDib m_dibHoverCopy;
    CPaletteDib m_dibNormalCopy;
    CPaletteDib m_dibHover;
    CPaletteDib m_dibDotsH;
    CPaletteDib m_dibDotsV;

    // The last SetShadeStyle arguments, kept so that a resize can rebuild the faces.
    bool m_bShaded = false;
    int m_nStyle = 0;
    BYTE m_nGranularity = 8;
    BYTE m_nHighlight = 10;
    BYTE m_nColoring = 0;
    COLORREF m_crTint = 0;
    COLORREF m_crFlatFace = 0;
    CSize m_sizeBuilt{0, 0};

    DECLARE_MESSAGE_MAP()
};
