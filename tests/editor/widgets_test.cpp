// The painted buttons, toggles, power button and knob under synthetic input.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

#include "editor/headless.hpp"
#include "ui/morph_fader/morph_fader_row.hpp"
#include "ui/parameter_panel/parameter_area.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/widgets/knob.hpp"
#include "ui/widgets/slider_widgets.hpp"
#include "ui/settings/settings_draft.hpp"
#include "ui/toolkit/stock_widgets.hpp"
#include "ui/widgets/toggles.hpp"

namespace morvane::testing {
namespace {

using Calls = std::vector<std::string>;

// A harness with the parameters and a host that applies what it is sent.
struct Scene {
  WidgetHarness h;
  GrainParamsHandle params = new_grain_params();
  // Members initialise in declaration order, so params already exists when the host is built from
  // it; putting host above params would hand the host an uninitialised handle.
  std::shared_ptr<ApplyingHost> host = std::make_shared<ApplyingHost>(params);
  // The tracker gets the host, so the begin, set and end calls a widget makes land where the tests
  // read them through host->calls().
  Scene() { h.tracker.set_host(host); }

  // Draws `widget` inside a region whose top-left is (100, 100).
  template <class F>
  void frame(ui::Point pointer, bool primary, F&& widget, float dt = 1.0f / 60.0f) {
    // The input is set before the frame is drawn, so the widget sees this pointer and button
    // state; dt is the time step the knob's glow and the power button's animation run on.
    h.input.pointer = pointer;
    h.input.primary = primary;
    h.input.dt = dt;
    h.frame([&](ui::Ui& ui) {
      // Each point in these tests is in window points: a widget drawn first has its top-left at
      // (100, 100), so (115, 115) is 15 points into it.
      ui.child_at(ui::Rect(100, 100, 740, 600), ui::Direction::TopDown, ui::Align::Min, [&](ui::Ui& inner) { widget(inner); });
    });
  }
  template <class F>
  void click(ui::Point at, F&& widget) {
    // A click takes three frames at one point (up, down, up), so the widget sees the press start
    // over it and the release end over it.
    frame(at, false, widget);
    frame(at, true, widget);
    frame(at, false, widget);
  }
};

TEST(PowerButton, ClickSendsOneGestureAndPaintsTheOffColour) {
  Scene s;
  auto widget = [&](ui::Ui& ui) {
    // The value is read anew each frame, so once the ApplyingHost has applied "set on 0" the next
    // frame paints the off colour checked below.
    bool on = s.params->on.value();
    ui::power_button(ui, on, s.h.tracker, {s.params->on, "on"});
  };
  ASSERT_TRUE(s.params->on.value());
  s.frame({0, 0}, false, widget);
  EXPECT_TRUE(s.h.drew_colour(IM_COL32(232, 180, 100, 255)));
  EXPECT_TRUE(s.h.repaint_requested);  // it animates
  s.click({115, 115}, widget);
  EXPECT_EQ(s.host->calls(), (Calls{"begin on", "set on 0", "end on"}));
  s.frame({0, 0}, false, widget);
  EXPECT_TRUE(s.h.drew_colour(IM_COL32(28, 28, 31, 255)));
  EXPECT_FALSE(s.h.drew_colour(IM_COL32(232, 180, 100, 255)));
}

TEST(PaintedButton, DisabledNeverClicksEnabledDoes) {
  Scene s;
  ui::Response last;
  bool enabled = false;
  auto widget = [&](ui::Ui& ui) { last = ui::painted_button(ui, "Clear", 60.0f, enabled); };
  // (120, 110) is 20 points right of and 10 below the region's corner, inside the 60-point button.
  s.frame({120, 110}, false, widget);
  EXPECT_TRUE(s.h.drew_colour(IM_COL32(36, 36, 40, 255)));  // no hover fill while disabled
  s.frame({120, 110}, true, widget);
  s.frame({120, 110}, false, widget);
  EXPECT_FALSE(last.clicked);
  // The same widget is enabled between frames, with the pointer unmoved, so only the enabled flag
  // decides whether hover and click take effect.
  enabled = true;
  s.frame({120, 110}, false, widget);
  EXPECT_TRUE(s.h.drew_colour(IM_COL32(50, 50, 55, 255)));  // hovered
  s.frame({120, 110}, true, widget);
  s.frame({120, 110}, false, widget);
  EXPECT_TRUE(last.clicked);
}

TEST(ButtonRow, CentredButtonsTwentyApartGiveTheClickedIndex) {
  Scene s;
  std::optional<std::size_t> clicked;
  constexpr std::array<std::string_view, 2> labels = {"Later", "Get Update"};
  auto widget = [&](ui::Ui& ui) {
    ui.set_width(500.0f);
    clicked = ui::button_row(ui, labels, 110.0f);
  };
  // Leading space (500 - 240) / 2: "Get Update" spans 100 + 130 + 130 .. + 110.
  s.click({100 + 260 + 55, 110}, widget);
  EXPECT_EQ(clicked, std::optional<std::size_t>(1));
  // With Later over 230..340 and Get Update over 360..470, 285 is Later's centre and 350, below,
  // falls in the 20-point gap, where no index comes back.
  s.click({100 + 130 + 55, 110}, widget);
  EXPECT_EQ(clicked, std::optional<std::size_t>(0));
  s.click({100 + 250, 110}, widget);  // the gap between them
  EXPECT_FALSE(clicked);
}

TEST(RangeLockToggle, ClickFlipsTheToggleAsOneGesture) {
  Scene s;
  const ui::Rect slider(200, 100, 360, 130);
  auto widget = [&](ui::Ui& ui) {
    ui::range_lock_toggle(ui, "rate_r_lock", {s.params->rateon, "rateon"}, s.h.tracker, slider);
  };
  // The expected call depends on the value before the click, so the test holds whichever default
  // rateon has.
  const bool was = s.params->rateon.value();
  s.click({200 - 15, 115}, widget);  // the square 26..5 points left of the slider
  EXPECT_EQ(s.host->calls(), (Calls{"begin rateon", was ? "set rateon 0" : "set rateon 1", "end rateon"}));
}

TEST(ToggleSwitch, ClickFlipsAndTheKnobEasesOver) {
  Scene s;
  bool flag = false;
  ui::Response last;
  auto widget = [&](ui::Ui& ui) { last = ui::toggle_switch(ui, flag); };
  s.frame({0, 0}, false, widget);
  EXPECT_FLOAT_EQ(last.rect.width(), 28.8f);
  EXPECT_FLOAT_EQ(last.rect.height(), 14.4f);
  // (110, 107) lies inside the 28.8 by 14.4 switch drawn at the region's corner.
  s.click({110, 107}, widget);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(last.changed);
  // The on-track colour is given premultiplied and turned to straight alpha before it is looked
  // for.
  EXPECT_TRUE(s.h.drew_colour(ui::to_straight(ui::Color32::premultiplied(163, 127, 70, 180))));  // on track
}

struct KnobScene : Scene {
  // Read by the widget each frame, so a test changes the knob's usage between frames; 1 saturates
  // it.
  float usage = 0.0f;
  // The lambda captures this, so a copied KnobScene would still draw the original's params and
  // tracker; each test uses the object in place.
  std::function<void(ui::Ui&)> widget = [this](ui::Ui& ui) {
    ui::rotary_knob(ui, {params->mxvoizz, "mxvoizz"}, h.tracker, usage);
  };
  const ui::Point centre{125, 125};
};

TEST(RotaryKnob, DragUpRaisesByFourThousandthsPerPoint) {
  KnobScene k;
  const float start = k.params->mxvoizz.normalized_value();
  k.frame(k.centre, false, k.widget);
  k.frame(k.centre, true, k.widget);
  k.frame({125, 115}, true, k.widget);  // the drag starts here: 10 points up
  const float after = k.params->mxvoizz.normalized_value();
  // 10 points up at 0.004 each is 0.04; start + 0.04 is sent through the parameter's plain value
  // and back, so the expected value is rounded as the parameter rounds it.
  EXPECT_NEAR(after, k.params->mxvoizz.preview_normalized(k.params->mxvoizz.preview_plain(start + 0.04f)), 1e-6f);
  k.frame({125, 115}, false, k.widget);
  const Calls calls = k.host->calls();
  // Begin, a single set for the whole drag, then end.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls.front(), "begin mxvoizz");
  EXPECT_EQ(calls.back(), "end mxvoizz");
}

TEST(RotaryKnob, NoValueSentPastTheEndOrBelowEpsilon) {
  KnobScene k;
  k.frame(k.centre, false, k.widget);
  k.frame(k.centre, true, k.widget);
  k.frame({125, -200}, true, k.widget);  // far up: value 1
  // A drag 325 points up passes the top, and the value stops at exactly 1.
  EXPECT_EQ(k.params->mxvoizz.normalized_value(), 1.0f);
  const std::size_t sent = k.host->calls().size();
  // Once at 1, moving further up and holding still must send no set; only the release below adds
  // the end.
  k.frame({125, -250}, true, k.widget);  // further up: nothing more
  k.frame({125, -250}, true, k.widget);  // no movement: nothing
  EXPECT_EQ(k.host->calls().size(), sent);
  k.frame({125, -250}, false, k.widget);
  EXPECT_EQ(k.host->calls().back(), "end mxvoizz");
}

TEST(RotaryKnob, DoubleClickSetsTheDefaultSecondaryClickSendsAnEmptyGesture) {
  KnobScene k;
  // The value is moved off 64 first, so the double-click's effect shows.
  k.params->mxvoizz.set_plain_value(300);
  k.click(k.centre, k.widget);
  // The two clicks together send a single begin, set and end.
  k.click(k.centre, k.widget);
  EXPECT_EQ(k.params->mxvoizz.value(), 64);
  const Calls calls = k.host->calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "begin mxvoizz");
  EXPECT_EQ(calls[2], "end mxvoizz");

