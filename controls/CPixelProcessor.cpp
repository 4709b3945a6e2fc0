/*
 * Passes pixels one by one from a source buffer to a destination: copied as they are, turned grey,
 * or shifted in luminance through CHlsColor. The grey and lightening passes ask IsMaskPixel first
 * and copy a pixel of the mask colour whole. A pass keeps no state between calls, so one object
 * can serve several steps of a chain.
 */
#include "controls/CPixelProcessor.h"

#include "controls/CHlsColor.h"

#include <algorithm>

CBgrxPixel CBgrxPixel::ToGray() const
{
    // The weights add up to 10, so white stays 255 and the result fits a byte: red 200, green 150,
    // blue 100 give (100 + 900 + 600) / 10 = 160.
    const int v = (m_byBlue + 6 * m_byGreen + 3 * m_byRed) / 10;
    return CBgrxPixel(static_cast<BYTE>(v), static_cast<BYTE>(v), static_cast<BYTE>(v));
}

CSize CPixelProcessor::CalcDestSize(CSize sizeSrc) { return sizeSrc; }

BOOL CPixelProcessor::ProcessPixels(const CBgrxPixel* pSrc, int, int, CBgrxPixel* pDest, int nDestWidth,
                                    int nDestHeight)
{
    // Counts by the destination size, so pSrc must hold at least that many pixels.
    std::copy_n(pSrc, static_cast<size_t>(nDestWidth) * nDestHeight, pDest);
    return TRUE;
}

void CPixelProcessor::SetMaskColor(int nRed, int nGreen, int nBlue)
{
    m_bUseMask = TRUE;
    m_nMaskRed = nRed;
    m_nMaskGreen = nGreen;
    m_nMaskBlue = nBlue;
}

BOOL CPixelProcessor::IsMaskPixel(const CBgrxPixel* pPixel) const
{
    return m_bUseMask && pPixel->m_byRed == m_nMaskRed && pPixel->m_byGreen == m_nMaskGreen &&
           pPixel->m_byBlue == m_nMaskBlue;
}

BOOL CGrayPixelProcessor::ProcessPixels(const CBgrxPixel* pSrc, int nSrcWidth, int nSrcHeight, CBgrxPixel* pDest, int,
                                        int)
{
    const size_t n = static_cast<size_t>(nSrcWidth) * nSrcHeight;
    for (size_t i = 0; i < n; ++i)
        pDest[i] = IsMaskPixel(&pSrc[i]) ? pSrc[i] : pSrc[i].ToGray();
    return TRUE;
}

BOOL CLightenPixelProcessor::ProcessPixels(const CBgrxPixel* pSrc, int nSrcWidth, int nSrcHeight, CBgrxPixel* pDest,
                                           int, int)
{
    CHlsColor color(0); // one colour serves the whole pass
    const size_t n = static_cast<size_t>(nSrcWidth) * nSrcHeight;
    for (size_t i = 0; i < n; ++i) {
        if (IsMaskPixel(&pSrc[i])) {
            pDest[i] = pSrc[i];
            continue;
        }
        color.SetRGB(pSrc[i].m_byRed, pSrc[i].m_byGreen, pSrc[i].m_byBlue);
        // The new luminance is held within 0..1: 0.95 raised by 0.08 ends at 1.
        const float L = color.GetLuminance();
        if (m_fAmount > 0 && L < 1.0f)
            color.SetLuminance(std::min(L + m_fAmount, 1.0f));
        else if (m_fAmount < 0 && L > 0.0f)
            color.SetLuminance(std::max(L + m_fAmount, 0.0f));
        // The fourth byte keeps what pDest held.
        pDest[i].m_byRed = color.GetRed();
        pDest[i].m_byGreen = color.GetGreen();
        pDest[i].m_byBlue = color.GetBlue();
    }
    return TRUE;
}
