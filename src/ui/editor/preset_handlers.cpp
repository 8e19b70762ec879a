/*
 * Starts the preset bar's commands and runs the serial queue that preset loads and other state
 * changes share. Each spawn_ function either hands a Job to PresetLoadQueue::submit or runs its
 * work on a thread of its own through run_on_own_thread. submit starts one detached worker, and
 * drain keeps it running until the queue is empty, so jobs run one at a time in the order they
 * were submitted. A host's own load (host_load) advances generation_, drops every queued job and,
 * unless the running job waits on the editor's thread, waits for that job to end. Jobs compare
 * their generation through superseded or run_unless_superseded, and latest_target_ carries the
 * last loaded path from one job to the next so arrow steps chain.
 */
#include "ui/editor/preset_handlers.hpp"

#include "platform/utf8_path.hpp"
#include "preset/file_presence.hpp"
#include "platform/threads.hpp"
#include "preset/library.hpp"
#include "ui/editor/handlers.hpp"
#include "ui/editor/own_thread.hpp"
#include "ui/editor/preset_state.hpp"
#include "utilities/general/error_dialog.hpp"
#include "base/logging.hpp"

namespace morvane::ui {
namespace fs = std::filesystem;
namespace {

constexpr const char* kLog = "morvane::ui::editor::preset_handlers";
constexpr const char* kLoadTitle = "Load Preset Failed";
constexpr const char* kSaveTitle = "Save Preset Failed";
constexpr const char* kRevertTitle = "Revert Failed";
constexpr const char* kInitPatchTitle = "Init Patch Failed";

// True when `status` is a success; a failure is logged and shown.
bool report(const Status& status, const char* log_format, const char* title) {
  if (status) return true;
  // `log_format` takes the error text as its one argument, and `title` heads the dialog.
  MV_LOG_WARN(kLog, log_format, status.error());
  show_error_dialog(title, status.error());
  return false;
}

// The current preset's stored UTF-8 path as a filesystem path, or nullopt when no preset is
// current. Callers then fall back to Save As, browse without a preset, or do nothing (Revert).
std::optional<fs::path> current_path(const PresetContext& context) {
  auto current = current_preset(context.current);
  if (!current) return std::nullopt;
  return platform::path_from_utf8(current->path);
}

// Loads on the calling thread and reports any failure itself. It returns true only when the preset
// was applied, which is the only case in which the load and step jobs record the path as the
// latest target.
bool load_now(const PresetContext& context, const fs::path& path) {
  return report(load_preset_and_apply(*context.slot, context.current, path), "Preset loading failed: {}", kLoadTitle);
}

// The status is only reported here, since the command's future carries no result.
void save_preset_thread(const PresetContext& context, const fs::path& path) {
  report(save_preset(*context.slot, context.current, path), "Preset saving failed: {}", kSaveTitle);
}

// The dialog starts in the current preset's browse folder and suggests its name plus ".mvp" (a
// current preset named Pad gives "Pad.mvp"), or "untitled.mvp" when none is current. A cancelled
// dialog saves nothing.
void save_preset_as_thread(const PresetContext& context) {
  auto current = current_preset(context.current);
  fs::path start = preset::preset_browse_folder(current ? std::optional<fs::path>(current->path) : std::nullopt);
  std::string name = current ? current->name + ".mvp" : "untitled.mvp";
  auto chosen = pick_preset_save_path(start, name);
  if (!chosen) return;
  save_preset_thread(context, *chosen);
}

}  // namespace

// The order matters. A missing backup fails before any file moves, and a failed swap returns its
// own error without loading. Only after the swap is `path`, which now holds the older contents,
// loaded and made current. Because the files are exchanged rather than copied, the replaced state
// becomes the new backup.
Status revert_preset(HostStateSlot& slot, const CurrentPresetSlot& current, const fs::path& path) {
  fs::path backup = backup_path(path);
  if (!preset::something_at(backup)) return failure("No backup found for this preset");
  if (auto swapped = swap_files(path, backup); !swapped) return swapped;
  return load_preset_and_apply(slot, current, path);
}

// The job is stamped with the generation at submission, so a host_load that comes later marks it
// superseded while it runs. Only a submit into an idle queue starts a worker; while running_ is
// set, a submit just appends and drain picks the job up. The worker holds shared_from_this, so the
// queue must be owned by a shared_ptr (as PresetContext's is), and it stays alive until drain
// returns.
std::shared_future<void> PresetLoadQueue::submit(const CurrentPresetSlot& current, Job job, const char* what,
                                                 const char* failure_title) {
  auto done = std::make_shared<std::promise<void>>();
  std::shared_future<void> finished = done->get_future().share();
  std::lock_guard lock(mutex_);
  jobs_.push_back({current, std::move(job), what, generation_, done});
  if (running_) return finished;
  running_ = true;
  auto started = platform::try_spawn_detached("", [self = shared_from_this()] { self->drain(); });
  // running_ was false, so the queue held only this job. It is taken back, destroyed unrun, and
  // its future is made ready at once so no waiter hangs.
  if (!started) {
    running_ = false;
    jobs_.pop_back();
    MV_LOG_WARN(kLog, "Could not start a thread: {}", started.error());
    show_error_dialog(failure_title, "Could not start a thread: " + started.error());
    done->set_value();
  }
  return finished;
}

// Under the lock it advances generation_, counts itself as in progress, takes every queued job,
// and notes how many jobs had started and whether the running one waits on the editor. It then
// readies the dropped jobs' futures, calls drop_ui_work, waits, and calls apply. The Applied guard
// keeps host_loads_in_progress_ raised until apply has returned or thrown; run_unless_loaded_since
// and host_load_in_progress read that count.
void PresetLoadQueue::host_load(const std::function<void()>& drop_ui_work, const std::function<void()>& apply) {
  std::deque<Pending> dropped;
  std::uint64_t under_way = 0;
  bool under_way_awaits_editor = false;
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    ++host_loads_in_progress_;
    dropped.swap(jobs_);
    under_way = jobs_started_;
    under_way_awaits_editor = awaiting_editor_;
  }
  struct Applied {
    PresetLoadQueue& queue;
    ~Applied() {
      std::lock_guard lock(queue.mutex_);
      --queue.host_loads_in_progress_;
    }
  } applied{*this};
  for (Pending& p : dropped) {
    MV_LOG_INFO(kLog, "Dropped the queued {}: the host loaded a state of its own", p.what);
    p.done->set_value();
  }
  dropped.clear();  // a job's own promise breaks now: its waiter learns it never ran
  if (drop_ui_work) drop_ui_work();
  if (!under_way_awaits_editor) {
    std::unique_lock lock(mutex_);
    // Waits only for the job under way when the load began; jobs started later came from submits
    // after the swap. For example, 5 started and 4 ended means one is running, and the wait ends
    // when its Signal raises jobs_ended_ to 5.
    job_ended_.wait(lock, [&] { return jobs_ended_ >= under_way; });
  }
  if (apply) apply();
}