  // A secondary click sends begin and end with no set between them; the calls after the first
  // three are compared.
  k.h.input.secondary = true;
  k.frame(k.centre, false, k.widget);
  k.h.input.secondary = false;
  k.frame(k.centre, false, k.widget);
  const Calls after = k.host->calls();
  EXPECT_EQ(Calls(after.begin() + 3, after.end()), (Calls{"begin mxvoizz", "end mxvoizz"}));
}

TEST(RotaryKnob, GlowWhileSaturatedFadesOverEightSeconds) {
  KnobScene k;
  auto red = [&] {
    // (255, 60, 60) at some alpha; the premultiplied round trip may move a component by one.
    for (ImU32 c : k.h.vertex_colours()) {
      // IM_COL32 packs red in the low byte and alpha in the high byte.
      const unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, a = c >> 24;
      // Green and blue may be 58 to 62; adding 2 on the left keeps the unsigned comparison from
      // wrapping below zero.
      if (r == 255 && g + 2 >= 60 && g <= 62 && b + 2 >= 60 && b <= 62 && a > 0) return true;
    }
    return false;
  };
  k.frame({0, 0}, false, k.widget);
  EXPECT_FALSE(red());
  EXPECT_FALSE(k.h.repaint_requested);  // never saturated: no repaint asked
  k.usage = 1.0f;
  k.frame({0, 0}, false, k.widget);
  EXPECT_TRUE(red());
  EXPECT_TRUE(k.h.repaint_requested);
  k.usage = 0.5f;
  // Usage drops below saturation, and 4 s after the saturated frame the glow still shows.
  k.frame({0, 0}, false, k.widget, 4.0f);  // 4 s later: still fading
  EXPECT_TRUE(red());
  // 4 + 4.1 = 8.1 s after the saturated frame: the glow is gone and no repaint is asked for.
  k.frame({0, 0}, false, k.widget, 4.1f);  // past 8 s: gone
  EXPECT_FALSE(red());
  EXPECT_FALSE(k.h.repaint_requested);
}

// Begins less ends, by parameter, over the host's calls.
std::map<std::string, int> open_gestures(const Calls& calls) {
  std::map<std::string, int> open;
  for (const std::string& call : calls) {
    // rfind with position 0 only matches at the start, so these are prefix tests; substr strips
    // "begin " (6 characters) or "end " (4).
    if (call.rfind("begin ", 0) == 0) ++open[call.substr(6)];
    if (call.rfind("end ", 0) == 0) --open[call.substr(4)];
  }
  // Balanced parameters are dropped, so a fully closed log compares equal to an empty map.
  std::erase_if(open, [](const auto& entry) { return entry.second == 0; });
  return open;
}

// Every widget whose drag holds a gesture ends it in the first frame it is
// no longer drawn, and nothing reaches the host after that.
TEST(DragGestures, EveryDraggedWidgetEndsItsGestureTheFrameItIsGone) {
  const std::optional<std::string> morph{"mrpen"};
  struct Case {
    const char* name;
    std::function<void(Scene&, ui::Ui&)> widget;
    ui::Point from, to;
    // A count per parameter; the range slider's drag holds two gestures at once.
    std::map<std::string, int> held;  // the gestures the drag holds
  } cases[] = {
      {"value slider",
       [&](Scene& s, ui::Ui& ui) {
         ui::apply_row_style(ui);
         ui.horizontal([&](ui::Ui& row) {
           ui::value_slider(row, ui::SliderParam("densty", s.params->densty), s.h.tracker, morph, true);
         });
       },
       {140, 115}, {180, 115}, {{"densty", 1}}},
      {"range slider",
       [&](Scene& s, ui::Ui& ui) {
         ui::apply_row_style(ui);
         ui.horizontal([&](ui::Ui& row) {
           ui::range_slider(row, ui::SliderParam("pan", s.params->pan), ui::SliderParam("panrng", s.params->panrng),
                            true, std::nullopt, s.h.tracker, morph);
         });
       },
       {180, 115}, {200, 115}, {{"pan", 1}, {"panrng", 1}}},
      {"knob", [](Scene& s, ui::Ui& ui) { ui::rotary_knob(ui, {s.params->mxvoizz, "mxvoizz"}, s.h.tracker, 0.0f); },
       {125, 125}, {125, 105}, {{"mxvoizz", 1}}},
      {"morph fader", [](Scene& s, ui::Ui& ui) { ui::morph_fader_widget(ui, *s.params, s.h.tracker); }, {120, 115},
       {160, 115}, {{"pmorph", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Scene for each case, so the host's calls of one case never mix into the next.
    Scene s;
    // Clearing this flag mid-drag stops the widget being drawn while the primary button is still
    // held down.
    bool drawn = true;
    const auto frame = [&](ui::Point pointer, bool primary) {
      s.frame(pointer, primary, [&](ui::Ui& ui) {
        if (drawn) c.widget(s, ui);
      });
    };
    frame(c.from, false);
    frame(c.from, true);
    frame(c.to, true);
    EXPECT_EQ(open_gestures(s.host->calls()), c.held);
    drawn = false;
    // The button stays down in the first frame without the widget; its gestures must close in this
    // very frame.
    frame(c.to, true);
    const Calls after = s.host->calls();
    EXPECT_EQ(open_gestures(after), (std::map<std::string, int>{}));
    EXPECT_EQ(after.back().rfind("end ", 0), 0u);
    frame(c.to, false);
    // Releasing afterwards must send nothing more to the host.
    EXPECT_EQ(s.host->calls().size(), after.size());
  }
}

TEST(KnobArcPoints, RunClockwiseFromTwelveOClock) {
  const auto points = ui::knob_arc_points({0, 0}, 10.0f, 3.0f * 3.14159265f / 2.0f, 3.14159265f / 2.0f, 2);
  // Two steps give three points, both ends included.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[0].x, 0.0f, 1e-4f);
  // Screen y grows downward, so negative y is up.
  EXPECT_NEAR(points[0].y, -10.0f, 1e-4f);  // up
  EXPECT_NEAR(points[2].x, 10.0f, 1e-4f);   // a quarter turn clockwise: right
  EXPECT_NEAR(points[2].y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace morvane::testing

namespace morvane::testing {
namespace {

// The Settings window's Max Voices field: its rule applies to the text shown
// while it is typed in, not first when the field loses the focus.
TEST(TextField, ARewriteShowsWhileTheTextIsTyped) {
  Scene s;
  std::string text = "64";
  auto field = [&](ui::Ui& ui) {
    ui::text_field(ui, ui.make_id("max_voices"), text, ui::framed_text_field_look(60.0f, {13.0f, ui::FontFamily::Monospace}),
                   {true, ui::override_field_text});
  };
  // The click gives the field the focus, with the cursor after "64".
  s.click({120, 108}, field);
  struct Step {
    const char* typed;
    const char* shown;
  };
  // The click put the cursor after "64".
  const Step steps[] = {{"9", "500"}, {"9", "500"}, {"x", "500x"}};
  // Each step types onto the text the previous step left, and the rule's rewrite must already show
  // before the field loses the focus.
  for (const Step& step : steps) {
    s.h.input.typed = step.typed;
    s.frame({120, 108}, false, field);
    EXPECT_EQ(text, step.shown);
    // The harness's own ImGui context is made current so GImGui can be read.
    ui::ContextScope scope(s.h.context.imgui());
    ASSERT_NE(GImGui->ActiveId, 0u);  // still being typed in
    // The input widget's own buffer holds the rewritten text too, not only the bound string.
    EXPECT_STREQ(GImGui->InputTextState.TextA.Data, step.shown);
  }
}

}  // namespace
}  // namespace morvane::testing
