// Draws bitmap 150, the background picture of the navigation and demo panes (a 352 x 575 nebula
// in 24 bits per pixel), into a C++ source that registers it, so the program does not compute it at
// every start.
// Usage: gen_form_background OUT_FILE.cpp

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kWidth = 352;
constexpr int kHeight = 575;

// Glowing clouds: centre, radius and colour.
struct Cloud {
    double x, y, r;
    double red, green, blue;
};
constexpr Cloud kClouds[] = {
    {90, 120, 110, 120, 40, 150}, {250, 200, 130, 40, 70, 160},  {170, 330, 120, 150, 60, 90},
    {60, 470, 100, 50, 110, 150}, {280, 480, 110, 110, 50, 140}, {200, 60, 80, 60, 90, 170},
};

// A fixed hash of a pixel, 0..1, for the fine texture and the scattered stars.
double Hash(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void Put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

std::vector<unsigned char> DrawNebula()
{
    const int rowBytes = (kWidth * 3 + 3) / 4 * 4;
    std::vector<unsigned char> bmp;
    bmp.reserve(54 + static_cast<size_t>(rowBytes) * kHeight);
    bmp.push_back('B');
    bmp.push_back('M');
    Put32(bmp, static_cast<std::uint32_t>(54 + rowBytes * kHeight));
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, kWidth);
    Put32(bmp, kHeight);
    Put16(bmp, 1);
    Put16(bmp, 24);
    Put32(bmp, 0);
    Put32(bmp, static_cast<std::uint32_t>(rowBytes * kHeight));
    Put32(bmp, 2835);
    Put32(bmp, 2835);
    Put32(bmp, 0);
    Put32(bmp, 0);
    for (int row = kHeight - 1; row >= 0; --row) { // bottom-up
        for (int x = 0; x < kWidth; ++x) {
            double rgb[3] = {8, 6, 22};
            const double swirl = 0.5 + 0.25 * std::sin(x * 0.031 + row * 0.017) +
                                 0.25 * std::sin(row * 0.043 - x * 0.011);
            for (const Cloud& c : kClouds) {
                const double d2 = ((x - c.x) * (x - c.x) + (row - c.y) * (row - c.y)) / (c.r * c.r);
                const double glow = std::exp(-d2 * 1.6) * swirl;
                rgb[0] += c.red * glow;
                rgb[1] += c.green * glow;
                rgb[2] += c.blue * glow;
            }
            const double grain = 0.9 + 0.2 * Hash(x, row);
            const double star = Hash(row, x) > 0.9975 ? 160.0 : 0.0;
            for (int k = 2; k >= 0; --k) // blue, green, red
                bmp.push_back(static_cast<unsigned char>(std::clamp(rgb[k] * grain + star, 0.0, 255.0)));
        }
        bmp.insert(bmp.end(), static_cast<size_t>(rowBytes - kWidth * 3), 0);
    }
    return bmp;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_form_background OUT_FILE.cpp\n");
        return 2;
    }
    const std::vector<unsigned char> picture = DrawNebula();
    std::ofstream out(argv[1], std::ios::binary);
    out << "// Made by tools/form_background/gen_form_background.cpp at build time; do not edit.\n"
           "#include \"res/FormBackground.h\"\n\n#include \"platform/gdi/CBitmap.h\"\n\nnamespace {\n\n";
    out << "const unsigned char kFormBackground[" << picture.size() << "] = {\n";
    for (size_t i = 0; i < picture.size(); ++i) {
        out << static_cast<unsigned>(picture[i]) << ',';
        if (i % 40 == 39)
            out << '\n';
    }
    out << "};\n\n} // namespace\n\nvoid KpRegisterFormBackground()\n{\n"
           "    RegisterBitmapResource(150, kFormBackground, sizeof kFormBackground);\n}\n";
    return out.good() ? 0 : 1;
}
