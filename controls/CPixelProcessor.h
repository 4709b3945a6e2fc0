#pragma once

/// One pass over a buffer of 32-bit pixels (BI_RGB byte order, rows top to bottom without gaps):
/// the copying base, the grey pass and the lightening pass of the toolbar images. A mask colour,
/// when set, passes through every pass unchanged.

#include "platform/core/CRect.h"
#include "platform/core/WinTypes.h"

/// One pixel of such a buffer: blue, green, red and a fourth byte that every constructor zeroes.
struct CBgrxPixel {
    BYTE m_byBlue = 0;
    BYTE m_byGreen = 0;
    BYTE m_byRed = 0;
    BYTE m_byReserved = 0;

    CBgrxPixel() = default;
    explicit CBgrxPixel(COLORREF crColor)
        : m_byBlue(GetBValue(crColor)), m_byGreen(GetGValue(crColor)), m_byRed(GetRValue(crColor))
    {}
    CBgrxPixel(BYTE red, BYTE green, BYTE blue) : m_byBlue(blue), m_byGreen(green), m_byRed(red) {}

    /// The grey of the pixel: v = (blue + 6 green + 3 red) / 10 in every channel, fourth byte 0.
    CBgrxPixel ToGray() const;
};
static_assert(sizeof(CBgrxPixel) == 4);

class CPixelProcessor {
public:
    CPixelProcessor() = default;
    virtual ~CPixelProcessor() = default;

    /// The size one pass makes from an input of the given size; the base keeps it.
    virtual CSize CalcDestSize(CSize sizeSrc);
    /// One pass from pSrc (nSrcWidth x nSrcHeight) into pDest; FALSE stops the chain. The base
    /// copies nDestWidth x nDestHeight pixels.
    virtual BOOL ProcessPixels(const CBgrxPixel* pSrc, int nSrcWidth, int nSrcHeight, CBgrxPixel* pDest, int nDestWidth,
                               int nDestHeight);

    void SetMaskColor(int nRed, int nGreen, int nBlue);
    /// TRUE for a pixel whose red, green and blue equal the mask colour, when one is set.
    BOOL IsMaskPixel(const CBgrxPixel* pPixel) const;

protected:
    BOOL m_bUseMask = FALSE;
    int m_nMaskRed = 0;
    int m_nMaskGreen = 0;
    int m_nMaskBlue = 0;
};

class CGrayPixelProcessor : public CPixelProcessor {
public:
    CGrayPixelProcessor() = default;
    ~CGrayPixelProcessor() override = default;
    BOOL ProcessPixels(const CBgrxPixel* pSrc, int nSrcWidth, int nSrcHeight, CBgrxPixel* pDest, int nDestWidth,
                       int nDestHeight) override;
};

class CLightenPixelProcessor : public CPixelProcessor {
public:
    /// fAmount: the change of luminance per pass (0 black .. 1 white); negative darkens.
    explicit CLightenPixelProcessor(float fAmount) : m_fAmount(fAmount) {}
    ~CLightenPixelProcessor() override = default;
    BOOL ProcessPixels(const CBgrxPixel* pSrc, int nSrcWidth, int nSrcHeight, CBgrxPixel* pDest, int nDestWidth,
                       int nDestHeight) override;

private:
    float m_fAmount;
};
