#pragma once
// The preset bar's logic: the arrows, the name field, the preset list and
// the more menu with their rows, and the commands they start. Commands run
// on the preset operations' own threads; the bar only keeps their futures
// to notice when one has finished (the list and "Revert Save" are then
// read again). The drawing code asks for texts and rows, paints them, and
// feeds clicks back.
#include "plugin/grain_params.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "ui/preset_bar/preset_bar_cache.hpp"

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace morvane::ui {

inline constexpr float preset_name_field_width = 260.0f;
inline constexpr float preset_name_text_width = preset_name_field_width - 22.0f - 16.0f;  // 222
inline constexpr float preset_list_width = 260.0f;
inline constexpr float preset_more_menu_width = 170.0f;
inline constexpr float popup_row_height = 22.0f;
inline constexpr float popup_row_text_margin = 12.0f;  // row width - 12 for the text

// Which of the two popups is open (at most one).
enum class PresetPopup { None, List, More };

// The clicks of one frame, as they concern the popups.
struct PopupClicks {
  bool name_field = false;   // the list's button
  bool more_button = false;  // the "..." button
  bool other = false;        // any other primary click, popup rows included
  bool escape = false;
};
// A button toggles its popup (closing the other); any other click and
// Escape close whichever is open.
void update_popups(PresetPopup& open, const PopupClicks& clicks);

enum class PresetRowKind { InitPatch, LoadFromFile, Preset, Save, SaveAs, RevertSave };

struct PresetRow {
  PresetRowKind kind = PresetRowKind::Preset;
  std::string text;
  bool selected = false;
  bool enabled = true;
  std::string hover;           // hover text, empty for none
  std::filesystem::path path;  // PresetRowKind::Preset
};

// The preset list: "Init Patch", "Load From File...", a separator, then the
// folder's presets or, when there are none, the label "No presets in folder".
struct PresetListView {
  std::vector<PresetRow> top;      // the two commands above the separator
  std::vector<PresetRow> presets;  // empty: show "No presets in folder"
};
inline constexpr const char* no_presets_text = "No presets in folder";

class PresetBar {
 public:
  PresetBar(PresetContext context, GrainParamsHandle params, Clock clock = std::chrono::steady_clock::now);

  // Once per frame, before anything else: notices finished commands, and
  // forgets disk look-ups of popups that are not shown.
  void begin_frame(PresetPopup open);

  // The name field's text: the current preset's name, else "Init Patch".
  std::string name_text() const;

  // The arrows (-1 previous, +1 next, wrapping at both ends) and "Save".
  void step(int direction);
  void save();

  PresetListView preset_list();
  std::vector<PresetRow> more_menu();
  // A clicked row of either popup (disabled rows and the selected preset do
  // nothing).
  void click(const PresetRow& row);

  // shorten_to_width for the name field and the rows, kept until the text
  // or the width changes.
  const std::string& shorten(std::string_view text, float max_width, const TextWidth& width_of) {
    return shortened_.get(text, max_width, width_of);
  }

  // Futures of the commands started and not yet seen finished.
  std::size_t running() const { return running_.size(); }
  // Waits until every command started so far has ended (tests; the editor
  // never waits).
  void wait_for_commands() const {
    for (const auto& f : running_) f.wait();
  }

 private:
  std::optional<std::filesystem::path> current_path() const;
  void track(std::shared_future<void> started);

  PresetContext context_;
  GrainParamsHandle params_;
  std::vector<std::shared_future<void>> running_;
  DiskLookCache<std::string, std::vector<std::filesystem::path>> folder_;
  DiskLookCache<std::string, bool> backup_;
  ShortenCache shortened_;
};

}  // namespace morvane::ui
