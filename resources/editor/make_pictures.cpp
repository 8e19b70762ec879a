// Draws the editor's pictures at build time: the window background, the
// settings gear and the ten envelope-curve icons (from the engine's own
// curve_shape, so the icons show exactly what the envelope does).
//
// usage: make_pictures OUTPUT_DIR WORDMARK_FONT.ttf
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include "utilities/general/curve_shape.hpp"

namespace {

struct Image {
  int width, height, channels;
  std::vector<std::uint8_t> pixels;
  Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(std::size_t(w) * h * c, 0) {}
  std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * channels]; }
};

struct Rgb {
  double r, g, b;
};

void blend(Image& image, int x, int y, Rgb colour, double coverage) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height || coverage <= 0.0) return;
  std::uint8_t* p = image.at(x, y);
  const double c = std::min(coverage, 1.0);
  p[0] = std::uint8_t(std::lround(p[0] + (colour.r - p[0]) * c));
  p[1] = std::uint8_t(std::lround(p[1] + (colour.g - p[1]) * c));
  p[2] = std::uint8_t(std::lround(p[2] + (colour.b - p[2]) * c));
}

bool save(const Image& image, const std::string& path) {
  if (stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.pixels.data(),
                     image.width * image.channels) != 0)
    return true;
  std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
  return false;
}

// Fixed-seed generator: the pictures are the same on every build.
struct Lcg {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  double next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return double(state >> 11) / double(1ull << 53);
  }
};

double distance_to_segment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double qx = ax + t * dx - px, qy = ay + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}

// 100 x 100, opaque: white field, black top and left edge, light grey frame
// inside, the rising curve in blue about 5 pixels wide.
Image curve_icon(morvane::CurveShape shape) {
  Image image(100, 100, 4);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      std::uint8_t* p = image.at(x, y);
      const bool edge = x == 0 || y == 0;
      const bool frame = !edge && (x == 1 || y == 1 || x == 99 || y == 99);
      const std::uint8_t v = edge ? 0 : frame ? 241 : 255;
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  constexpr double lo = 6.0, hi = 94.0;  // plot area inside the frame
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i <= 200; ++i) {
    const double t = i / 200.0;
    points.emplace_back(lo + t * (hi - lo), hi - morvane::curve_shape(t, shape) * (hi - lo));
  }
  const Rgb blue{31, 119, 180};
  for (int y = 2; y < 99; ++y)
    for (int x = 2; x < 99; ++x) {
      double d = 1e9;
      for (std::size_t i = 1; i < points.size(); ++i)
        d = std::min(d, distance_to_segment(x + 0.5, y + 0.5, points[i - 1].first, points[i - 1].second,
                                            points[i].first, points[i].second));
      blend(image, x, y, blue, 3.0 - d);  // 2.5 px either side, 1 px soft edge
    }
  return image;
}

// 640 x 640 with alpha: an eight-tooth gear with a hole, light on clear.
Image gear_icon() {
  constexpr int size = 640, samples = 4;
  constexpr double pi = 3.14159265358979323846;
  Image image(size, size, 4);
  const double c = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int inside = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const double px = x + (sx + 0.5) / samples - c, py = y + (sy + 0.5) / samples - c;
          const double r = std::sqrt(px * px + py * py);
          const double a = std::atan2(py, px);
          // Teeth: a trapezoid wave over the angle, eight periods.
          const double phase = std::fmod(a / (2 * pi) * 8.0 + 8.0, 1.0);
          const double tooth = std::clamp(std::min(phase, 1.0 - phase) * 8.0 - 1.2, 0.0, 1.0);
          const double outer = 232.0 + tooth * 78.0;
          if (r <= outer && r >= 96.0) ++inside;
        }
      std::uint8_t* p = image.at(x, y);
      p[0] = 240, p[1] = 235, p[2] = 225;
      p[3] = std::uint8_t(std::lround(255.0 * inside / (samples * samples)));
    }
  return image;
}

void draw_wordmark(Image& image, const std::vector<unsigned char>& font_file, const char* text, int left,
                   int baseline, float pixel_height, Rgb colour) {
  stbtt_fontinfo font;
  if (font_file.empty() || !stbtt_InitFont(&font, font_file.data(), stbtt_GetFontOffsetForIndex(font_file.data(), 0)))
    return;
  const float scale = stbtt_ScaleForPixelHeight(&font, pixel_height);
  float pen = float(left);
  for (const char* ch = text; *ch; ++ch) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font, *ch, &advance, &bearing);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* bitmap = stbtt_GetCodepointBitmap(&font, scale, scale, *ch, &w, &h, &xoff, &yoff);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        blend(image, int(pen) + xoff + x, baseline + yoff + y, colour, bitmap[y * w + x] / 255.0);
    stbtt_FreeBitmap(bitmap, nullptr);
    pen += advance * scale + pixel_height * 0.12f;
  }
}

// 1680 x 1400 RGB (twice the window's 840 x 700): a dark graded panel with a
// faint warm glow, scattered grain specks (no per-pixel noise: it
// would not compress) and the product's word mark.
Image background(const std::vector<unsigned char>& font_file) {
  constexpr int w = 1680, h = 1400;
  Image image(w, h, 3);
  Lcg noise;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double v = double(y) / h;
      const double gx = (x - w * 0.3) / w, gy = (y - h * 0.05) / h;
      const double glow = std::exp(-(gx * gx + gy * gy) * 9.0);
      std::uint8_t* p = image.at(x, y);
      p[0] = std::uint8_t(std::clamp(44.0 - 18.0 * v + 26.0 * glow, 0.0, 255.0));
      p[1] = std::uint8_t(std::clamp(42.0 - 17.0 * v + 17.0 * glow, 0.0, 255.0));
      p[2] = std::uint8_t(std::clamp(41.0 - 14.0 * v + 6.0 * glow, 0.0, 255.0));
    }
  // Grain specks: small soft dots, denser towards the top right.
  for (int i = 0; i < 900; ++i) {
    const double x = noise.next() * w, y = noise.next() * h * 0.3;
    const double radius = 1.0 + noise.next() * 3.0;
    const double strength = 0.10 + noise.next() * 0.25 * (x / w);
    for (int dy = -5; dy <= 5; ++dy)
      for (int dx = -5; dx <= 5; ++dx) {
        const double d = std::sqrt(double(dx * dx + dy * dy));
        blend(image, int(x) + dx, int(y) + dy, Rgb{232, 180, 100}, strength * std::clamp(radius - d, 0.0, 1.0));
      }
  }
  // Left of the power button (x 258 points and on, that is 516 pixels).
  draw_wordmark(image, font_file, "MORVANE", 70, 140, 60.0f, Rgb{232, 180, 100});
  return image;
}

std::vector<unsigned char> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_pictures OUTPUT_DIR WORDMARK_FONT.ttf\n");
    return 2;
  }
  const std::string out = argv[1];
  bool ok = save(background(read_file(argv[2])), out + "/background.png");
  ok = save(gear_icon(), out + "/settings_gear.png") && ok;
  for (int shape = 1; shape <= 10; ++shape)
    ok = save(curve_icon(morvane::CurveShape(shape)), out + "/curve_" + std::to_string(shape) + ".png") && ok;
  return ok ? 0 : 1;
}
