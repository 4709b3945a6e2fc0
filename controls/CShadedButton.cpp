/*
 * Generates the button's face as shade indices and leaves the colours to the colour table, so the
 * hover face has the same pixels as the normal one under a lighter table. SetShadeStyle stores its
 * arguments and calls BuildFaces, which makes the tables, lets FillPattern write the indices and
 * then copies the result. OnSize repeats the build for a new window size. PaintBackground draws a
 * finished face, or the flat colour when m_dibNormal has no block.
 */
#include "controls/CShadedButton.h"

#include "platform/core/KpRand.h"
#include "platform/gdi/GdiApi.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CShadedButton, COwnerDrawButton)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The pattern formulas divide by the size and by 32767 / size.
constexpr int kMaxSide = 32767;

// Flattens the middle of a ramp and keeps its ends steep: inputs from -25 to 25 give 0, 64 gives
// 16 and 127 gives 125. The division in two steps truncates toward zero, so negative inputs mirror
// positive ones.
int Cube(int t) { return ((t * t * t) / 128) / 128; }

// p must lie in 0..100: 0 keeps c and 100 gives target. A channel of 200 moved 25 percent toward
// 100 becomes (200 * 75 + 100 * 25) / 100 = 175.
COLORREF Blend(COLORREF c, COLORREF target, int p)
{
    const auto mix = [p](int a, int b) { return (a * (100 - p) + b * p) / 100; };
    return RGB(mix(GetRValue(c), GetRValue(target)), mix(GetGValue(c), GetGValue(target)),
               mix(GetBValue(c), GetBValue(target)));
}

// The noise of one pixel: granularity g gives -g .. +g.
struct Noise {
    int g;
    int N;
    // Granularity 8 gives N = 32767 / 16 = 2047, so a draw of 0 yields -8 and one of 32767 yields
    // 16 - 8 = 8. Granularity 0 takes divisor 1 to avoid dividing by zero.
    explicit Noise(int granularity) : g(granularity), N(32767 / (granularity == 0 ? 1 : 2 * granularity)) {}
    int Next() const { return KpRand() / N - g; }
    int NextPositive() const { return KpRand() / N; }
};

} // namespace

CShadedButton::CShadedButton()
{
    // The flat look draws no focus rectangle of its own; without one a keyboard user cannot see
    // which of a dialog's shaded buttons Space or Enter would press.
    SetFlatFocusRect(TRUE, FALSE);
}

CShadedButton::~CShadedButton() = default;

void CShadedButton::SetShadeStyle(int nStyle, BYTE nGranularity, BYTE nHighlight, BYTE nColoring, COLORREF crTint)
{
    m_bShaded = true;
    m_nStyle = nStyle;
    m_nGranularity = nGranularity;
    m_nHighlight = std::min<BYTE>(nHighlight, 100);
    // Blend has no limit of its own; above 100 its weight for the face colour would turn negative.
    m_nColoring = std::min<BYTE>(nColoring, 100);
    m_crTint = crTint;
    CRect rc;
    GetWindowRect(&rc);
    BuildFaces(rc.Width(), rc.Height());
}

