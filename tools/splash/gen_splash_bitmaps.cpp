// Draws the two intro pictures, bitmaps 174 (1100 x 700) and 175 (790 x 503): the Sun and the
// planets on a black starry sky with the program's title, version and credits, as 16-bit BMP
// bytes in a C++ source. Called as gen_splash_bitmaps OUT_FILE.cpp; the same input always gives the
// same output (a fixed seed, no clock). A second argument names a folder for PNG previews.
#include <QGuiApplication>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kDesignWidth = 1100.0;

void Star(QPainter& p, double x, double y, double r, QColor c)
{
    QRadialGradient glow(QPointF(x, y), r * 2.5);
    QColor core = c;
    QColor edge = c;
    edge.setAlpha(0);
    glow.setColorAt(0.0, core);
    glow.setColorAt(0.35, QColor(c.red(), c.green(), c.blue(), c.alpha() / 3));
    glow.setColorAt(1.0, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(x, y), r * 2.5, r * 2.5);
}

// How far from the picture's border its haze and stars have faded out: the intro draws the picture
// on black, where anything the border cuts shows as a hard edge.
constexpr double kHazeFade = 90.0;  // design pixels over which the haze fades to nothing
constexpr double kStarMargin = 8.0; // pixels kept dark between a star's glow and the border

// Scales every pixel of a layer by how far it lies inside the border: nothing at the border,
// all of it from `fade` pixels in, with a smooth step between.
void FadeTowardsTheBorder(QImage& layer, double fade)
{
    const int w = layer.width();
    const int h = layer.height();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int inside = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            const double t = std::min(1.0, inside / fade);
            const double f = t * t * (3 - 2 * t);
            const QRgb c = row[x];
            auto scaled = [f](int v) { return static_cast<int>(v * f + 0.5); };
            row[x] = qRgba(scaled(qRed(c)), scaled(qGreen(c)), scaled(qBlue(c)), scaled(qAlpha(c)));
        }
    }
}

void StarField(QPainter& p, int w, int h, double s)
{
    std::mt19937 rng(1760);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // A faint band of the Milky Way from lower left to upper right, on a layer of its own that
    // fades out towards the border.
    QImage haze(w, h, QImage::Format_ARGB32_Premultiplied);
    haze.fill(Qt::transparent);
    {
        QPainter hp(&haze);
        hp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 40; ++i) {
            const double t = u(rng);
            const double x = t * w;
            const double y = h * (0.95 - 0.75 * t) + (u(rng) - 0.5) * 90 * s;
            QRadialGradient g(QPointF(x, y), 120 * s);
            g.setColorAt(0.0, QColor(70, 70, 110, 22));
            g.setColorAt(1.0, QColor(0, 0, 0, 0));
            hp.setPen(Qt::NoPen);
            hp.setBrush(g);
            hp.drawEllipse(QPointF(x, y), 120 * s, 120 * s);
        }
    }
    FadeTowardsTheBorder(haze, kHazeFade * s);
    p.drawImage(0, 0, haze);
    const QColor tints[] = {QColor(255, 255, 255), QColor(190, 200, 255), QColor(255, 240, 200), QColor(255, 210, 160),
                            QColor(220, 230, 255)};
    for (int i = 0; i < 2600; ++i) {
        double x = u(rng) * w;
        double y = u(rng) * h;
        if (i % 2 == 0) { // half of the stars crowd towards the band
            const double t = x / w;
            y = h * (0.95 - 0.75 * t) + (u(rng) - 0.5) * 160 * s;
        }
        const double m = u(rng);
        const double r = (m > 0.995 ? 1.8 : m > 0.97 ? 1.1 : 0.55) * s;
        QColor c = tints[i % 5];
        c.setAlpha(static_cast<int>(90 + 165 * u(rng)));
        // A star whose glow the border would cut is left out rather than shown in part.
        const double reach = r * 2.5 + kStarMargin;
        if (x < reach || y < reach || x > w - reach || y > h - reach)
            continue;
        Star(p, x, y, r, c);
    }
}

