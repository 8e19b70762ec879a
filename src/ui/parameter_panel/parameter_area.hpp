#pragma once
// The parameter panel as drawn: three columns of titled rows, each row a
// framed slider with its "Q" button, lock or curve picker beside it, and the
// lower row with the Max Voices knob. The pieces other panels own (the
// quantization file row, the file-pool entry, the snapshots) come in as
// callbacks.
#include <cstdint>
#include <functional>
#include <string_view>

#include "plugin/grain_plugin.hpp"
#include "plugin/grain_params.hpp"
#include "sound_engine/voice_counter.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/ui.hpp"
#include "ui/widgets/curve_picker.hpp"

namespace morvane::ui {

using UiPiece = std::function<void(Ui&)>;

struct PanelInputs {
  GrainParams& params;
  GestureTracker& setter;
  FileCount& num_of_files;
  bool hints_mode;
  CurvePictures pictures;
  UiPiece quant_file_row;
};

void parameter_area(Ui& ui, PanelInputs& in);

// A row title: spaces doubled, 11-point monospace; its hint while hints are on.
Response parameter_label(Ui& ui, bool hints_mode, std::string_view title, bool range_on);

// The row frame's local look: dark track and border, the brown value fill,
// 30-point rows, no spacing or expansion, readout margins from the button font.
void apply_row_style(Ui& ui);

// `lower_row` inside the row the shell opens for it.
struct LowerRowInputs {
  GrainParams& params;
  GestureTracker& setter;
  const VoiceCounter& voice_counter;
  UiPiece file_pool_entry;
  UiPiece snapshot_panel;
};
void lower_row(Ui& row, LowerRowInputs& in);

void max_voices_row(Ui& ui, const VoiceCounter& voice_counter, GrainParams& params, GestureTracker& setter);

}  // namespace morvane::ui
