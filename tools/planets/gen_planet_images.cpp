// Draws the eight body pictures of the planet information dialog and writes them back to back as
// "image.dat": each a complete JPEG of exactly its table size, padded with a comment segment right
// after the start-of-image marker.
//
// usage: kp_gen_planet_images <output image.dat>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The figures are sized to stay inside this: the largest disc radius is 95 against a half height
// of 102.5, and Saturn's ring reaches 140 of the 150 pixels on either side.
constexpr int kWidth = 300;
constexpr int kHeight = 205;

// One row of the table in main: offset is where the picture's bytes begin in the output and also
// seeds its random generator, and size is the exact length its JPEG must be brought to.
struct Picture {
    const char* name;
    int offset;
    int size;
    std::function<void(QPainter&, QRandomGenerator&)> draw;
};

const QPointF kCentre(kWidth / 2.0, kHeight / 2.0);

// A disc darkening toward its limb from the given centre colour.
void LimbDarkenedDisc(QPainter& p, double r, QColor centre, QColor limb, QPointF c = kCentre)
{
    // Gradient and ellipse share centre and radius, so the limb colour lands on the rim. The pen
    // stays off after the return, which Neptune relies on for its dark spot.
    QRadialGradient g(c, r);
    g.setColorAt(0.0, centre);
    g.setColorAt(0.75, centre.darker(115));
    g.setColorAt(1.0, limb);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// Cloud bands across a disc, clipped to it, then shaded toward the limb.
void BandedDisc(QPainter& p, double r, const std::vector<QColor>& bands, QRandomGenerator& rng)
{
    QPainterPath disc;
    disc.addEllipse(kCentre, r, r);
    p.save();
    p.setClipPath(disc);
    // The bands split the diameter evenly: five bands on a radius of 90 are 36 pixels high each.
    const double h = 2 * r / static_cast<double>(bands.size());
    for (size_t i = 0; i < bands.size(); ++i) {
        const double y = kCentre.y() - r + h * static_cast<double>(i);
        // The extra pixel of height overlaps the next band, which is painted over it, so
        // antialiasing leaves no gap between them.
        p.fillRect(QRectF(kCentre.x() - r, y, 2 * r, h + 1), bands[i]);
        for (int k = 0; k < 40; ++k) { // turbulence along the band edges
            const double x = kCentre.x() - r + rng.bounded(2 * r);
            p.setPen(Qt::NoPen);
            // The flecks take the next band's colour and sit on the shared edge. The next band
            // then covers their lower halves, so they show as bumps reaching up into this one. The
            // last band wraps round to the first colour.
            p.setBrush(bands[(i + 1) % bands.size()]);
            p.drawEllipse(QPointF(x, y + h), 1 + rng.bounded(5.0), 0.5 + rng.bounded(2.0));
        }
    }
    QRadialGradient shade(kCentre, r);
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.7, QColor(0, 0, 0, 30));
    shade.setColorAt(1.0, QColor(0, 0, 0, 170));
    p.setBrush(shade);
    p.drawEllipse(kCentre, r, r);
    // This also brings back the caller's pen and brush, so a caller that draws more has to set its
    // own.
    p.restore();
}

void Spots(QPainter& p, double r, int count, QColor colour, double maxSize, QRandomGenerator& rng)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int i = 0; i < count; ++i) {
        // The square root spreads the spots evenly over the area; without it they would crowd at
        // the centre. A draw of 0.25 gives half the reach. Centres stay within 85% of the radius,
        // because nothing here clips a spot to the disc.
        const double a = rng.bounded(2 * M_PI), d = std::sqrt(rng.bounded(1.0)) * r * 0.85;
        p.drawEllipse(kCentre + QPointF(d * std::cos(a), d * std::sin(a)), 1 + rng.bounded(maxSize),
                      1 + rng.bounded(maxSize));
    }
}

void Sun(QPainter& p, QRandomGenerator& rng)
{
    LimbDarkenedDisc(p, 95, QColor(255, 244, 200), QColor(200, 90, 20));
    Spots(p, 95, 7, QColor(90, 50, 20), 4, rng);
}

void Mercury(QPainter& p, QRandomGenerator& rng)
{
    LimbDarkenedDisc(p, 80, QColor(170, 165, 160), QColor(60, 58, 55));
    Spots(p, 80, 60, QColor(120, 115, 110), 6, rng);
}

void Venus(QPainter& p, QRandomGenerator& rng)
{
    BandedDisc(p, 90,
               {QColor(240, 228, 190), QColor(232, 218, 175), QColor(245, 235, 205), QColor(228, 212, 168),
                QColor(240, 228, 190)},
               rng);
}

void Mars(QPainter& p, QRandomGenerator& rng)
{
    LimbDarkenedDisc(p, 85, QColor(215, 110, 60), QColor(90, 35, 15));
    Spots(p, 85, 25, QColor(140, 60, 35), 12, rng);
    // Spots has left the pen off, so the cap gets no outline. Its centre is 78 up and its half
    // height 7, which together make the disc's radius of 85, so it just touches the limb.
    p.setBrush(QColor(245, 245, 250));
    p.drawEllipse(kCentre + QPointF(0, -78), 22, 7); // polar cap
}

void Jupiter(QPainter& p, QRandomGenerator& rng)
{
    BandedDisc(p, 95,
               {QColor(200, 180, 150), QColor(230, 215, 190), QColor(170, 130, 95), QColor(235, 222, 200),
                QColor(160, 115, 80), QColor(230, 215, 190), QColor(185, 150, 115), QColor(215, 200, 175)},
               rng);
    // BandedDisc restored the painter's earlier pen, so it must be switched off again or the spot
    // would be outlined.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 90, 60));
    p.drawEllipse(kCentre + QPointF(30, 25), 16, 9); // the great red spot
}