void CShadedButton::BuildFaces(int W, int H)
{
    // Recorded before the early returns, so OnSize does not retry a size that gave no images until
    // the size changes.
    m_sizeBuilt = CSize(W, H);
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_crFlatFace = Blend(face, m_crTint, m_nColoring);

    CPaletteDib* all[] = {&m_dibNormal, &m_dibHoverCopy, &m_dibNormalCopy, &m_dibHover, &m_dibDotsH, &m_dibDotsV};
    for (CPaletteDib* p : all)
        p->Release();
    // Too small or too large for the pattern's divisions, or out of memory: the flat face.
    if (W < 1 || H < 1 || W > kMaxSide || H > kMaxSide)
        return;
    if (m_dibDotsH.Create(static_cast<DWORD>(W), 1, 8) == nullptr ||
        m_dibDotsV.Create(1, static_cast<DWORD>(H), 8) == nullptr ||
        m_dibNormal.Create(static_cast<DWORD>(W), static_cast<DWORD>(H), 8) == nullptr) {
        // A partly made set is dropped, because PaintBackground tests only m_dibNormal for a
        // block.
        for (CPaletteDib* p : all)
            p->Release();
        return;
    }

    // The ramp: shadow at 0, face near 128, highlight at 255.
    const auto rampEntry = [](COLORREF a, COLORREF b, int i) {
        return RGB(((128 - i) * GetRValue(a) + i * GetRValue(b)) / 128,
                   ((128 - i) * GetGValue(a) + i * GetGValue(b)) / 128,
                   ((128 - i) * GetBValue(a) + i * GetBValue(b)) / 128);
    };
    const auto setEntry = [this](int index, COLORREF c) {
        for (CPaletteDib* p : {&m_dibNormal, &m_dibDotsH, &m_dibDotsV})
            p->SetPaletteEntry(static_cast<BYTE>(index), GetRValue(c), GetGValue(c), GetBValue(c));
    };
    for (int i = 0; i <= 128; ++i)
        setEntry(i, rampEntry(shadow, face, i));
    // Starts at index 128 and overwrites the pure face colour there with a step of 1/128 toward
    // the highlight; i = 128 lands on 255, the last index of a byte.
    for (int i = 1; i <= 128; ++i)
        setEntry(127 + i, rampEntry(face, highlight, i));
    // Only the face is tinted; the dotted strips keep the plain system colours. The copies below
    // inherit the tint.
    m_dibNormal.BlendPalette(m_crTint, m_nColoring);

    BYTE* dotsH = m_dibDotsH.GetPixels();
    for (int x = 0; x < W; ++x)
        dotsH[x] = (x % 2 == 0) ? 0 : 255;
    BYTE* dotsV = m_dibDotsV.GetPixels();
    // Each one-pixel row is padded, so the step is the row size and not 1.
    for (int y = 0; y < H; ++y)
        dotsV[static_cast<size_t>(y) * m_dibDotsV.GetRowBytes()] = (y % 2 == 0) ? 0 : 255;

    FillPattern(W, H);

    m_dibNormalCopy.CopyFrom(m_dibNormal);
    m_dibHover.CopyFrom(m_dibNormal);
    // The table is changed before the image is first drawn, since Draw keeps using the table it
    // found then.
    m_dibHover.BlendPalette(highlight, m_nHighlight);
    m_dibHoverCopy.CopyFrom(m_dibHover);
}

