// Fonts, text output and measuring. Glyphs come from the registered font files and are drawn
// without antialiasing; cell metrics follow the Windows rules for LOGFONT heights.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CDrawSurface.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CScaledText.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// The leak checker's settings for every program of the sanitizer build that can show a picture:
// any program that draws text links this file.

// The system font library keeps what the toolkit's first font look-up makes for the whole process;
// the leak checker sees it at exit as lost. So does the toolkit's font engine with the glyphs it
// draws its own widgets' text with at a device ratio other than 1 (scaled glyphs it drops
// without freeing when it ends).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:QFontEngineFT::loadGlyph\n";
}

// Not following the C library's set-up of the thread-local blocks of libraries opened at run time:
// GCC 12's checker takes such a block that begins 16 bytes into a page (one heap layout in 128, e.g.
// libjpeg's under the toolkit's JPEG plug-in) for an old C library's, reads its bounds from the
// malloc header in front and dies at exit scanning from a small number. The blocks are still
// searched: the checker counts what the dynamic linker allocated as in use.
extern "C" const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
    "/usr/share/wine/fonts/system.ttf",
    "/usr/share/wine/fonts/small_fonts.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
};

// Windows face names and the registered families that stand for them.
struct FaceMap {
    const char* face;
    const char* family;
};
constexpr FaceMap kFaces[] = {
    {"Arial", "Liberation Sans"},  {"Helvetica", "Liberation Sans"},   {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"}, {"Courier New", "Liberation Mono"}, {"Courier", "Liberation Mono"},
    {"Tahoma", "Tahoma"},          {"MS Sans Serif", "MS Sans Serif"}, {"MS Shell Dlg", "MS Sans Serif"},
    {"System", "System"},          {"Small Fonts", "Small Fonts"},
};
constexpr const char* kDefaultFamily = "Liberation Sans";

// The fixed sizes of Windows raster faces at 96 dpi, smallest first, and what draws each here.
// Dialog templates were laid out with the dialog base units these sizes give: 6 x 13 at 8 points,
// 7 x 16 at 10 points. The look-alike "MS Sans Serif" has the 8-point cell only (the toolkit draws
// it at that size whatever is asked), so the larger sizes are drawn with Tahoma, the face's
// outline successor, at the smallest size whose letters give the same base units.
struct RasterSize {
    const char* family;
    int cell;
    int ascent;
    int internalLeading;
    const char* drawFamily;
    int drawPixels;
};
constexpr RasterSize kRasterSizes[] = {
    {"MS Sans Serif", 13, 11, 2, "MS Sans Serif", 13}, // 8 pt
    {"MS Sans Serif", 16, 13, 3, "Tahoma", 12},        // 10 pt
    {"MS Sans Serif", 20, 16, 4, "Tahoma", 15},        // 12 pt
};

// The raster size a height picks: a negative height asks for the character height (the cell less
// its internal leading), a positive one for the cell. As the Windows font mapper prefers a smaller
// raster size to a larger one, the largest size not above the request wins, the smallest when all
// are above it. Null for an outline face.
const RasterSize* PickRasterSize(const QString& family, LONG height)
{
    const int asked = height == 0 ? 16 : static_cast<int>(std::abs(height));
    const RasterSize* pick = nullptr;
    for (const RasterSize& r : kRasterSizes) {
        if (family != QLatin1String(r.family))
            continue;
        if (pick == nullptr || (height < 0 ? r.cell - r.internalLeading : r.cell) <= asked)
            pick = &r;
    }
    return pick;
}

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The face that stands for a raster face where the toolkit draws text at a device ratio other than
// 1: a raster face has glyphs of its cell's size only, which the toolkit draws unscaled at scaled
// places (letters of the ratio 1 size spread apart).
constexpr const char* kOutlineStandIn = "Tahoma";
// The letters whose room the stand-in's size is chosen by, as dialog base units are.
constexpr const char* kRoomLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The font for text the toolkit draws: the drawing font itself where it scales (an outline face,
// or no device ratio above 1), else the stand-in at the size whose letters take the room the raster
// face's take, the smaller of two as close, so that text laid out by either fits.
QFont ScreenFont(const QFont& font)
{
    if (qGuiApp->devicePixelRatio() == 1.0 || QFontDatabase::isScalable(QFontInfo(font).family()))
        return font;
    const QString letters = QString::fromLatin1(kRoomLetters);
    const int room = QFontMetrics(font).horizontalAdvance(letters);
    QFont standIn = font;
    standIn.setFamily(QString::fromLatin1(kOutlineStandIn));
    QFont best = standIn;
    int bestMiss = -1;
    for (int px = std::max(1, font.pixelSize() / 2); px <= font.pixelSize() * 3 / 2; ++px) {
        standIn.setPixelSize(px);
        const int miss = std::abs(QFontMetrics(standIn).horizontalAdvance(letters) - room);
        if (bestMiss < 0 || miss < bestMiss) {
            best = standIn;
            bestMiss = miss;
        }
    }
    return best;
}

QString FamilyFor(const char* face)
{
    for (const FaceMap& m : kFaces)
        if (qstricmp(face, m.face) == 0)
            return QString::fromLatin1(m.family);
    return QString::fromLatin1(kDefaultFamily);
}

quint16 BigEndian16(const QByteArray& table, int offset)
{
    return static_cast<quint16>((static_cast<quint8>(table[offset]) << 8) | static_cast<quint8>(table[offset + 1]));
}

// The design's ascent and descent per pixel of em: the font's Windows metrics (OS/2 usWinAscent and
// usWinDescent over the em square), as Windows sizes cells by them; the toolkit's metrics otherwise.
void DesignMetrics(const QFont& font, double* ra, double* rd)
{
    QFont probe = font;
    probe.setPixelSize(1000);
    const QRawFont raw = QRawFont::fromFont(probe);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    if (os2.size() >= 78 && head.size() >= 20) {
        const double upem = BigEndian16(head, 18);
        const double winAscent = BigEndian16(os2, 74), winDescent = BigEndian16(os2, 76);
        if (upem > 0 && winAscent + winDescent > 0) {
            *ra = winAscent / upem;
            *rd = winDescent / upem;
            return;
        }
    }
    const QFontMetricsF pm(probe);
    *ra = pm.ascent() / 1000.0;
    *rd = pm.descent() / 1000.0;
}

// Makes the toolkit font and the cell metrics the first time text needs them.
void Resolve(KpFont* f)
{
    if (f->resolved || !HaveGui())
        return;
    RegisterProgramFonts();
    const LOGFONT& lf = f->lf;
    QFont font(FamilyFor(lf.lfFaceName));
    font.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(QFont::NoAntialias | QFont::NoSubpixelAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    font.setWeight(static_cast<QFont::Weight>(lf.lfWeight > 0 ? std::clamp<int>(lf.lfWeight, 1, 1000) : 400));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    double ra = 0, rd = 0;
    DesignMetrics(font, &ra, &rd);
    int ppem;
    const RasterSize* raster = PickRasterSize(font.family(), lf.lfHeight);
    if (raster != nullptr) {
        font.setFamily(QString::fromLatin1(raster->drawFamily));
        ppem = raster->drawPixels;
        f->ascent = raster->ascent;
        f->descent = raster->cell - raster->ascent;
    } else if (lf.lfHeight > 0) {
        // The cell height (ascent + descent) is the asked height.
        ppem = std::max(1, static_cast<int>(std::lround(lf.lfHeight / (ra + rd))));
        f->ascent = static_cast<int>(std::lround(lf.lfHeight * ra / (ra + rd)));
        f->descent = lf.lfHeight - f->ascent;
    } else {
        ppem = lf.lfHeight < 0 ? static_cast<int>(-lf.lfHeight) : 16;
        if (lf.lfHeight == 0) {
            // Height 0 asks for the default size: a 16-pixel cell like the system font.
            ppem = std::max(1, static_cast<int>(std::lround(16 / (ra + rd))));
        }
        f->ascent = static_cast<int>(std::lround(ppem * ra));
        f->descent = static_cast<int>(std::lround(ppem * rd));
    }
    font.setPixelSize(ppem);
    f->internalLeading = raster != nullptr ? raster->internalLeading : std::max(0, f->ascent + f->descent - ppem);
    const QFontMetrics fm(font);
    f->aveCharWidth = fm.horizontalAdvance(QLatin1Char('x'));
    f->maxCharWidth = fm.maxWidth();
    f->font = font;
    f->screenFont = ScreenFont(font);
    f->resolved = true;
}

// Metrics without a toolkit: the font's asked height split 4:1, 8 pixels per character.
void ResolveFallback(KpFont* f)
{
    if (f->ascent + f->descent > 0)
        return;
    const int h = f->lf.lfHeight == 0 ? 16 : std::abs(static_cast<int>(f->lf.lfHeight));
    f->ascent = (h * 4 + 2) / 5;
    f->descent = h - f->ascent;
    f->aveCharWidth = h / 2;
    f->maxCharWidth = h;
}

// GDI draws a tab as a character of the font, never as a jump to a tab stop (only DrawText's
// DT_EXPANDTABS would, and no caller asks for it); the toolkit would jump, so a tab stands as a blank.
QString ToQ(LPCTSTR s, int n) { return QString::fromUtf8(s, n).replace(QLatin1Char('\t'), QLatin1Char(' ')); }

// The characters of numbers, angles and times, which neither join nor move one another with
// kerning off; letters are left to the shaper, as some faces join pairs of them (TM).
bool AddsUp(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == 0xB0 ||
           std::u16string_view(u" .,:;'\"+-()/%").find(c) != std::u16string_view::npos;
}

// The width of a text of such characters as the sum of their hinted (whole-pixel) advances, which
// is what the shaper gives it; -1 for any other text, and for dots in a row, which some faces
// join into an ellipsis.
int AddedWidth(KpFont* f, const QString& text)
{
    if (!std::all_of(text.cbegin(), text.cend(), [](QChar c) { return AddsUp(c.unicode()); }) ||
        text.contains(QLatin1String("..")))
        return -1;
    int width = 0;
    for (const QChar c : text) {
        int& advance = f->advances[c.unicode()];
        if (advance < 0)
            advance = f->metrics->horizontalAdvance(c);
        width += advance;
    }
    return width;
}

int TextWidth(KpFont* f, const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (!f->resolved)
        return static_cast<int>(text.size()) * f->aveCharWidth;
    if (!f->metrics)
        f->metrics = std::make_unique<QFontMetrics>(f->font);
    if (const int added = AddedWidth(f, text); added >= 0)
        return added;
    if (const auto it = f->widths.find(text); it != f->widths.end())
        return it->second;
    // Bounded: a font measuring ever new texts (a ticking clock) starts its list afresh.
    constexpr size_t kKeptWidths = 256;
    if (f->widths.size() >= kKeptWidths)
        f->widths.clear();
    const int width = f->metrics->horizontalAdvance(text);
    f->widths.emplace(text, width);
    return width;
}

int CellHeight(const KpFont* f) { return f->ascent + f->descent; }

// One line of text with its top-left corner at the device point (x, y), the cell filled with the
// background colour in the opaque mode; underlineAt marks one character (-1: none).
void DrawLine(KpDeviceContext* dc, KpFont* f, int x, int y, const QString& text, const QRect& clipExtra,
              int underlineAt, int knownWidth = -1)
{
    if (!dc->target || text.isEmpty())
        return;
    QRect clip = dc->Clip();
    if (!clipExtra.isNull())
        clip &= clipExtra;
    if (clip.isEmpty())
        return;
    if (dc->bitmap && dc->bitmap->dib)
        dc->bitmap->drawn = true;
    const int w = knownWidth >= 0 ? knownWidth : TextWidth(f, text);
    if (dc->st.bkMode == OPAQUE) {
        const QRect cell(x, y, w, CellHeight(f));
        const QRect saved = dc->st.userClip;
        const bool had = dc->st.hasUserClip;
        dc->st.userClip = had ? (saved & clip) : clip;
        dc->st.hasUserClip = true;
        kpgdi::FillRectPixel(dc, cell, kpgdi::DevicePixel(dc, dc->st.bkColor), R2_COPYPEN);
        dc->st.userClip = saved;
        dc->st.hasUserClip = had;
    }
    if (!f->resolved)
        return;
    // On pixels that show enlarged the line is noted, with the pixels it covers before and after,
    // to be drawn again at the screen's resolution.
    CScaledText* scaled = dc->kind == KpDcKind::Window && dc->surface ? dc->surface->GetScaledText() : nullptr;
    std::unique_ptr<KpTextRun> run;
    if (scaled != nullptr) {
        run = std::make_unique<KpTextRun>();
        run->cell = QRect(x, y, w, CellHeight(f)) & clip;
        run->before = dc->target->copy(run->cell.translated(-dc->origin));
    }
    const std::uint32_t px = kpgdi::DevicePixel(dc, dc->st.textColor);
    QRect underline;
    if (underlineAt >= 0 && underlineAt < text.size())
        underline = QRect(x + TextWidth(f, text.left(underlineAt)), y + f->ascent + 1,
                          TextWidth(f, text.mid(underlineAt, 1)), 1);
    {
        QPainter p(dc->target);
        p.translate(-dc->origin); // device pixels from here on
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setClipRect(clip);
        p.setFont(f->font);
        p.setPen(QColor::fromRgb(px));
        p.drawText(QPoint(x, y + f->ascent), text);
    }
    if (!underline.isEmpty())
        kpgdi::FillRectPixel(dc, underline & clip, px, R2_COPYPEN);
    if (run == nullptr || run->cell.isEmpty())
        return;
    run->after = dc->target->copy(run->cell.translated(-dc->origin));
    run->at = QPoint(x, y);
    run->text = text;
    run->font = f->font;
    run->screenFont = f->screenFont;
    run->ascent = f->ascent;
    run->color = QColor::fromRgb(px);
    run->underline = underline;
    scaled->Add(std::move(run));
}

// Removes mnemonic marks: "&&" is one "&", "&x" is x underlined (the last such x counts).
QString StripPrefix(const QString& s, int* underlineAt)
{
    QString out;
    *underlineAt = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
            if (s[i] != QLatin1Char('&'))
                *underlineAt = static_cast<int>(out.size());
        }
        out += s[i];
    }
    return out;
}

// Word-wrapped lines of a paragraph: breaks at blanks; a word wider than the width keeps a line of
// its own.
void Wrap(KpFont* f, const QString& para, int width, std::vector<QString>& lines)
{
    const QStringList words = para.split(QLatin1Char(' '));
    QString line;
    bool first = true;
    for (const QString& word : words) {
        const QString candidate = first ? word : line + QLatin1Char(' ') + word;
        if (!first && TextWidth(f, candidate) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        first = false;
    }
    lines.push_back(line);
}

QString Ellipsize(KpFont* f, const QString& text, int width)
{
    if (TextWidth(f, text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    for (qsizetype n = text.size() - 1; n >= 0; --n) {
        const QString t = text.left(n) + dots;
        if (TextWidth(f, t) <= width)
            return t;
    }
    return dots;
}

} // namespace

// A font freed after the application object is gone (a static object's, at exit) must not reach
// the toolkit's font cache, which has gone with it: its toolkit font is let go without a release.
KpFont::~KpFont()
{
    if (resolved && !QCoreApplication::instance()) {
        QFont* abandoned = new QFont(std::move(font));
        QFont* abandonedScreen = new QFont(std::move(screenFont));
        auto* abandonedMetrics = metrics.release();
#if defined(__SANITIZE_ADDRESS__)
        // Let go on purpose, once per font at exit: not a leak to report.
        __lsan_ignore_object(abandoned);
        __lsan_ignore_object(abandonedScreen);
        if (abandonedMetrics)
            __lsan_ignore_object(abandonedMetrics);
#else
        (void)abandoned;
        (void)abandonedScreen;
        (void)abandonedMetrics;
#endif
    }
}

BOOL RegisterProgramFonts()
{
    static int state = 0; // 0 not yet, 1 all found, 2 some missing
    if (state != 0)
        return state == 1;
    if (!HaveGui())
        return FALSE;
    state = 1;
    for (const char* file : kFontFiles)
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            state = 2;
    return state == 1;
}

namespace kpgdi {

KpFont* MakeFont(const LOGFONT& lf)
{
    auto* f = new KpFont();
    f->lf = lf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return f;
}

void ResolveFont(KpFont* f)
{
    Resolve(f);
    ResolveFallback(f);
}

KpFont* CurrentFont(KpDeviceContext* dc)
{
    ResolveFont(dc->st.font);
    return dc->st.font;
}

} // namespace kpgdi

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    if (!m_hDC || !lpszString || nCount < 0)
        return FALSE;
    KpDeviceContext* dc = m_hDC;
    KpFont* f = kpgdi::CurrentFont(dc);
    const QString text = ToQ(lpszString, nCount);
    const UINT align = dc->st.textAlign;
    POINT p = (align & TA_UPDATECP) ? dc->st.curPos : POINT{x, y};
    POINT d = kpgdi::ToDevice(dc, p.x, p.y);
    const int w = TextWidth(f, text);
    if ((align & TA_CENTER) == TA_CENTER)
        d.x -= w / 2;
    else if (align & TA_RIGHT)
        d.x -= w;
    if ((align & TA_BASELINE) == TA_BASELINE)
        d.y -= f->ascent;
    else if (align & TA_BOTTOM)
        d.y -= CellHeight(f);
    DrawLine(dc, f, d.x, d.y, text, QRect(), -1, w);
    if (align & TA_UPDATECP) {
        dc->st.curPos.x += w;
        if (m_hAttribDC && m_hAttribDC != dc)
            m_hAttribDC->st.curPos = dc->st.curPos;
    }
    return TRUE;
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    HDC dc = Attr();
    if (!dc || !lpszString || nCount < 0)
        return CSize();
    KpFont* f = kpgdi::CurrentFont(dc);
    return CSize(TextWidth(f, ToQ(lpszString, nCount)), CellHeight(f));
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const
{
    HDC dc = Attr();
    if (!dc || !tm)
        return FALSE;
    KpFont* f = kpgdi::CurrentFont(dc);
    *tm = TEXTMETRIC{};
    tm->tmHeight = CellHeight(f);
    tm->tmAscent = f->ascent;
    tm->tmDescent = f->descent;
    tm->tmInternalLeading = f->internalLeading;
    tm->tmAveCharWidth = f->aveCharWidth;
    tm->tmMaxCharWidth = f->maxCharWidth;
    tm->tmWeight = f->lf.lfWeight ? f->lf.lfWeight : FW_NORMAL;
    tm->tmItalic = f->lf.lfItalic;
    tm->tmUnderlined = f->lf.lfUnderline;
    tm->tmStruckOut = f->lf.lfStrikeOut;
    tm->tmCharSet = f->lf.lfCharSet;
    return TRUE;
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (!m_hDC || !lpszString || !lpRect)
        return 0;
    KpDeviceContext* dc = m_hDC;
    KpFont* f = kpgdi::CurrentFont(dc);
    if (nCount < 0)
        nCount = static_cast<int>(std::strlen(lpszString));
    QString text = ToQ(lpszString, nCount);
    text.remove(QLatin1Char('\r'));
    int underlineAt = -1;
    if (!(nFormat & DT_NOPREFIX))
        text = StripPrefix(text, &underlineAt);
    const int lineHeight = CellHeight(f);
    const CRect r(*lpRect);
    std::vector<QString> lines;
    if (nFormat & DT_SINGLELINE) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.push_back(text);
    } else {
        for (const QString& para : text.split(QLatin1Char('\n'))) {
            if (nFormat & DT_WORDBREAK)
                Wrap(f, para, r.Width(), lines);
            else
                lines.push_back(para);
        }
    }
    if ((nFormat & DT_END_ELLIPSIS) && !(nFormat & DT_CALCRECT))
        for (QString& line : lines)
            line = Ellipsize(f, line, r.Width());
    int maxWidth = 0;
    for (const QString& line : lines)
        maxWidth = std::max(maxWidth, TextWidth(f, line));
    const int total = lineHeight * static_cast<int>(lines.size());
    if (nFormat & DT_CALCRECT) {
        lpRect->right = lpRect->left + maxWidth;
        lpRect->bottom = lpRect->top + total;
        return total;
    }
    int y = r.top;
    if (nFormat & DT_SINGLELINE) {
        if (nFormat & DT_VCENTER)
            y = r.top + (r.Height() - lineHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            y = r.bottom - lineHeight;
    }
    QRect clip;
    if (!(nFormat & DT_NOCLIP)) {
        const POINT a = kpgdi::ToDevice(dc, r.left, r.top), b = kpgdi::ToDevice(dc, r.right, r.bottom);
        clip = QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1));
        if (clip.isEmpty())
            return total;
    }
    const int startY = y;
    int charsBefore = 0;
    for (const QString& line : lines) {
        const int w = TextWidth(f, line);
        int x = r.left;
        if (nFormat & DT_CENTER)
            x = r.left + (r.Width() - w) / 2;
        else if (nFormat & DT_RIGHT)
            x = r.right - w;
        const POINT d = kpgdi::ToDevice(dc, x, y);
        const int u = underlineAt - charsBefore;
        DrawLine(dc, f, d.x, d.y, line, clip, u >= 0 && u < line.size() ? u : -1, w);
        charsBefore += static_cast<int>(line.size()) + 1;
        y += lineHeight;
    }
    return (nFormat & (DT_VCENTER | DT_BOTTOM)) && (nFormat & DT_SINGLELINE) ? startY - r.top + total : total;
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf{};
    const int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    lf.lfHeight = -static_cast<LONG>(std::lround(nPointSize * dpi / 720.0));
    lf.lfWeight = FW_NORMAL;
    if (lpszFaceName)
        std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}
