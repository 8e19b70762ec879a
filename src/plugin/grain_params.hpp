#pragma once
// GrainParams: the plug-in's parameter set, one per instance, shared by
// reference count between the plug-in object, the framework's registry, the
// audio thread and the editor.
//
// Members are named by their parameter ids. Reading (any thread, no lock):
//   params.densty.value()          current plain value (unsmoothed)
//   params.densty.smoothed_next()  audio thread: one smoother step per sample
//   params.attcur.value()          int32; params.on.value() bool
//   params.snapshot_groups[i]->dens.value()
// Setting values goes through the framework (registry / host state handle).
// The persisted texts are PersistedFields (lock-protected, shared handles);
// `quant_latch` is a shared atomic flag (relaxed loads and stores).
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/editor_window_state.hpp"
#include "framework/parameter.hpp"
#include "framework/parameter_set.hpp"
#include "plugin/persisted_field.hpp"
#include "plugin/snapshot_group.hpp"

namespace morvane {

inline constexpr std::size_t live_parameter_count = 37;  // `on` .. `mrpen`
inline constexpr std::size_t parameter_count = 438;

class GrainParams final : public framework::ParameterSet {
 public:
  GrainParams();

  // The 37 live parameters, in host order.
  framework::BoolParameter on;
  framework::FloatParameter densty, bardiv;
  framework::BoolParameter denstg;
  framework::FloatParameter densca, source, srcrng;
  framework::BoolParameter srcon;
  framework::FloatParameter rate, ratrng;
  framework::BoolParameter rateon;
  framework::FloatParameter pan, panrng;
  framework::BoolParameter panon;
  framework::FloatParameter distnc, disrng;
  framework::BoolParameter dison;
  framework::FloatParameter amp, amprng;
  framework::BoolParameter ampon;
  framework::FloatParameter attack, releas;
  framework::IntParameter attcur, relcur;
  framework::FloatParameter dursca, dursmx;
  framework::BoolParameter duron;
  framework::FloatParameter pstart, psrng;
  framework::BoolParameter psron;
  framework::FloatParameter gain, transp;
  framework::IntParameter quant;
  framework::FloatParameter pmorph;
  framework::IntParameter snapl, snapr;
  framework::BoolParameter mrpen;
  // Last in host order, after the snapshot groups.
  framework::IntParameter mxvoizz;

  framework::EditorWindowStateHandle editor_state;

  // Persisted texts, in saving order.
  PersistedFieldHandle bufdir;   // legacy sample folder
  PersistedFieldHandle qntcst;   // custom quantization file path
  PersistedFieldHandle morphex;  // JSON array of morph keys excluded from morphing
  PersistedFieldHandle flpool;   // file pool as compact JSON
  PersistedFieldHandle curpre;   // current preset path (plain text)

  // Which snapshot's Pitch Quant applies during a morph: false left, true right.
  std::shared_ptr<std::atomic<bool>> quant_latch;

  std::array<SnapshotGroupHandle, snapshot_group_count> snapshot_groups;

  // framework::ParameterSet
  std::vector<framework::ParamEntry> parameter_table() override;
  std::map<std::string, std::string> save_persisted_fields() const override;
  void restore_persisted_fields(const std::map<std::string, std::string>& fields) override;
};

using GrainParamsHandle = std::shared_ptr<GrainParams>;

GrainParamsHandle new_grain_params();

// The 438 entries in host order: the 37 live parameters, the 16 snapshot
// groups under their prefixes (position 37 + 25 * group + index), then
// `mxvoizz`. Group texts are empty.
std::vector<framework::ParamEntry> parameter_table(GrainParams& params);

// Each of the five fields as a JSON string of its text, by key.
std::map<std::string, std::string> save_persisted_fields(const GrainParams& params);
// Fields whose value reads as one JSON string (JSON white space around it
// allowed) get the decoded text; everything else is ignored.
void restore_persisted_fields(GrainParams& params, const std::map<std::string, std::string>& fields);

// The `flpool` text, unchanged.
std::string pool_field_text(const GrainParams& params);

// The custom quantization file path: the `qntcst` text with Unicode white
// space trimmed at both ends. Activation reads this file, so that the file
// read is the one whose name the editor shows.
std::string custom_quant_path(const GrainParams& params);

// The name the editor shows for the custom quantization file: the stem of the
// last component of the trimmed `qntcst` path (Windows path rules, `\` and
// `/` both separate); nothing for a blank text or a path without a final
// named component. Bytes that are not UTF-8 show as U+FFFD.
std::optional<std::string> quant_file_name(const GrainParams& params);
std::optional<std::string> path_file_stem(std::string_view path);

}  // namespace morvane
