// Draws the program's icon: a night-sky disc with a horizon, stars and a ringed planet. Writes
// the 48-pixel PNG as icon 128 into a C++ source and the 16, 32, 48 and 256-pixel PNGs for the
// desktop into a folder. Called as gen_program_icon OUT_FILE.cpp PNG_DIR; the same input always
// gives the same output (a fixed seed, no clock).
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

namespace {

// Drawn on a 256-unit square, scaled to the size asked for, so small sizes stay crisp.
QImage Icon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    // The sky disc: deep blue at the zenith, lighter toward the horizon.
    const QRectF disc(8, 8, 240, 240);
    QRadialGradient sky(QPointF(128, 96), 150);
    sky.setColorAt(0.0, QColor(26, 40, 110));
    sky.setColorAt(0.7, QColor(14, 22, 70));
    sky.setColorAt(1.0, QColor(6, 10, 36));
    p.setPen(QPen(QColor(200, 210, 240), 6));
    p.setBrush(sky);
    p.drawEllipse(disc);

    QPainterPath clip;
    clip.addEllipse(disc.adjusted(3, 3, -3, -3));
    p.setClipPath(clip);

    // Stars, fewer and larger at small sizes so that some survive.
    std::mt19937 rng(128);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const int nStars = size <= 32 ? 6 : 40;
    const double dMin = size <= 32 ? 7.0 : 2.0;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < nStars; ++i) {
        const double x = 20 + u(rng) * 216;
        const double y = 20 + u(rng) * 140;
        const double r = dMin + u(rng) * 3.0;
        p.setBrush(QColor(255, 255, 235 - static_cast<int>(u(rng) * 60)));
        p.drawEllipse(QPointF(x, y), r, r);
    }

    // The planet with its ring, the back half of the ring behind the ball.
    const QPointF centre(150, 112);
    const auto ring = [&](int startDeg) {
        p.save();
        p.translate(centre);
        p.rotate(-18);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(230, 200, 140), 9, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(-78, -20, 156, 40), startDeg * 16, 180 * 16);
        p.restore();
    };
    ring(0);
    QRadialGradient ball(centre + QPointF(-14, -16), 60);
    ball.setColorAt(0.0, QColor(255, 236, 170));
    ball.setColorAt(0.6, QColor(226, 170, 80));
    ball.setColorAt(1.0, QColor(150, 96, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(ball);
    p.drawEllipse(centre, 44, 44);
    ring(180);

    // The horizon: a dark landscape across the lower part of the disc.
    QPainterPath land;
    land.moveTo(0, 190);
    land.cubicTo(60, 170, 110, 200, 160, 182);
    land.cubicTo(200, 170, 230, 178, 256, 172);
    land.lineTo(256, 256);
    land.lineTo(0, 256);
    land.closeSubpath();
    QLinearGradient ground(0, 170, 0, 256);
    ground.setColorAt(0.0, QColor(22, 60, 40));
    ground.setColorAt(1.0, QColor(6, 20, 12));
    p.setBrush(ground);
    p.drawPath(land);
    p.end();
    return img;
}

QByteArray Png(const QImage& img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_program_icon OUT_FILE.cpp PNG_DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    for (int size : {16, 32, 48, 256}) {
        if (!Icon(size).save(dir.filePath(QString("kovraplanetarium-%1.png").arg(size)), "PNG"))
            return 1;
    }
    // The window icon stays small: a 256-pixel image does not fit in one X request without the
    // big-requests extension, and the window manager shows it at title-bar size anyway.
    const QByteArray png = Png(Icon(48));
    std::ofstream out(argv[1], std::ios::binary);
    out << "// Made by tools/icon/gen_program_icon.cpp at build time; do not edit.\n"
           "#include \"res/ProgramIcon.h\"\n\n#include \"platform/gdi/GdiIcons.h\"\n#include \"res/ResourceIds.h\"\n\n"
           "namespace {\n\nconst unsigned char kIconPng["
        << png.size() << "] = {\n";
    char buf[8];
    for (int i = 0; i < png.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%u,", static_cast<unsigned char>(png[i]));
        out << buf;
        if (i % 40 == 39)
            out << '\n';
    }
    out << "};\n\n} // namespace\n\nvoid KpRegisterProgramIcon()\n{\n"
           "    RegisterIconResource(IDR_MAINFRAME, kIconPng, sizeof kIconPng);\n}\n";
    return out ? 0 : 1;
}