void CShadedButton::FillPattern(int W, int H)
{
    const int g = m_nGranularity;
    const Noise noise(g);
    BYTE* bits = m_dibNormal.GetPixels();
    const size_t stride = m_dibNormal.GetRowBytes();
    // x from the left, y from the bottom: the order the rows are stored in.
    const auto at = [bits, stride](int x, int y) -> BYTE& { return bits[static_cast<size_t>(y) * stride + x]; };
    const auto byRows = [W, H](auto&& f) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                f(x, y);
    };
    const auto byColumns = [W, H](auto&& f) {
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
                f(x, y);
    };
    const auto noised = [&](auto&& base) {
        // The cast keeps the low eight bits, so base needs a margin of g at both ends: with g = 8,
        // 247 + 8 gives 255, but 248 + 8 wraps to 0.
        return [&, base](int x, int y) { at(x, y) = static_cast<BYTE>(base(x, y) + noise.Next()); };
    };

    int style = m_nStyle;
    if (style == 7 && H < 2)
        style = 0; // the rounded ends divide by H * H / 4
    switch (style) {
    case 1: {
        // Each direction gets half the range, so their sum fits. With g = 8, k is 119; on an 80 x
        // 24 face the top left pixel is 8 + 114 + 119 = 241 before noise, and the shades darken
        // toward the bottom right.
        const int k = (255 - 2 * g) / 2;
        byRows(noised([=](int x, int y) { return g + (k * y) / H + (k * (W - x)) / W; }));
        break;
    }
    case 2: byRows(noised([=](int, int y) { return g + ((255 - 2 * g) * y) / H; })); break;
    case 3: byColumns(noised([=](int x, int) { return g + ((255 - 2 * g) * (W - x)) / W; })); break;
    case 4: byRows(noised([=](int, int y) { return 128 + ((128 - g) * Cube((255 * y) / H - 127)) / 128; })); break;
    case 5:
        byColumns(noised([=](int x, int) { return 128 + ((128 - g) * Cube((255 * (W - x)) / W - 127)) / 128; }));
        break;
    case 6:
        byRows(noised([=](int x, int y) {
            const int v = 128 + ((128 - g) * (Cube((255 * y) / H - 127) + Cube((255 * (W - x)) / W - 127))) / 128;
            // Two cubes together can leave the range, so the sum is cut before noise is added. The
            // clamp needs g <= 127.
            return std::clamp(v, g, 255 - g);
        }));
        break;
    case 7: {
        // The factor is 128 - 2 * g because the pixels between the ends receive noise twice, here
        // and in the second sweep.
        byRows(noised([=](int, int y) { return 128 + ((128 - 2 * g) * Cube((255 * y) / H - 127)) / 128; }));
        const int e = std::min(W / 6, 16);
        const int q = (H * H) / 4;
        byRows([&](int x, int y) {
            const int dy = y - H / 2, dx = x - W / 2;
            // The shaded ends are widest at half height and shrink to nothing at the bottom row.
            // At 80 x 24, e is 13 and lim runs from 27 at dy = 0 to 40 at dy = -12. A width below
            // 6 makes e 0 and leaves the ends out.
            const int lim = W / 2 - e + (dy * dy * e) / q;
            if (e > 0 && dx > lim)
                at(x, y) = static_cast<BYTE>(g + (((W - x) * 128) / e % 256));
            else if (e > 0 && dx + lim < 0)
                at(x, y) = static_cast<BYTE>((255 - g) - (((x * 128) / e) % 256));
            at(x, y) = static_cast<BYTE>(at(x, y) + noise.Next());
        });
        break;
    }
    case 8: {
        // The strokes touch only some pixels, and the sweep after them adds to whatever each pixel
        // holds.
        m_dibNormal.Fill(0);
        const int side = std::min(W, H);
        for (int s = 0; s < 200; ++s) {
            // The divisor is at least 1 because BuildFaces rejects sides above 32767. The result
            // can equal W: for W = 80, 32767 / 409 = 80.
            const int x0 = KpRand() / (32767 / W);
            const int y0 = KpRand() / (32767 / H);
            const int len = (KpRand() / (32767 / side)) / 2;
            const BYTE c = static_cast<BYTE>(KpRand() / (32767 / 40));
            for (int i = 0; i < len; ++i) {
                // Rows counted from the top here; PutPixel skips what falls outside.
                if (x0 - i > 0 && y0 + i < H)
                    m_dibNormal.PutPixel(x0 - i, y0 + i, c);
                if (x0 + i < W && y0 - i > 0)
                    m_dibNormal.PutPixel(W - x0 + i, y0 - i, c);
            }
        }
        // Room is kept for a stroke shade of up to 40 and positive noise of up to 2 * g. With g =
        // 8, k is 99 and the sum stays within 40 + 99 + 99 + 16 = 254.
        const int k = (255 - 2 * g - 40) / 2;
        byRows([&](int x, int y) {
            int v = at(x, y) + (k * y) / H + (k * (W - x)) / W;
            v += noise.NextPositive();
            at(x, y) = static_cast<BYTE>(v);
        });
        break;
    }
    default: byRows(noised([](int, int) { return 128; })); break;
    }
}

DWORD CShadedButton::PaintBackground(CDC* pDC, CRect* pRect)
{
    if (!m_bShaded)
        return 0; // nothing built yet: the face shows what the context held
    if (m_dibNormal.GetBlock() == nullptr) {
        // No pattern could be made for this size: the flat face in the tinted colour.
        pDC->FillSolidRect(pRect, m_crFlatFace);
        return 0;
    }
    // Faces are drawn from the context's origin, not from pRect. The one-pixel shift of a pressed
    // button applies to the hover face alone.
    if (m_bHover)
        m_dibHover.Draw(pDC->GetSafeHdc(), m_bPressed ? 1 : 0, m_bPressed ? 1 : 0);
    else
        m_dibNormal.Draw(pDC->GetSafeHdc(), 0, 0);
    return 0;
}

DWORD CShadedButton::PaintBorder(CDC* pDC, CRect* pRect) { return COwnerDrawButton::PaintBorder(pDC, pRect); }

void CShadedButton::OnSize(UINT nType, int cx, int cy)
{
    COwnerDrawButton::OnSize(nType, cx, cy);
    // A resized button gets faces of its new size rather than a picture cut off or short.
    if (!m_bShaded)
        return;
    CRect rc;
    GetWindowRect(&rc);
    // Compares the window size, which the faces were built from, rather than the client size in cx
    // and cy. An unchanged size keeps the faces, and with them their random noise.
    if (rc.Size() != m_sizeBuilt)
        BuildFaces(rc.Width(), rc.Height());
}
