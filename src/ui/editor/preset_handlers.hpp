#pragma once
// The preset bar's commands. Every command runs on a short-lived thread of
// its own, but Init Patch's gestures, which the editor's thread makes;
// failures reach the user as a warning in the log and an error dialog. Each
// starter returns a future that is ready when its work has ended (the editor
// ignores it; tests wait on it).
//
// Preset loads (list entries, the arrows, Load From File, Revert) run one at
// a time, in the order given, on the context's load queue; an arrow step is
// computed when its turn comes, from the preset the step before it aimed at,
// so two quick clicks move two presets on. A state the host loads itself
// drops every change still queued before it (PresetLoadQueue::host_load).
#include "plugin/grain_params.hpp"
#include "ui/editor/background_task.hpp"
#include "ui/editor/editor_inbox.hpp"
#include "ui/editor/state.hpp"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace morvane::ui {

class PresetLoadQueue : public std::enable_shared_from_this<PresetLoadQueue> {
 public:
  // A job gets the preset the last successful job loaded and records its own
  // target there once it loaded it: a failed load leaves the arrows' starting
  // point where it was. That target is forgotten once the current preset
  // changes other than by these jobs (say, the host restores a project).
  using Job = std::function<void(std::optional<std::filesystem::path>& latest_target)>;
  // `what` names the job in the log ("Init Patch"). A queue whose thread
  // cannot start shows `failure_title` (the job is dropped).
  std::shared_future<void> submit(const CurrentPresetSlot& current, Job job, const char* what,
                                  const char* failure_title = "Load Preset Failed");

  // A state the host loads itself (on the host's thread): it comes before
  // every job still waiting, which is dropped with a log line; from here on
  // the job under way learns it was superseded (`superseded`).
  // `drop_ui_work` runs next: it frees a job that waits for the UI thread.
  // Then the job under way finishes first (as the host's load would wait
  // for its decode), unless it waits for the UI thread (`run_on_editor`):
  // that thread may be the loading one, or held up by the host while it
  // loads, so the job stops at its next step instead. Then `apply` restores
  // the host's state.
  void host_load(const std::function<void()>& drop_ui_work, const std::function<void()>& apply);
  // A host's load with nothing to restore.
  void supersede(const std::function<void()>& drop_ui_work) { host_load(drop_ui_work, {}); }
  // Inside a job: whether a state the host loaded itself has come since it
  // was submitted.
  bool superseded() const;
  // Inside a job: runs `write` (the plug-in's own value, no host call) only
  // while the job is not superseded, checked together with it: a host's
  // load that begins later restores its own values over it. True when it ran.
  bool run_unless_superseded(const std::function<void()>& write);
  // As run_unless_superseded, for `write` that only stands while no host's
  // load has begun since `loads` (host_loads) was read, and none is under
  // way.
  bool run_unless_loaded_since(std::uint64_t loads, const std::function<void()>& write);
  // Whether a host's load has begun and not yet applied its state.
  bool host_load_in_progress() const;
  // The host's own loads begun so far.
  std::uint64_t host_loads() const;
  // Inside a job: hands `work` to the editor's thread and waits for it.
  // Meanwhile a host's load never waits for this job. False when the work
  // never ran (the job was superseded, the editor went, the work threw).
  bool run_on_editor(EditorInbox& editor, EditorInbox::Work work);

 private:
  struct Pending {
    CurrentPresetSlot current;
    Job job;
    const char* what;
    std::uint64_t generation;
    std::shared_ptr<std::promise<void>> done;
  };
  void drain();

  mutable std::mutex mutex_;
  std::condition_variable job_ended_;
  std::deque<Pending> jobs_;
  bool running_ = false;
  std::uint64_t generation_ = 0;          // the host's own loads so far
  std::uint64_t running_generation_ = 0;  // the job under way's, at its submission
  std::uint64_t jobs_started_ = 0;
  std::uint64_t jobs_ended_ = 0;
  bool awaiting_editor_ = false;  // the job under way waits for the UI thread
  int host_loads_in_progress_ = 0;
  // Touched by the running worker only.
  std::optional<std::filesystem::path> latest_target_;
  std::string current_after_last_job_;
};

