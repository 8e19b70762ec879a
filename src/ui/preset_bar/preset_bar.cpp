/*
 * Turns the preset bar's clicks into preset commands and builds the rows its two popups show. Each
 * command's shared future goes into running_; begin_frame drops the ready ones and, when any
 * finished, forgets both disk caches so the folder listing and the backup check are read again.
 * preset_list and more_menu read the current preset from the context on every call and touch the
 * disk only through folder_ and backup_.
 */
#include "ui/preset_bar/preset_bar.hpp"

#include "platform/utf8_path.hpp"
#include "preset/file_presence.hpp"
#include "preset/library.hpp"
#include "preset/metadata.hpp"

#include <algorithm>

namespace morvane::ui {
namespace fs = std::filesystem;

namespace {

// Only kind, text and selection are set; enabled stays true and hover and path stay empty from
// PresetRow's defaults.
PresetRow row(PresetRowKind kind, std::string text, bool selected = false) {
  PresetRow r;
  r.kind = kind;
  r.text = std::move(text);
  r.selected = selected;
  return r;
}

}  // namespace

void update_popups(PresetPopup& open, const PopupClicks& clicks) {
  // Clicking the open popup's own button closes it; clicking the other button switches straight
  // over, e.g. More open plus a name field click gives List.
  auto toggle = [&open](PresetPopup which) { open = open == which ? PresetPopup::None : which; };
  // The checks are exclusive and ordered, so a name field click wins over the more button and over
  // other clicks in the same frame.
  if (clicks.name_field)
    toggle(PresetPopup::List);
  else if (clicks.more_button)
    toggle(PresetPopup::More);
  else if (clicks.other)
    open = PresetPopup::None;
  // Escape is checked last, so it closes even a popup that a button click opened in this same
  // frame.
  if (clicks.escape) open = PresetPopup::None;
}

PresetBar::PresetBar(PresetContext context, GrainParamsHandle params, Clock clock)
    : context_(std::move(context)), params_(std::move(params)), folder_(clock), backup_(clock) {}

void PresetBar::begin_frame(PresetPopup open) {
  // A zero wait never blocks: remove_if moves the ready futures to the tail and keeps the pending
  // ones at the front.
  auto finished = std::remove_if(running_.begin(), running_.end(), [](const std::shared_future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  // Both caches are dropped only when at least one command ended, since that command may have
  // changed files on disk.
  if (finished != running_.end()) {
    running_.erase(finished, running_.end());
    folder_.invalidate();
    backup_.invalidate();
  }
  // A popup that is not shown loses its cached look-up, so opening it reads the disk at once
  // instead of showing an older listing.
  if (open != PresetPopup::List) folder_.close();
  if (open != PresetPopup::More) backup_.close();
}

std::optional<fs::path> PresetBar::current_path() const {
  auto current = current_preset(context_.current);
  if (!current) return std::nullopt;
  return platform::path_from_utf8(current->path);
}

std::string PresetBar::name_text() const {
  auto current = current_preset(context_.current);
  return current ? current->name : "Init Patch";
}

void PresetBar::track(std::shared_future<void> started) { running_.push_back(std::move(started)); }

void PresetBar::step(int direction) { track(spawn_step_preset(context_, direction)); }

void PresetBar::save() { track(save_current_preset(context_)); }

PresetListView PresetBar::preset_list() {
  auto current = current_preset(context_.current);
  PresetListView view;
  view.top.push_back(row(PresetRowKind::InitPatch, "Init Patch", !current));
  view.top.push_back(row(PresetRowKind::LoadFromFile, "Load From File..."));
  // The key is the current preset's path, empty without one, so switching presets forces a fresh
  // listing; an empty path browses from no folder.
  const auto& files = folder_.get(current ? current->path : std::string(), [](const std::string& path) {
    std::optional<fs::path> from;
    if (!path.empty()) from = platform::path_from_utf8(path);
    return preset::list_preset_files(preset::preset_browse_folder(from));
  });
  for (const auto& file : files) {
    PresetRow entry =
        row(PresetRowKind::Preset, preset::preset_name_from_path(file), current && platform::path_from_utf8(current->path) == file);
    entry.path = file;
    view.presets.push_back(std::move(entry));
  }
  return view;
}

std::vector<PresetRow> PresetBar::more_menu() {
  auto current = current_preset(context_.current);
  // Without a current preset the backup is never looked up and Revert Save stays disabled.
  bool revertible = current && backup_.get(current->path, [](const std::string& path) {
    return preset::something_at(backup_path(path));
  });
  std::vector<PresetRow> rows = {row(PresetRowKind::LoadFromFile, "Load From File..."),
                                 row(PresetRowKind::Save, "Save"), row(PresetRowKind::SaveAs, "Save As..."),
                                 row(PresetRowKind::RevertSave, "Revert Save")};
  // rows.back() is Revert Save only because it is listed last.
  rows.back().enabled = revertible;
  rows.back().hover = "Swap the preset file with its pre-save backup";
  return rows;
}

void PresetBar::click(const PresetRow& clicked) {
  if (!clicked.enabled) return;
  switch (clicked.kind) {
    case PresetRowKind::InitPatch:
      // Init Patch does nothing while no preset is current, which is when Init Patch is already
      // shown.
      if (current_path()) track(spawn_init_patch(context_, params_));
      return;
    case PresetRowKind::LoadFromFile:
      track(spawn_load_preset_dialog(context_));
      return;
    case PresetRowKind::Preset:
      // Clicking the already selected preset does not reload it.
      if (!clicked.selected) track(spawn_load_preset(context_, clicked.path));
      return;
    case PresetRowKind::Save:
      save();
      return;
    case PresetRowKind::SaveAs:
      track(spawn_save_preset_as(context_));
      return;
    case PresetRowKind::RevertSave:
      track(spawn_revert_preset(context_));
      return;
  }
}

}  // namespace morvane::ui