// This only has meaning inside a job, because running_generation_ belongs to whichever job drain
// started last.
bool PresetLoadQueue::superseded() const {
  std::lock_guard lock(mutex_);
  return running_generation_ != generation_;
}

// Holding the mutex across `write` joins the check and the write into one step. host_load cannot
// advance generation_ between them, so its apply always lands after the write. `write` must not
// call back into this queue, because that would lock the same std::mutex again.
bool PresetLoadQueue::run_unless_superseded(const std::function<void()>& write) {
  std::lock_guard lock(mutex_);
  if (running_generation_ != generation_) return false;
  write();
  return true;
}

// Refuses when generation_ has moved since `loads` was read, even if that host load has already
// ended. It also refuses while any host load is between its start and its apply. For example,
// after reading 3, a host load that makes the generation 4 means every later call with 3 is
// refused.
bool PresetLoadQueue::run_unless_loaded_since(std::uint64_t loads, const std::function<void()>& write) {
  std::lock_guard lock(mutex_);
  if (loads != generation_ || host_loads_in_progress_ > 0) return false;
  write();
  return true;
}

bool PresetLoadQueue::host_load_in_progress() const {
  std::lock_guard lock(mutex_);
  return host_loads_in_progress_ > 0;
}

std::uint64_t PresetLoadQueue::host_loads() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

