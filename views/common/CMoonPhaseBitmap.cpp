#include "views/common/CMoonPhaseBitmap.h"

#include "platform/gdi/GdiApi.h"

#include <cmath>

namespace {

// Fixed geometry of the Moon pictures.
constexpr int kPictureWidth = 120;
constexpr int kCentre = 60;
constexpr double kRadius = 61.0;
// Pi to nine places, not CCoordTransform's full value: at a quarter moon it makes the terminator's
// cosine a hair below zero, which decides the column where the lit part starts.
constexpr double kPi = 3.141592654;

} // namespace

CMoonPhaseBitmap::CMoonPhaseBitmap(UINT pictureId, UINT maskId, CDC* pDC, const CPoint& topLeft, double phase)
{
    HBITMAP hPicture = LoadBitmapResource(pictureId, FALSE);
    HBITMAP hMask = LoadBitmapResource(maskId, FALSE);
    if (hPicture == nullptr || hMask == nullptr) {
        if (hPicture != nullptr)
            DeleteObject(hPicture);
        if (hMask != nullptr)
            DeleteObject(hMask);
        return;
    }
    Draw(hPicture, hMask, pDC->GetSafeHdc(), topLeft, phase);
}

void CMoonPhaseBitmap::LitColumns(int y, double phase, int& left, int& right)
{
    const double k = std::cos(2.0 * kPi * phase);
    const double c = kRadius * std::cos(std::asin(y / kRadius));
    if (phase < 0.5) {
        right = static_cast<int>(kCentre + c);
        left = static_cast<int>(kCentre + k * c);
    } else {
        left = static_cast<int>(kCentre - c);
        right = static_cast<int>(kCentre - k * c);
    }
}

void CMoonPhaseBitmap::Draw(HBITMAP hPicture, HBITMAP hMask, HDC hdc, const CPoint& topLeft, double phase)
{
    HDC hMem = CreateCompatibleDC(hdc);
    HGDIOBJ hFirst = SelectObject(hMem, hMask);
    BITMAP bm{};
    GetObject(hPicture, sizeof(bm), &bm);
    BitBlt(hdc, topLeft.x, topLeft.y, bm.bmWidth, bm.bmHeight, hMem, 0, 0, SRCAND);

    SelectObject(hMem, hPicture);
    // Black out the unlit part of each row, the upper and the lower half alike.
    const auto blacken = [&](int row, int left, int right) {
        if (left > 0)
            PatBlt(hMem, 0, row, left, 1, BLACKNESS);
        if (right < kPictureWidth)
            PatBlt(hMem, right, row, kPictureWidth - right, 1, BLACKNESS);
    };
    for (int y = 0; y <= kCentre; ++y) {
        int left = 0;
        int right = 0;
        LitColumns(y, phase, left, right);
        blacken(kCentre + y, left, right);
        if (y != 0)
            blacken(kCentre - y, left, right);
    }
    BitBlt(hdc, topLeft.x, topLeft.y, bm.bmWidth, bm.bmHeight, hMem, 0, 0, SRCPAINT);

    SelectObject(hMem, hFirst);
    DeleteDC(hMem);
    DeleteObject(hPicture);
    DeleteObject(hMask);
}
