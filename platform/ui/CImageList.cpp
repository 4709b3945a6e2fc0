/*
 * Cuts bitmaps into equally sized cells and keeps them as 32-bit images whose alpha marks
 * transparency. A bitmap comes in through Pixels, Add splits it and clears the masked pixels, and
 * Draw copies the remaining ones to a device context. The handle is the address of the KpImageList
 * itself, and a set of live lists lets FromHandle reject stale values. Create must succeed before
 * the other operations do anything.
 */
#include "platform/ui/CImageList.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/impl/KpImageList.h"

#include <QPainter>

#include <cstring>
#include <unordered_set>

namespace {

// Holds each list from Create until DeleteImageList; being a function static, it is built on first
// use, whatever the order of static initialisation.
std::unordered_set<KpImageList*>& Live()
{
    static std::unordered_set<KpImageList*> live;
    return live;
}

// The bitmap's pixels as a 32-bit image, read through the drawing layer.
QImage Pixels(CBitmap* pBitmap)
{
    BITMAP bm{};
    if (pBitmap == nullptr || pBitmap->GetBitmap(&bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return QImage();
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = bm.bmWidth;
    bmi.bmiHeader.biHeight = -bm.bmHeight; // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // Both sides use four bytes per pixel, so rows have no padding and GetDIBits can write
    // straight into the image's buffer.
    QImage img(bm.bmWidth, bm.bmHeight, QImage::Format_RGB32);
    HDC hdc = ::CreateCompatibleDC(nullptr);
    const int lines = ::GetDIBits(hdc, static_cast<HBITMAP>(pBitmap->m_hObject), 0, static_cast<UINT>(bm.bmHeight),
                                  img.bits(), &bmi, DIB_RGB_COLORS);
    ::DeleteDC(hdc);
    return lines > 0 ? img : QImage();
}

} // namespace

CImageList::CImageList() = default;
CImageList::~CImageList() { DeleteImageList(); }

// The value is only looked up in the set, not dereferenced, so a handle to a deleted list gives
// null.
KpImageList* CImageList::FromHandle(HIMAGELIST h)
{
    auto* p = reinterpret_cast<KpImageList*>(h);
    return p != nullptr && Live().count(p) ? p : nullptr;
}

BOOL CImageList::Create(int cx, int cy, UINT, int, int)
{
    if (m_pList || cx <= 0 || cy <= 0)
        return FALSE;
    m_pList = std::make_unique<KpImageList>();
    m_pList->cx = cx;
    m_pList->cy = cy;
    Live().insert(m_pList.get());
    m_hImageList = reinterpret_cast<HIMAGELIST>(m_pList.get());
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_pList)
        return FALSE;
    Live().erase(m_pList.get());
    m_pList.reset();
    m_hImageList = nullptr;
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    if (!m_pList)
        return -1;
    const QImage src = Pixels(pbmImage);
    if (src.isNull())
        return -1;
    const int first = static_cast<int>(m_pList->images.size());
    // COLORREF keeps red in the low byte and QRgb keeps it in bits 16 to 23, so red goes from
    // 0x0000FF to 0xFF0000 before the comparison.
    const QRgb mask = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
    // Only whole cells are taken: a bitmap 50 wide with cx 16 gives images at 0, 16 and 32 and
    // drops the last 2 columns.
    for (int x = 0; x + m_pList->cx <= src.width(); x += m_pList->cx) {
        QImage img = src.copy(x, 0, m_pList->cx, std::min(m_pList->cy, src.height())).convertToFormat(QImage::Format_ARGB32);
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
                if ((img.pixel(xx, yy) & 0xFFFFFF) == (mask & 0xFFFFFF))
                    img.setPixel(xx, yy, 0);
        m_pList->images.push_back(img);
    }
    return first;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    if (!m_pList)
        return -1;
    const QImage src = Pixels(pbmImage);
    // A mask that can't be read leaves the images opaque instead of failing the call.
    const QImage mask = Pixels(pbmMask);
    if (src.isNull())
        return -1;
    const int first = static_cast<int>(m_pList->images.size());
    for (int x = 0; x + m_pList->cx <= src.width(); x += m_pList->cx) {
        QImage img = src.copy(x, 0, m_pList->cx, std::min(m_pList->cy, src.height())).convertToFormat(QImage::Format_ARGB32);
        // White mask pixels are transparent.
        if (!mask.isNull())
            for (int yy = 0; yy < img.height() && yy < mask.height(); ++yy)
                for (int xx = 0; xx < img.width() && x + xx < mask.width(); ++xx)
                    if ((mask.pixel(x + xx, yy) & 0xFFFFFF) == 0xFFFFFF)
                        img.setPixel(xx, yy, 0);
        m_pList->images.push_back(img);
    }
    return first;
}

int CImageList::GetImageCount() const { return m_pList ? static_cast<int>(m_pList->images.size()) : 0; }

BOOL CImageList::GetImageSize(CSize& size) const
{
    if (!m_pList)
        return FALSE;
    size = CSize(m_pList->cx, m_pList->cy);
    return TRUE;
}

// -1 empties the list but keeps it usable; removing one image moves the indices of later ones down
// by one.
BOOL CImageList::Remove(int nImage)
{
    if (!m_pList)
        return FALSE;
    if (nImage == -1) {
        m_pList->images.clear();
        return TRUE;
    }
    if (nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    m_pList->images.erase(m_pList->images.begin() + nImage);
    return TRUE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT)
{
    if (!m_pList || pDC == nullptr || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    // Transparent pixels leave the destination as it is: draw pixel by pixel through the context.
    const QImage& img = m_pList->images[static_cast<size_t>(nImage)];
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // Alpha is a yes-or-no test here: nothing is blended, and kept pixels are written at
            // full strength.
            if (qAlpha(c) != 0)
                pDC->SetPixelV(pt.x + x, pt.y + y, RGB(qRed(c), qGreen(c), qBlue(c)));
        }
    return TRUE;
}