struct PresetContext {
  HostStateSlotHandle slot;
  CurrentPresetSlot current;
  std::shared_ptr<PresetLoadQueue> loads = std::make_shared<PresetLoadQueue>();
  // Where the queue hands the editor's thread what only it may do.
  EditorInboxHandle editor = std::make_shared<EditorInbox>();
};

std::shared_future<void> spawn_load_preset(const PresetContext& context, std::filesystem::path path);
// The previous (-1) or next (+1) preset of the current preset's folder.
std::shared_future<void> spawn_step_preset(const PresetContext& context, int step);
std::shared_future<void> spawn_load_preset_dialog(const PresetContext& context);
// Saves over the current preset without asking only when it is a ".mvp"
// path that is a regular file or does not exist yet; otherwise as Save As.
std::shared_future<void> save_current_preset(const PresetContext& context);
std::shared_future<void> spawn_save_preset_as(const PresetContext& context);
// Nothing happens without a current preset.
std::shared_future<void> spawn_revert_preset(const PresetContext& context);

// State changes that make the plug-in initialize again (decoding the pool)
// and may wait for the audio thread go on the context's load queue, behind
// the preset loads, so the editor's thread never waits for them and they
// keep the order given: Init Patch here, Apply of the file-pool editor
// (file_pool/pool_apply.hpp) and Save of the Settings window
// (settings/settings_window.hpp).
//
// Init Patch: the queue empties the file pool, then hands the rest to the
// editor's thread through the context's inbox and waits for it there (the
// host takes gestures on that thread only): all 438 parameters back to
// their defaults through gestures, in table order, then no preset is
// current. Without a host nothing but the two failure dialogs happens.
std::shared_future<void> spawn_init_patch(const PresetContext& context, GrainParamsHandle params);

// Init Patch's part on the editor's thread. Each step (a parameter, then
// the current preset cleared) runs through `unless_superseded`
// (PresetLoadQueue::run_unless_superseded): Init Patch stops at the first it
// refuses (a state the host loaded, maybe from inside one of its gestures).
void reset_to_init_patch(const CurrentPresetSlot& current, GrainParams& params, const ParameterChange& change,
                         const HostStateHandle::GuardedWrite& unless_superseded = {});

// Runs `work` on the context's load queue; its result (or `fallback` when it
// never ran, was dropped or threw) comes back through the task.
template <class T>
BackgroundTask<T> queue_state_change(const PresetContext& context, std::function<T()> work, T fallback,
                                     const char* what, const char* failure_title) {
  auto promise = std::make_shared<std::promise<T>>();
  BackgroundTask<T> task(promise->get_future().share(), std::move(fallback));
  context.loads->submit(
      context.current,
      [promise, work = std::move(work)](std::optional<std::filesystem::path>&) {
        try {
          promise->set_value(work());
        } catch (...) {
          promise->set_exception(std::current_exception());
        }
      },
      what, failure_title);
  return task;
}

// Revert Save's work: exchanges the preset with its backup and loads it
// ("No backup found for this preset" without one).
Status revert_preset(HostStateSlot& slot, const CurrentPresetSlot& current, const std::filesystem::path& path);

// Exchanges the contents of two files (atomically where the file system can;
// otherwise by three renames through a swap file, never overwriting one).
Status swap_files(const std::filesystem::path& a, const std::filesystem::path& b);
Status swap_files_by_renames(const std::filesystem::path& a, const std::filesystem::path& b);

// Pad.mvp -> Pad.mvp.bak
std::filesystem::path backup_path(const std::filesystem::path& preset);

// Whether a save may go to `path` without asking: its extension is
// `extension` (any ASCII case) and it is a regular file or does not exist.
bool may_save_without_asking(const std::filesystem::path& path, std::string_view extension);

std::optional<std::filesystem::path> pick_preset_file(const std::filesystem::path& start_folder);
std::optional<std::filesystem::path> pick_preset_save_path(const std::filesystem::path& start_folder,
                                                           const std::string& default_name);

}  // namespace morvane::ui
