/*
 * Tests the curve pickers. CurveTextures uploads each curve's picture once per drawing context
 * through an injected uploader and serves the handles from lookup. curve_grid_cells lays the
 * available curves out as the grid, and pure helpers place, tint and mirror the buttons.
 * FakeUploads stands in for the GPU, and LogCapture checks what reaches the curves log target.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/log_capture.hpp"
#include "ui/widgets/curves.hpp"
#include "widget_driver.hpp"

namespace morvane {
namespace {

using testing::call_texts;

const std::string kTarget = "morvane::ui::widgets::curves";

ui::CurveImages all_images() {
  ui::CurveImages images;
  // Each picture is a 100 by 100 opaque white RGBA image, 4 bytes a pixel, 40000 bytes in all;
  // only its presence matters.
  for (auto& image : images) image = ui::RgbaImage{100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 255)};
  return images;
}

// Counts uploads by name and hands out distinct handles; names in `failing` fail.
struct FakeUploads {
  std::map<std::string, int> count;
  std::vector<std::string> failing;
  // Starts at 1 so no handle is ever null, since null is how this uploader reports a failure.
  std::uintptr_t next = 1;
  ui::CurveUploader uploader() {
    // The lambda captures this, so the FakeUploads must outlive every prepare that uses its
    // uploader.
    return [this](std::string_view name, const ui::RgbaImage&) -> ui::TextureHandle {
      ++count[std::string(name)];
      for (const auto& f : failing)
        if (f == name) return nullptr;
      return reinterpret_cast<ui::TextureHandle>(next++);
    };
  }
};

TEST(CurveTextures, TenUploadsOncePerDrawingContext) {
  const ui::CurveImages images = all_images();
  FakeUploads uploads;
  ui::CurveTextures textures;
  textures.prepare(1, images, uploads.uploader());  // the attack picker
  textures.prepare(1, images, uploads.uploader());  // the release picker, same frame
  textures.prepare(1, images, uploads.uploader());  // next frame
  // Three prepares on context 1 upload each of the ten curves only once.
  ASSERT_EQ(uploads.count.size(), 10u);
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(uploads.count[ui::curve_texture_name(n)], 1) << n;
    EXPECT_NE(textures.lookup(n), nullptr) << n;
  }
  const ui::TextureHandle old = textures.lookup(3);

  // A new drawing context: its own ten uploads; nothing of the old one kept.
  textures.prepare(2, images, uploads.uploader());
  // Context 2 uploads all ten again, 20 in all. Its handle differs from the old one because next
  // keeps counting across contexts.
  EXPECT_EQ(uploads.count["curve_3"], 2);
  EXPECT_EQ(textures.uploads(), 20u);
  EXPECT_NE(textures.lookup(3), old);
}

TEST(CurveTextures, AFailedUploadIsLoggedAndTriedOncePerContext) {
  const ui::CurveImages images = all_images();
  FakeUploads uploads;
  uploads.failing = {"curve_1"};
  testing::LogCapture log;
  ui::CurveTextures textures;
  for (int frame = 0; frame < 5; ++frame) {
    textures.prepare(7, images, uploads.uploader());
    EXPECT_EQ(textures.lookup(1), nullptr);
  }
  // Five frames on context 7 try curve_1 once. The two log entries are the failed upload and the
  // first null lookup; the later lookups add nothing.
  EXPECT_EQ(uploads.count["curve_1"], 1);
  EXPECT_EQ(log.for_target(kTarget).size(), 2u);  // the upload, the lookup
  EXPECT_TRUE(log.contains(kTarget, "curve_1"));
  EXPECT_TRUE(log.contains(kTarget, "Texture not preloaded for curve 1"));

  // The next context tries again, and logs again once.
  textures.prepare(8, images, uploads.uploader());
  textures.prepare(8, images, uploads.uploader());
  EXPECT_EQ(uploads.count["curve_1"], 2);
  EXPECT_EQ(log.for_target(kTarget).size(), 3u);
}

TEST(CurveTextures, AMissingPictureLeavesItsCellOutOfTheGrid) {
  ui::CurveImages images = all_images();
  images[2].reset();  // curve 3
  FakeUploads uploads;
  testing::LogCapture log;
  ui::CurveTextures textures;
  textures.prepare(1, images, uploads.uploader());
  textures.prepare(1, images, uploads.uploader());
  // The missing picture is logged once over two prepares on the same context.
  EXPECT_EQ(log.for_target(kTarget).size(), 1u);
  EXPECT_TRUE(log.contains(kTarget, "Invalid curve value: 3"));

  const auto cells = ui::curve_grid_cells(textures);
  ASSERT_EQ(cells.size(), 9u);
  // Row 0 closes up after the gap; row 1 is whole.
  EXPECT_EQ(cells[2].value, 4);
  EXPECT_EQ(cells[2].rect, ui::Rect::from_size(100.0f, 0.0f, 40.0f, 40.0f));
  EXPECT_EQ(cells[4].value, 6);
  EXPECT_EQ(cells[4].rect, ui::Rect::from_size(0.0f, 50.0f, 40.0f, 40.0f));
  EXPECT_EQ(cells[8].rect, ui::Rect::from_size(200.0f, 50.0f, 40.0f, 40.0f));
}

TEST(CurvePicker, ChoosingSendsOneGestureEvenForTheCurrentCurve) {
  GrainParams p;
  const ui::SliderParam attcur("attcur", p.attcur);
  p.attcur.set_plain_value(7);
  const auto choose = [&](int value) {
    return testing::heard([&](ui::GestureTracker& t) { ui::choose_curve(attcur, value, t); });
  };
  // Choosing the value already set, 7, still sends begin, one set and end.
  EXPECT_EQ(call_texts(choose(7)),
            (std::vector<std::string>{"begin attcur", fmt::format("set attcur {}", p.attcur.preview_normalized(7)),
                                      "end attcur"}));
  EXPECT_FLOAT_EQ(choose(1)[1].value, 0.0f);
  EXPECT_FLOAT_EQ(choose(10)[1].value, 1.0f);
}

TEST(CurvePicker, ButtonPlaceTintsAndMirroring) {
  // For a rect 30 tall the button is a 22.5 square, 0.75 of the height. It is inset 3.75 top and
  // bottom, with its right edge 5 left of the rect's left edge.
  EXPECT_EQ(ui::curve_button_rect({300.0f, 100.0f, 530.0f, 130.0f}), (ui::Rect{272.5f, 103.75f, 295.0f, 126.25f}));
  EXPECT_EQ(ui::shown_curve(0), 1);
  EXPECT_EQ(ui::shown_curve(12), 10);
  EXPECT_EQ(ui::curve_popup_id("Att Curve"), "curve_popup_Att Curve");
  EXPECT_EQ(ui::curve_grid_id("Rel Curve"), "curve_grid_Rel Curve");

  // A null texture is accepted. With both flags set, the v coordinates run from 1 to 0, so the
  // picture is flipped top to bottom.
  const auto release = ui::paint_curve_button(nullptr, {0, 0, 22.5f, 22.5f}, true, true);
  const auto& image = std::get<ui::Image>(release[0]);
  EXPECT_EQ(image.uv_min, (ui::Point{0.0f, 1.0f}));
  EXPECT_EQ(image.uv_max, (ui::Point{1.0f, 0.0f}));
  EXPECT_EQ(image.tint, (ui::Color32{240, 240, 240}));
  EXPECT_EQ(image.rounding, 3.0f);
  EXPECT_EQ(ui::curve_uv(false).max, (ui::Point{1.0f, 1.0f}));

  // The cell matching the first value is tinted blue; any other cell is light grey with the flag
  // set and white without it.
  EXPECT_EQ(ui::curve_cell_tint(4, 4, true), (ui::Color32{200, 200, 255}));
  EXPECT_EQ(ui::curve_cell_tint(4, 5, true), (ui::Color32{220, 220, 220}));
  EXPECT_EQ(ui::curve_cell_tint(4, 5, false), (ui::Color32{255, 255, 255}));
}

}  // namespace
}  // namespace morvane