void Sun(QPainter& p, double x, double y, double r)
{
    QRadialGradient corona(QPointF(x, y), r * 2.2);
    corona.setColorAt(0.0, QColor(255, 250, 210));
    corona.setColorAt(0.42, QColor(255, 210, 80));
    corona.setColorAt(0.46, QColor(255, 170, 40, 180));
    corona.setColorAt(0.7, QColor(255, 110, 20, 60));
    corona.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(corona);
    p.drawEllipse(QPointF(x, y), r * 2.2, r * 2.2);
}

// A planet lit from the Sun at the left: a shaded disc, bands or a ring where they belong.
void Planet(QPainter& p, double x, double y, double r, QColor c, int kind)
{
    if (kind == 2) { // ring behind
        p.setPen(QPen(QColor(210, 190, 140, 150), r * 0.18));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(x - r * 2.1, y - r * 0.6, r * 4.2, r * 1.2), 0, 180 * 16);
    }
    QRadialGradient g(QPointF(x - r * 0.45, y - r * 0.2), r * 1.6);
    g.setColorAt(0.0, c.lighter(140));
    g.setColorAt(0.55, c);
    g.setColorAt(1.0, QColor(8, 8, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(x, y), r, r);
    if (kind == 1) { // bands
        p.save();
        QPainterPath clip;
        clip.addEllipse(QPointF(x, y), r, r);
        p.setClipPath(clip);
        for (int i = -3; i <= 3; ++i) {
            p.setBrush(QColor(120, 70, 40, i % 2 == 0 ? 70 : 35));
            p.drawRect(QRectF(x - r, y + i * r * 0.26 - r * 0.06, 2 * r, r * 0.12));
        }
        p.restore();
    }
    if (kind == 2) { // ring in front
        p.setPen(QPen(QColor(225, 205, 150, 200), r * 0.18));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(x - r * 2.1, y - r * 0.6, r * 4.2, r * 1.2), 180 * 16, 180 * 16);
    }
}

QImage Picture(int w, int h)
{
    const double s = w / kDesignWidth;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    StarField(p, w, h, s);

    // The Sun stands far enough inside that its glow fades out before any edge: the intro draws
    // the picture on black, where a glow cut by the picture's border shows as a hard edge.
    Sun(p, 140 * s, 440 * s, 60 * s);
    struct Body {
        double x, y, r;
        QColor colour;
        int kind;
    };
    const Body bodies[] = {
        {245, 440, 6, QColor(170, 160, 150), 0},  {320, 410, 11, QColor(235, 215, 160), 0},
        {410, 380, 12, QColor(70, 120, 210), 0},  {490, 352, 8, QColor(200, 90, 50), 0},
        {620, 318, 34, QColor(215, 175, 130), 1}, {780, 282, 27, QColor(220, 200, 140), 2},
        {905, 258, 16, QColor(150, 210, 215), 0}, {1005, 238, 15, QColor(80, 110, 220), 0},
    };
    for (const Body& b : bodies)
        Planet(p, b.x * s, b.y * s, b.r * s, b.colour, b.kind);
    // The Earth's Moon beside it.
    Planet(p, 432 * s, 368 * s, 3.2 * s, QColor(200, 200, 200), 0);

    QFont title("Liberation Serif");
    title.setPixelSize(static_cast<int>(78 * s));
    title.setBold(true);
    title.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(title);
    QLinearGradient gold(0, 70 * s, 0, 160 * s);
    gold.setColorAt(0.0, QColor(255, 248, 220));
    gold.setColorAt(1.0, QColor(230, 180, 80));
    const QRectF titleBox(0, 80 * s, w, 100 * s);
    p.setPen(QPen(QBrush(gold), 1));
    p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignVCenter, "Kovra Planetarium");

    QFont sub("Liberation Sans");
    sub.setPixelSize(static_cast<int>(22 * s));
    sub.setLetterSpacing(QFont::PercentageSpacing, 130);
    p.setFont(sub);
    p.setPen(QColor(170, 190, 235));
    p.drawText(QRectF(0, 178 * s, w, 34 * s), Qt::AlignHCenter | Qt::AlignVCenter, "VERSION 2.60");

    QFont credits("Liberation Sans");
    credits.setPixelSize(static_cast<int>(15 * s));
    p.setFont(credits);
    p.setPen(QColor(175, 175, 190));
    const char* lines[] = {
        "Program and design: Kovra Software",
        "Positions after the methods of Astronomical Algorithms  -  Stars from the Yale Bright Star Catalogue and "
        "Hipparcos",
        "Copyright (c) Kovra Software. All rights reserved.",
    };
    double y = 598 * s;
    for (const char* line : lines) {
        p.drawText(QRectF(0, y, w, 22 * s), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += 24 * s;
    }
    p.end();
    return img;
}