bool PresetLoadQueue::run_on_editor(EditorInbox& editor, EditorInbox::Work work) {
  {
    // Checked with the mark: a load that came first is waiting for this job,
    // which then must not wait for the UI thread.
    std::lock_guard lock(mutex_);
    // Because the flag is set under the same lock as this check, a host_load either sees the flag
    // and skips its wait, or it came first and this returns false without posting.
    if (running_generation_ != generation_) return false;
    awaiting_editor_ = true;
  }
  struct Returned {
    PresetLoadQueue& queue;
    ~Returned() {
      std::lock_guard lock(queue.mutex_);
      queue.awaiting_editor_ = false;
    }
  } returned{*this};
  // The inbox is given a predicate reporting whether the job is still current. The Returned guard
  // clears the flag on every way out of this call.
  return editor.post(std::move(work), [this] { return !superseded(); }).get();
}

// Runs on the detached worker. It takes jobs under the lock and runs each one outside it. It
// clears running_ and returns only when it finds the queue empty under the lock, so a racing
// submit either sees running_ set and has its job taken here, or starts a new worker.
void PresetLoadQueue::drain() {
  for (;;) {
    Pending next;
    {
      std::lock_guard lock(mutex_);
      if (jobs_.empty()) {
        running_ = false;
        return;
      }
      next = std::move(jobs_.front());
      jobs_.pop_front();
      running_generation_ = next.generation;
      ++jobs_started_;
    }
    struct Signal {
      PresetLoadQueue& queue;
      std::shared_ptr<std::promise<void>> done;
      // The job's own future first: whoever waits for its end (a host's
      // load in supersede) finds it ended.
      ~Signal() {
        done->set_value();
        {
          std::lock_guard lock(queue.mutex_);
          ++queue.jobs_ended_;
        }
        queue.job_ended_.notify_all();
      }
    } signal{*this, next.done};
    // The latest target chains jobs only while the current preset is still the one the last job
    // left. For example, two queued arrow clicks: the first loads B and records it, the current
    // preset still reads B, so the second steps from B to C. Any other change in between, such as
    // a host restore, resets the chain.
    if (next.current->read() != current_after_last_job_) latest_target_.reset();
    next.job(latest_target_);
    current_after_last_job_ = next.current->read();
  }
}

// The path is moved into the job, which runs behind every load queued before it.
std::shared_future<void> spawn_load_preset(const PresetContext& context, fs::path path) {
  return context.loads->submit(
      context.current,
      [context, path = std::move(path)](std::optional<fs::path>& latest) {
        if (load_now(context, path)) latest = path;
      },
      "preset load");
}

std::shared_future<void> spawn_step_preset(const PresetContext& context, int step) {
  return context.loads->submit(context.current, [context, step](std::optional<fs::path>& latest) {
    // The step is computed when the job runs, not when the arrow is clicked. It starts from the
    // last target, or from the current preset when there is none, within that preset's browse
    // folder. When neighbour_preset gives no target, the job ends without loading or showing a
    // message.
    std::optional<fs::path> from = latest ? latest : current_path(context);
    auto list = preset::list_preset_files(preset::preset_browse_folder(from));
    auto target = preset::neighbour_preset(list, from, step);
    if (!target) return;
    if (load_now(context, *target)) latest = target;
  }, "preset step");
}

std::shared_future<void> spawn_load_preset_dialog(const PresetContext& context) {
  return run_on_own_thread(
      [context] {
        // The file dialog runs on a thread of its own, outside the queue, so an open dialog does
        // not hold up queued loads.
        auto chosen = pick_preset_file(preset::preset_browse_folder(current_path(context)));
        if (!chosen) return;
        // The chosen file is queued as an ordinary load, and this thread's work ends only after
        // that load has ended.
        spawn_load_preset(context, *chosen).wait();
      },
      kLog, kLoadTitle);
}

