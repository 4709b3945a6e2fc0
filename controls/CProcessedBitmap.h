#pragma once

/// A bitmap that reads its own pixels, runs an ordered list of pixel processors over them and
/// replaces its bitmap with the result (a bitmap compatible with the screen). Makes the normal and
/// disabled looks of the toolbar images.

#include "controls/CPixelProcessor.h"
#include "platform/core/CArray.h"
#include "platform/gdi/CBitmap.h"

#include <memory>

using CPixelProcessorList = CArray<CPixelProcessor*, CPixelProcessor*>;

class CProcessedBitmap : public CBitmap {
public:
    /// crBackground fills the output buffer before each pass.
    explicit CProcessedBitmap(COLORREF crBackground);
    ~CProcessedBitmap() override;

    /// TRUE when every pass succeeded and the bitmap holds the result, or when the list is empty;
    /// FALSE leaves the bitmap as it was. The list does not own its processors and may name one
    /// several times.
    BOOL ProcessImage(CPixelProcessorList& list);
    BOOL ApplyProcessor(CPixelProcessor* pProcessor);
    /// Every pixel grey, mask colour or not.
    BOOL MakeGrayImage();
    /// Grey, then three lightenings of 0.08; pixels of crMask stay as they are.
    BOOL MakeDisabledImage(COLORREF crMask);
    /// Two lightenings of 0.04; pixels of crMask stay as they are.
    BOOL MakeNormalImage(COLORREF crMask);

    /// The bitmap's pixels, top row first, width x height; null on failure.
    std::unique_ptr<CBgrxPixel[]> GetPixels();
    /// A 32-bit top-down header for hBitmap (null: this bitmap); the height, 0 on failure.
    int FillBitmapInfo(BITMAPINFOHEADER* pHeader, HBITMAP hBitmap = nullptr);
    static BOOL FillPixels(CBgrxPixel* pPixels, int nWidth, int nHeight, COLORREF crColor);

private:
    COLORREF m_crBackground;
};