void Put16(std::vector<unsigned char>& b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void Put32(std::vector<unsigned char>& b, unsigned v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A bottom-up 16-bit BI_RGB bitmap file: 5 bits per channel, rows padded to 4 bytes.
std::vector<unsigned char> Bmp16(const QImage& img)
{
    const int w = img.width();
    const int h = img.height();
    const int stride = (w * 2 + 3) / 4 * 4;
    const unsigned pixels = static_cast<unsigned>(stride * h);
    std::vector<unsigned char> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, 14 + 40 + pixels);
    Put32(b, 0);
    Put32(b, 14 + 40);
    Put32(b, 40);
    Put32(b, static_cast<unsigned>(w));
    Put32(b, static_cast<unsigned>(h));
    Put16(b, 1);
    Put16(b, 16);
    Put32(b, 0); // BI_RGB
    Put32(b, pixels);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const unsigned v = (static_cast<unsigned>(qRed(row[x]) >> 3) << 10) |
                               (static_cast<unsigned>(qGreen(row[x]) >> 3) << 5) | (qBlue(row[x]) >> 3);
            Put16(b, v);
        }
        for (int pad = w * 2; pad < stride; ++pad)
            b.push_back(0);
    }
    return b;
}

void WriteArray(std::ofstream& out, const char* name, const std::vector<unsigned char>& data)
{
    out << "const unsigned char " << name << "[" << data.size() << "] = {\n";
    char buf[8];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%u,", data[i]);
        out << buf;
        if (i % 40 == 39)
            out << '\n';
    }
    out << "};\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: gen_splash_bitmaps OUT_FILE.cpp [PREVIEW_DIR]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QImage largeImage = Picture(1100, 700);
    const QImage smallImage = Picture(790, 503);
    if (argc == 3) {
        largeImage.save(QString::fromLocal8Bit(argv[2]) + "/splash174.png");
        smallImage.save(QString::fromLocal8Bit(argv[2]) + "/splash175.png");
    }
    const std::vector<unsigned char> large = Bmp16(largeImage);
    const std::vector<unsigned char> small = Bmp16(smallImage);
    std::ofstream out(argv[1], std::ios::binary);
    out << "// Made by tools/splash/gen_splash_bitmaps.cpp at build time; do not edit.\n"
           "#include \"res/SplashBitmaps.h\"\n\n#include \"platform/gdi/CBitmap.h\"\n\nnamespace {\n\n";
    WriteArray(out, "kSplashLarge", large);
    WriteArray(out, "kSplashSmall", small);
    out << "} // namespace\n\nvoid KpRegisterSplashBitmaps()\n{\n"
           "    RegisterBitmapResource(174, kSplashLarge, sizeof kSplashLarge);\n"
           "    RegisterBitmapResource(175, kSplashSmall, sizeof kSplashSmall);\n}\n";
    return out ? 0 : 1;
}
