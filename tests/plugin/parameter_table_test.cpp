/*
 * Pins the layout and definitions of the 438-entry parameter table. It holds 37 live parameters at
 * 0..36, then 16 snapshot groups of 25 at 37..436 (24 values mirroring live parameters in
 * morph-key order, then flld), then mxvoizz. Expected live definitions are listed in LiveRow rows
 * and compared with the typed parameter behind each entry, while snapshot entries are compared
 * with the live parameter they mirror. The fixture builds fresh params and a fresh table for each
 * test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "plugin/grain_params.hpp"

namespace morvane {
namespace {

using framework::BoolParameter;
using framework::FloatParameter;
using framework::FloatRange;
using framework::IntParameter;
using framework::ParamKind;
using framework::SmoothingStyle;

// One expected live definition. Int rows use only the default, min and max, and Bool rows use only
// the default. Step and smoothing are checked for Float rows only.
struct LiveRow {
  const char* id;
  const char* name;
  ParamKind kind;
  float default_value;
  float min, max, factor;  // factor 0: linear
  std::optional<float> step;
  SmoothingStyle::Kind smoothing;
  float smoothing_ms;
};

// These short aliases keep each row on one line.
constexpr auto F = ParamKind::Float;
constexpr auto I = ParamKind::Int;
constexpr auto B = ParamKind::Bool;
constexpr auto lin = SmoothingStyle::Kind::Linear;
constexpr auto none = SmoothingStyle::Kind::None;
constexpr auto log = SmoothingStyle::Kind::Logarithmic;

// Row i must describe table position i, because the test indexes the table by row number.
const LiveRow live_rows[] = {
    {"on", "On/Off", B, 1, 0, 0, 0, {}, none, 0},
    {"densty", "Density", F, 1.0f, 0.01f, 700, 0.4f, 0.001f, lin, 0.1f},
    {"bardiv", "Bar Division", F, 4.0f, 0.01f, 1200, 0.4f, 0.001f, lin, 0.1f},
    {"denstg", "Density Mode Toggle", B, 0, 0, 0, 0, {}, none, 0},
    {"densca", "Density Scatter", F, 0, 0, 20, 0.5f, 0.01f, lin, 0.1f},
    {"source", "Sound File", F, 0, 0, 1, 0, 0.01f, lin, 0.1f},
    {"srcrng", "Sound File Range", F, 0.99999f, 0, 1, 0, 0.01f, lin, 0.1f},
    {"srcon", "Sound File Range Toggle", B, 0, 0, 0, 0, {}, none, 0},
    {"rate", "Rate", F, 0, -48, 48, 0, 0.001f, lin, 0.1f},
    {"ratrng", "Rate Range", F, 0, -48, 48, 0, 0.001f, lin, 0.1f},
    {"rateon", "Rate Range Toggle", B, 0, 0, 0, 0, {}, none, 0},
    {"pan", "Pan", F, 0, -1, 1, 0, 0.01f, lin, 0.1f},
    {"panrng", "Pan Range", F, 0, -1, 1, 0, 0.01f, lin, 0.1f},
    {"panon", "Pan Range Toggle", B, 0, 0, 0, 0, {}, none, 0},
    {"distnc", "Distance", F, 0.001f, 0.001f, 20, 0.4f, 0.001f, lin, 0.1f},
    {"disrng", "Distance Range", F, 0.001f, 0.001f, 20, 0.4f, 0.001f, lin, 0.1f},
    {"dison", "Distance Range Toggle", B, 0, 0, 0, 0, {}, none, 0},
    {"amp", "Amp", F, 1, 0, 1, 0, 0.01f, lin, 0.1f},
    {"amprng", "Amp Range", F, 1, 0, 1, 0, 0.01f, lin, 0.1f},
    {"ampon", "Amp Range Toggle", B, 0, 0, 0, 0, {}, none, 0},
    {"attack", "Attack", F, 0.005f, 0.001f, 1, 0.45f, 0.001f, lin, 0.1f},
    {"releas", "Release", F, 0.005f, 0.001f, 3, 0.4f, 0.001f, lin, 0.1f},
    {"attcur", "Att Curve", I, 5, 1, 10, 0, {}, none, 0},
    {"relcur", "Rel Curve", I, 5, 1, 10, 0, {}, none, 0},
    {"dursca", "Duration Scaling", F, 1, 0.01f, 1, 0, 0.001f, lin, 0.1f},
    {"dursmx", "Duration Scaling Range", F, 1, 0.01f, 1, 1.0f, 0.01f, lin, 0.1f},
    {"duron", "Dur Scale Range Toggle", B, 0, 0, 0, 0, {}, none, 0},
    {"pstart", "Start Position", F, 0, 0, 1, 0, 0.001f, lin, 0.1f},
    {"psrng", "Start Position Range", F, 0, 0, 1, 0, 0.001f, lin, 0.1f},
    {"psron", "Start Position Range Toggle", B, 0, 0, 0, 0, {}, none, 0},
    {"gain", "Gain", F, 0.63095737f, 0.031622775f, 3.1622777f, 0.28906482f, {}, log, 50},
    {"transp", "Transpose", F, 0, -24, 24, 0, 0.001f, lin, 0.1f},
    {"quant", "Pitch Quant", I, 1, 1, 11, 0, {}, none, 0},
    {"pmorph", "Morph Slider", F, 0, 0, 1, 0, 0.01f, lin, 0.1f},
    {"snapl", "Active Snapshot Left", I, 0, 0, 7, 0, {}, none, 0},
    {"snapr", "Active Snapshot Right", I, 8, 8, 15, 0, {}, none, 0},
    {"mrpen", "Morph Enabled", B, 0, 0, 0, 0, {}, none, 0},
};

class ParameterTableTest : public ::testing::Test {
 protected:
  GrainParamsHandle params = new_grain_params();
  // The table is built from this fixture's params, so its pointers refer to those objects.
  std::vector<framework::ParamEntry> table = parameter_table(*params);
};

TEST_F(ParameterTableTest, HasAllEntriesInHostOrderWithUniqueIds) {
  // 438 = 37 live + 16 * 25 snapshot + 1 (mxvoizz).
  ASSERT_EQ(table.size(), 438u);
  EXPECT_EQ(table[0].id, "on");
  EXPECT_EQ(table[36].id, "mrpen");
  EXPECT_EQ(table[437].id, "mxvoizz");
  // Group g starts at 37 + 25g and ends 24 later. For example, group 9 runs from 262 to 286 and
  // group 15 from 412 to 436. From group 10 on, the prefix changes from "snN_" to "sNN_".
  const std::pair<std::size_t, const char*> group_positions[] = {
      {37, "sn0_dens"}, {61, "sn0_flld"}, {62, "sn1_dens"}, {286, "sn9_flld"},
      {287, "s10_dens"}, {436, "s15_flld"}};
  for (const auto& [pos, id] : group_positions) EXPECT_EQ(table[pos].id, id) << pos;
  std::set<std::string> ids;
  for (const auto& e : table) {
    // set::insert returns false for an id already seen.
    EXPECT_TRUE(ids.insert(e.id).second) << e.id;
    EXPECT_TRUE(e.group.empty());
    EXPECT_TRUE(e.param->unit().empty());
  }
  // Group entries point at the group's own parameters.
  EXPECT_EQ(table[37 + 25 * 3 + 23].param, &params->snapshot_groups[3]->gain);
  EXPECT_EQ(table[437].param, &params->mxvoizz);
}

// The 37 shown entries are the live parameters without mrpen, plus mxvoizz. The 36 automatable
// entries are those live parameters alone.
TEST_F(ParameterTableTest, ShowsThirtySevenAndAutomatesThirtySix) {
  int shown = 0, automatable = 0;
  for (const auto& e : table) {
    shown += e.param->is_shown();
    automatable += e.param->is_automatable();
  }
  EXPECT_EQ(shown, 37);
  EXPECT_EQ(automatable, 36);
  EXPECT_TRUE(params->mxvoizz.is_shown());
  EXPECT_FALSE(params->mxvoizz.is_automatable());
  EXPECT_TRUE(params->mrpen.is_hidden());
  // This covers every snapshot entry, positions 37 to 436.
  for (std::size_t i = 37; i < 437; ++i) {
    EXPECT_TRUE(table[i].param->is_hidden()) << table[i].id;
    EXPECT_FALSE(table[i].param->is_automatable()) << table[i].id;
  }
}

TEST_F(ParameterTableTest, LiveParametersMatchTheirDefinitions) {
  for (std::size_t i = 0; i < std::size(live_rows); ++i) {
    const LiveRow& row = live_rows[i];
    SCOPED_TRACE(row.id);
    ASSERT_EQ(table[i].id, row.id);
    const auto* p = table[i].param;
    EXPECT_EQ(p->name(), row.name);
    ASSERT_EQ(p->kind(), row.kind);
    if (row.kind == F) {
      // The cast relies on the kind checked by the ASSERT above.
      const auto& f = static_cast<const FloatParameter&>(*p);
      // Row literals must equal the defined floats exactly, because the comparison is bit for bit.
      EXPECT_EQ(f.default_value(), row.default_value);  // the stored float, bit for bit
      EXPECT_EQ(f.value(), row.default_value);
      EXPECT_EQ(f.range().min, row.min);
      EXPECT_EQ(f.range().max, row.max);
      EXPECT_EQ(f.range().shape, row.factor == 0 ? FloatRange::Shape::Linear : FloatRange::Shape::Skewed);
      if (row.factor != 0) {
        // The factor is only compared for skewed ranges. Linear rows write 0 in its place.
        EXPECT_EQ(f.range().factor, row.factor);
      }
      EXPECT_EQ(f.step(), row.step);
      EXPECT_EQ(f.smoother().style().kind, row.smoothing);
      EXPECT_EQ(f.smoother().style().time_ms, row.smoothing_ms);
      // Floats report 0 steps. Ints report max - min, e.g. 10 - 1 = 9 for attcur, and bools report
      // 1.
      EXPECT_EQ(p->step_count(), 0);
    } else if (row.kind == I) {
      const auto& n = static_cast<const IntParameter&>(*p);
      EXPECT_EQ(n.default_value(), static_cast<std::int32_t>(row.default_value));
      EXPECT_EQ(n.range().min, static_cast<std::int32_t>(row.min));
      EXPECT_EQ(n.range().max, static_cast<std::int32_t>(row.max));
      EXPECT_EQ(p->step_count(), n.range().max - n.range().min);
    } else {
      EXPECT_EQ(static_cast<const BoolParameter&>(*p).default_value(), row.default_value != 0);
      EXPECT_EQ(p->step_count(), 1);
    }
  }
  EXPECT_EQ(params->mxvoizz.name(), "Max Voices");
  EXPECT_EQ(params->mxvoizz.default_value(), 64);
  EXPECT_EQ(params->mxvoizz.range().min, 1);
  EXPECT_EQ(params->mxvoizz.range().max, 500);
}

// Each snapshot value has its live counterpart's kind, default, range and skew, but it has no step
// and no smoothing.
TEST_F(ParameterTableTest, SnapshotParametersMirrorTheirLiveCounterparts) {
  // Morph-key order: value parameters of a group and the live ids they mirror.
  const char* mirrored[] = {"densty", "bardiv", "densca", "amp",    "amprng", "pan",    "panrng", "distnc",
                            "disrng", "rate",   "ratrng", "dursca", "dursmx", "pstart", "psrng",  "attack",
                            "releas", "attcur", "relcur", "source", "srcrng", "transp", "quant",  "gain"};
  auto live = [&](const std::string& id) {
    for (const auto& e : table) {
      if (e.id == id) return e.param;
    }
    // Returning a typed null gives the lambda a single return type.
    return static_cast<framework::Parameter*>(nullptr);
  };
  for (std::size_t g = 0; g < 16; ++g) {
    for (std::size_t k = 0; k < 24; ++k) {
      const auto* snap = table[37 + 25 * g + k].param;
      const auto* mirror = live(mirrored[k]);
      SCOPED_TRACE(table[37 + 25 * g + k].id);
      ASSERT_EQ(snap->kind(), mirror->kind());
      EXPECT_EQ(snap->default_stored_value(), mirror->default_stored_value());
      EXPECT_EQ(snap->default_normalized_value(), mirror->default_normalized_value());
      if (snap->kind() == F) {
        const auto& s = static_cast<const FloatParameter&>(*snap);
        const auto& m = static_cast<const FloatParameter&>(*mirror);
        EXPECT_EQ(s.range().min, m.range().min);
        EXPECT_EQ(s.range().max, m.range().max);
        EXPECT_EQ(s.range().factor, m.range().factor);
        EXPECT_FALSE(s.step().has_value());
        EXPECT_EQ(s.smoother().style().kind, SmoothingStyle::Kind::None);
      }
    }
    // Index 24, the 25th entry of every group, is the fill flag.
    EXPECT_EQ(table[37 + 25 * g + 24].param->name(), "Snap Is Filled");
  }
  EXPECT_EQ(table[37].param->name(), "Snap Density");
  EXPECT_EQ(table[37 + 23].param->name(), "Snap Gain");
}

// Each call builds a new vector, but its entries point to the same parameter objects.
TEST_F(ParameterTableTest, IsBuiltFreshButPointsAtTheSameParameters) {
  const auto again = parameter_table(*params);
  ASSERT_EQ(again.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(again[i].id, table[i].id);
    EXPECT_EQ(again[i].param, table[i].param);
  }
}

// A new GrainParams starts with a closed 840x700 editor, an empty morphex list, four empty texts,
// a cleared latch, and 16 distinct, unfilled snapshot groups.
TEST(GrainParamsTest, StartsWithItsInitialMembers) {
  const auto params = new_grain_params();
  EXPECT_EQ(params->editor_state->width.load(), 840u);
  EXPECT_EQ(params->editor_state->height.load(), 700u);
  EXPECT_FALSE(params->editor_state->open.load());
  EXPECT_EQ(params->morphex->read(), "[]");
  for (const auto* f : {&params->bufdir, &params->qntcst, &params->flpool, &params->curpre}) {
    EXPECT_EQ((*f)->read(), "");
  }
  EXPECT_FALSE(params->quant_latch->load());
  for (const auto& g : params->snapshot_groups) {
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->flld.value());
  }
  EXPECT_NE(params->snapshot_groups[0], params->snapshot_groups[1]);
}

}  // namespace
}  // namespace morvane