std::shared_future<void> save_current_preset(const PresetContext& context) {
  auto path = current_path(context);
  // Falls back to Save As when no preset is current or when may_save_without_asking refuses the
  // path, for example a current preset at Pad.txt, or a path that is a directory.
  if (!path || !may_save_without_asking(*path, "mvp")) return spawn_save_preset_as(context);
  return run_on_own_thread([context, path = *path] { save_preset_thread(context, path); }, kLog, kSaveTitle);
}

std::shared_future<void> spawn_save_preset_as(const PresetContext& context) {
  return run_on_own_thread([context] { save_preset_as_thread(context); }, kLog, kSaveTitle);
}

std::shared_future<void> spawn_revert_preset(const PresetContext& context) {
  // The path is taken when the command is given, not when the job runs.
  auto path = current_path(context);
  if (!path) {
    // An already-ready future, so callers can wait on it like any other.
    std::promise<void> nothing;
    nothing.set_value();
    return nothing.get_future().share();
  }
  return context.loads->submit(context.current, [context, path = *path](std::optional<fs::path>& latest) {
    if (report(revert_preset(*context.slot, context.current, path), "Preset revert failed: {}", kRevertTitle))
      latest = path;
  }, "preset revert");
}

void reset_to_init_patch(const CurrentPresetSlot& current, GrainParams& params, const ParameterChange& change,
                         const HostStateHandle::GuardedWrite& unless_superseded) {
  // With no guard, each write runs directly and the step counts as allowed; the comma expression
  // yields true after the void write.
  const auto step = [&](const std::function<void()>& write) {
    if (!unless_superseded) return write(), true;
    return unless_superseded(write);
  };
  for (const auto& entry : parameter_table(params)) {
    // The check uses an empty write, so only the check happens under the guard's lock, and
    // `change` runs outside it. The first refusal returns at once, leaving the earlier parameters
    // at their defaults and the current preset untouched.
    if (!step([] {})) return;
    change(entry.id, entry.param->default_normalized_value());
  }
  // Checked and cleared as one: a host's load that begins now restores its
  // own current preset after it.
  step([&] { clear_current_preset(current); });
}

// The job first forgets the arrows' latest target, then empties the file pool, then checks for a
// host. It then runs the parameter reset on the editor's thread while the job waits. Only a reset
// that ran to its end with no host load since then marks the host state modified.
std::shared_future<void> spawn_init_patch(const PresetContext& context, GrainParamsHandle params) {
  return context.loads->submit(
      context.current,
      [context, params](std::optional<fs::path>& latest) {
        latest.reset();
        apply_file_pool(*context.slot, "[]");
        if (!host_available(*context.slot)) {
          MV_LOG_WARN(kLog, "Init patch failed: {}", kHostNotAvailable);
          show_error_dialog(kInitPatchTitle, kHostNotAvailable);
          return;
        }
        // Waiting here keeps every later state change behind the gestures.
        // A state the host loads itself before they run drops them: the
        // host's values stand, and no gesture contradicts them.
        PresetLoadQueue& loads = *context.loads;
        const bool reset = loads.run_on_editor(*context.editor, [context, params](const ParameterChange& change) {
          reset_to_init_patch(context.current, *params, change, [loads = context.loads](const std::function<void()>& write) {
            return loads->run_unless_superseded(write);
          });
        });
        // If reset_to_init_patch stops early, run_on_editor still returns true, so the superseded
        // check here is what catches that case and any host load after the last step. A superseded
        // job is logged as dropped rather than as failed.
        if (!reset || loads.superseded()) {
          if (loads.superseded()) {
            MV_LOG_INFO(kLog, "Init patch dropped: the host loaded a state of its own");
          } else {
            MV_LOG_WARN(kLog, "Init patch failed: {}", "the editor closed before it could reset the parameters");
          }
          return;
        }
        host_state_modified(*context.slot);
      },
      "Init Patch", kInitPatchTitle);
}

}  // namespace morvane::ui