void Saturn(QPainter& p, QRandomGenerator& rng)
{
    const QRectF outer(kCentre.x() - 140, kCentre.y() - 38, 280, 76);
    const QRectF inner(kCentre.x() - 95, kCentre.y() - 24, 190, 48);
    // Two nested ellipses in one path fill by the odd-even rule, a QPainterPath's default, so the
    // inner one becomes a hole.
    QPainterPath ring;
    ring.addEllipse(outer);
    ring.addEllipse(inner);
    const QRectF division(kCentre.x() - 120, kCentre.y() - 32, 240, 64); // the Cassini division
    auto drawDivision = [&] {
        p.setPen(QPen(QColor(120, 100, 70), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(division);
    };
    // The far half of the ring, division included, goes behind the globe, which hides it there.
    p.fillPath(ring, QColor(210, 190, 140));
    drawDivision();
    BandedDisc(p, 65,
               {QColor(225, 205, 150), QColor(235, 220, 175), QColor(210, 185, 130), QColor(232, 215, 168),
                QColor(220, 198, 145)},
               rng);
    // The near half passes in front of it. A clip, not a path intersection, which would leave a
    // seam along the cut.
    p.save();
    // Only the top edge of this clip matters: it starts at the globe's centre line and reaches
    // well below the ring. The ring and division are then drawn whole again, and just their lower
    // halves show.
    p.setClipRect(QRectF(outer.left(), kCentre.y(), outer.width(), outer.height()));
    p.fillPath(ring, QColor(215, 195, 148));
    drawDivision();
    p.restore();
}

void Uranus(QPainter& p, QRandomGenerator& rng)
{
    LimbDarkenedDisc(p, 80, QColor(190, 235, 240), QColor(60, 120, 140));
    Spots(p, 80, 4, QColor(175, 225, 232), 10, rng);
}

void Neptune(QPainter& p, QRandomGenerator& rng)
{
    LimbDarkenedDisc(p, 80, QColor(90, 130, 230), QColor(20, 35, 110));
    p.setBrush(QColor(35, 55, 140));
    p.drawEllipse(kCentre + QPointF(-25, 15), 14, 8); // the dark spot
    Spots(p, 80, 5, QColor(200, 215, 250), 3, rng);
}

QByteArray Encode(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // An empty array marks a failed encoding, which FitJpeg skips.
    return writer.write(image) ? bytes : QByteArray();
}

// The best quality whose JPEG leaves room for a comment segment, padded to exactly `size` bytes.
QByteArray FitJpeg(const QImage& image, int size)
{
    // Quality falls in steps of 5 until the padding can be expressed. The segment needs at least 4
    // bytes, two for the marker and two for the length, and its 16-bit length allows at most 65535
    // + 2 = 65537. Even an exact fit, with no padding, is passed over for a lower quality.
    for (int quality = 95; quality >= 5; quality -= 5) {
        const QByteArray jpeg = Encode(image, quality);
        const int pad = size - static_cast<int>(jpeg.size());
        if (jpeg.isEmpty() || pad < 4 || pad > 65537)
            continue;
        // For example, a 23000-byte JPEG and a size of 23846 give pad 846 and length 844, stored
        // high byte first as 03 4C, then 842 spaces. With the 2-byte start marker and the
        // remaining 22998 bytes the total is 23846.
        const int length = pad - 2; // the length field counts itself
        QByteArray out = jpeg.left(2);
        out.append(static_cast<char>(0xFF)).append(static_cast<char>(0xFE));
        out.append(static_cast<char>((length >> 8) & 0xFF)).append(static_cast<char>(length & 0xFF));
        out.append(QByteArray(pad - 4, ' '));
        out.append(jpeg.mid(2));
        return out;
    }
    // No quality fitted; main notices because the empty result differs from the table size.
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <image.dat>\n", argv[0]);
        return 2;
    }
    // Each offset is the sum of the sizes before it, so changing one size means changing all later
    // offsets and the total checked below.
    const Picture pictures[] = {
        {"Sun", 0, 23846, Sun},
        {"Mercury", 23846, 21135, Mercury},
        {"Venus", 44981, 38738, Venus},
        {"Mars", 83719, 27236, Mars},
        {"Jupiter", 110955, 25965, Jupiter},
        {"Saturn", 136920, 19901, Saturn},
        {"Uranus", 156821, 20972, Uranus},
        {"Neptune", 177793, 21012, Neptune},
    };
    QByteArray file;
    for (const Picture& pic : pictures) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The seed follows the offset, so each picture has its own sequence, and moving an offset
        // also redraws that picture's random details.
        QRandomGenerator rng(static_cast<quint32>(pic.offset + 1)); // the same pictures on every build
        pic.draw(painter, rng);
        painter.end();
        if (file.size() != pic.offset) {
            std::fprintf(stderr, "%s: offset %d, expected %d\n", pic.name, static_cast<int>(file.size()), pic.offset);
            return 1;
        }
        const QByteArray jpeg = FitJpeg(image, pic.size);
        if (jpeg.size() != pic.size) {
            std::fprintf(stderr, "%s: cannot fit %d bytes\n", pic.name, pic.size);
            return 1;
        }
        file.append(jpeg);
    }
    // This catches a wrong size in the last row, which has no following offset to expose it:
    // 177793 + 21012 = 198805.
    if (file.size() != 198805) {
        std::fprintf(stderr, "image.dat: %d bytes, expected 198805\n", static_cast<int>(file.size()));
        return 1;
    }
    // The output is opened only once all the pictures have fitted, so an earlier failure leaves an
    // existing file untouched.
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
