#include "mvhost/editor_session.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <stb/stb_image_write.h>

#include "mvhost/colour_areas.hpp"
#include "mvhost/gl_call_count.hpp"
#include "mvhost/host_loop.hpp"

namespace mvhost {
namespace {

using Clock = std::chrono::steady_clock;

std::string fmt_value(double v) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.6g", v);
  return buf;
}

class EditorSession {
 public:
  EditorSession(HostedPlugin& plugin, EditorHostWindow& window, const EditorRun& run, CommandInput* input)
      : plugin_(plugin), window_(window), run_(run), input_(input) {
    for (const HostParam& p : plugin.params()) names_[p.id] = p.name;
    plugin_.on_edit([this](const EditReport& e) {
      const std::string& name = names_[e.id];
      // Hosts take edits on their UI thread only; the tests fail on an
      // error logged.
      if (std::this_thread::get_id() != ui_thread_) {
        std::fprintf(stderr, "mvhost: error: an edit of %s came from a thread other than the host's UI thread\n",
                     name.c_str());
      }
      switch (e.kind) {
        case EditReport::Kind::Begin: std::printf("edit begin %u %s\n", e.id, name.c_str()); break;
        case EditReport::Kind::Value:
          std::printf("edit value %u %s %s\n", e.id, fmt_value(e.value).c_str(), name.c_str());
          break;
        case EditReport::Kind::End: std::printf("edit end %u %s\n", e.id, name.c_str()); break;
      }
    });
  }

  bool open() {
    std::string error;
    if (!plugin_.open_editor(window_.handle(), run_.options, width_, height_, error)) {
      std::printf("open failed: %s\n", error.c_str());
      return false;
    }
    std::printf("opened %s\n", window_.fit_to(width_, height_).c_str());
    open_ = true;
    return true;
  }

  void close() {
    plugin_.close_editor();
    open_ = false;
    std::printf("closed\n");
  }

  bool screenshot(const std::string& path) {
    std::vector<unsigned char> rgb;
    if (!window_.capture(0, 0, width_, height_, rgb)) return false;
    // Unfiltered rows: the tests read screenshots in plain Python, where
    // undoing a row filter is a loop over every byte.
    stbi_write_force_png_filter = 0;
    return stbi_write_png(path.c_str(), static_cast<int>(width_), static_cast<int>(height_), 3, rgb.data(),
                          static_cast<int>(width_) * 3) != 0;
  }

  // False to end the session.
  bool command(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "quit") return false;
    if (word == "destroy") {
      destroyed_ = true;
      destroy_open_ = open_;
      return false;
    }
    if (word == "close") {
      if (open_) close();
    } else if (word == "open") {
      if (!open_) open();
    } else if (word == "scale") {
      // The host's scale while open: "scaled <child id> <width>x<height>".
      double scale = 1.0;
      in >> scale;
      std::string error;
      if (open_ && plugin_.scale_editor(scale, width_, height_, error)) {
        std::printf("scaled %s\n", window_.fit_to(width_, height_).c_str());
      } else {
        std::printf("scaled failed: %s\n", open_ ? error.c_str() : "no editor");
      }
    } else if (word == "view2") {
      // A second view of the instance (HostedPlugin::second_view); one that
      // took over names its window as "opened" does.
      std::string how;
      in >> how;
      const SecondView outcome =
          open_ ? plugin_.second_view(how, window_.handle(), window_.other_parent()) : SecondView::Failed;
      static constexpr const char* kOutcomes[] = {"released", "refused", "attached", "failed", "unsupported"};
      std::string line = "view2 " + how + " " + kOutcomes[static_cast<int>(outcome)];
      if (outcome == SecondView::Attached && how == "takeover") line += " " + window_.fit_to(width_, height_);
      std::printf("%s\n", line.c_str());
    } else if (word == "owned") {
      std::string what;
      in >> what;
      std::printf("%s\n", window_.owned(what == "close").c_str());
    } else if (word == "hide" || word == "show") {
      // "hide frame" / "show frame": the frame around our window instead.
      std::string what;
      in >> what;
      const bool show = word == "show";
      if (what == "frame") {
        if (!window_.set_frame_mapped(show)) {
          std::printf("%s frame failed\n", word.c_str());
          return true;
        }
      } else {
        window_.set_mapped(show);
      }
      std::printf(show ? "shown\n" : "hidden\n");
    } else if (word == "frame") {
      std::printf(window_.frame() ? "framed\n" : "frame failed\n");
    } else if (word == "dirty") {
      std::printf("dirty %d\n", plugin_.dirty_marks());
    } else if (word == "counts") {
      const GlCallCount& gl = gl_call_count();
      std::printf("counts %llu gl %llu ticks %llu xreplies %llu\n",
                  static_cast<unsigned long long>(gl.swaps.load()),
                  static_cast<unsigned long long>(gl.make_current.load()),
                  static_cast<unsigned long long>(plugin_.ui_timer_calls()),
                  static_cast<unsigned long long>(gl.x_round_trips.load()));
    } else if (word == "pixel") {
      int x = 0, y = 0;
      in >> x >> y;
      std::vector<unsigned char> rgb;
      if (window_.capture(x, y, 1, 1, rgb)) {
        std::printf("pixel %d %d %d %d %d\n", x, y, rgb[0], rgb[1], rgb[2]);
      } else {
        std::printf("pixel %d %d failed\n", x, y);
      }
    } else if (word == "set" || word == "get") {
      // A parameter by its name as hosts show it (the rest of the line;
      // for set, the normalized value comes first).
      double value = 0.0;
      if (word == "set") in >> value;
      std::string name;
      std::getline(in >> std::ws, name);
      const auto id = id_of(name);
      if (!id) {
        std::printf("%s %s unknown\n", word.c_str(), name.c_str());
      } else if (word == "set") {
        std::printf(plugin_.set_param_now(*id, value) ? "set %s ok\n" : "set %s failed\n", name.c_str());
      } else if (const auto v = plugin_.param_value(*id)) {
        std::printf("get %s %s\n", name.c_str(), fmt_value(*v).c_str());
      } else {
        std::printf("get %s failed\n", name.c_str());
      }
    } else if (word == "state") {
      // The state the host would store, on one line.
      if (auto bytes = plugin_.save_state()) {
        std::string text(bytes->begin(), bytes->end());
        for (char& c : text)
          if (c == '\n' || c == '\r') c = ' ';
        std::printf("state %s\n", text.c_str());
      } else {
        std::printf("state failed\n");
      }
    } else if (word == "load") {
      // The host loads a state of its own (a project), read from a file
      // (the rest of the line); answered once the load returned.
      std::string path;
      std::getline(in >> std::ws, path);
      std::ifstream file(path, std::ios::binary);
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      std::printf(file.is_open() && !bytes.empty() && plugin_.load_state(bytes) ? "load ok\n" : "load failed\n");
    } else if (word == "load-at-edit") {
      // VST3: load-at-edit N FILE. The host loads FILE as a project on a
      // thread of its own, holding its model's lock, as the plug-in's N-th
      // performEdit from now on is on its way; that edit then waits for the
      // lock. "load ok" or "load failed" follows once the load returned.
      int nth = 0;
      std::string path;
      in >> nth;
      std::getline(in >> std::ws, path);
      std::ifstream file(path, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      const bool armed = file.is_open() && !bytes.empty() && plugin_.load_state_at_edit(nth, std::move(bytes));
      std::printf(armed ? "load-at-edit armed\n" : "load-at-edit failed\n");
    } else if (word == "values") {
      // The plug-in's value of every parameter, or of the one with that id,
      // in the format's units: "values ID=VALUE ...".
      std::string only;
      in >> only;
      std::string line = "values";
      for (const auto& [id, name] : names_) {
        if (!only.empty() && std::to_string(id) != only) continue;
        const auto v = plugin_.param_value(id);
        line += ' ' + std::to_string(id) + '=' + (v ? fmt_value(*v) : "failed");
      }
      std::printf("%s\n", line.c_str());
    } else if (word == "ticktime") {
      // Windows: how long the plug-in's window timer messages took so far.
      const TickTimes t = plugin_window_tick_times();
      std::printf("ticktime %llu mean %.2f max %.2f ms\n", static_cast<unsigned long long>(t.count),
                  t.count ? t.total_ms / static_cast<double>(t.count) : 0.0, t.max_ms);
    } else if (word == "frames") {
      // Answers "frames done" once the plug-in's UI timers have fired N
      // more times: the editor has drawn what the input so far asked for.
      std::uint64_t n = 1;
      in >> n;
      frames_due_.push_back(plugin_.ui_ticks() + n);
    } else if (word == "areas") {
      // areas R G B MIN_W MAX_W MIN_H MAX_H -> "areas: X0 Y0 X1 Y1, ..."
      int r = 0, g = 0, b = 0;
      AreaSize size{};
      in >> r >> g >> b >> size.min_width >> size.max_width >> size.min_height >> size.max_height;
      std::vector<unsigned char> rgb;
      if (!window_.capture(0, 0, width_, height_, rgb)) {
        std::printf("areas failed\n");
      } else {
        const std::array<unsigned char, 3> colour{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                                  static_cast<unsigned char>(b)};
        std::string line = "areas:";
        const char* separator = " ";
        for (const ColourArea& a :
             colour_areas(rgb, static_cast<int>(width_), static_cast<int>(height_), colour, size)) {
          line += separator + std::to_string(a.x0) + ' ' + std::to_string(a.y0) + ' ' + std::to_string(a.x1) + ' ' +
                  std::to_string(a.y1);
          separator = ", ";
        }
        std::printf("%s\n", line.c_str());
      }
    } else if (word == "focus") {
      std::printf("focus %s\n", window_.focus_owner().c_str());
    } else if (word == "take-pointer") {
      std::printf(window_.take_pointer() ? "pointer taken\n" : "pointer not taken\n");
    } else if (word == "screenshot") {
      std::string path;
      in >> path;
      std::printf(screenshot(path) ? "screenshot %s\n" : "screenshot %s failed\n", path.c_str());
    } else if (!word.empty()) {
      std::printf("unknown command %s\n", word.c_str());
    }
    return true;
  }

  int loop() {
    const auto start = Clock::now();
    bool reopened = false;
    for (;;) {
      plugin_.run_ui_loop(5, input_ ? input_->wake_fd() : -1);
      // Answered here, on the UI thread, rather than inside the edit it
      // crossed.
      if (const auto loaded = plugin_.loaded_at_edit()) std::printf(*loaded ? "load ok\n" : "load failed\n");
      while (!frames_due_.empty() && plugin_.ui_ticks() >= frames_due_.front()) {
        frames_due_.pop_front();
        std::printf("frames done\n");
      }
      if (window_.pump()) return 0;
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (run_.close_reopen_ms >= 0 && !reopened && elapsed >= run_.close_reopen_ms) {
        reopened = true;
        if (open_) close();
        if (!open()) return 1;
      }
      if (run_.after_ms >= 0 && elapsed >= run_.after_ms) {
        if (!run_.screenshot.empty()) {
          if (!screenshot(run_.screenshot)) {
            std::printf("screenshot %s failed\n", run_.screenshot.c_str());
            return 1;
          }
          std::printf("screenshot %s\n", run_.screenshot.c_str());
        }
        return 0;
      }
      if (input_) {
        std::string line;
        bool ended = false;
        while (input_->next_line(line, ended)) {
          if (!command(line)) return 0;
        }
        if (ended) return 0;  // input ended
      }
    }
  }

  bool is_open() const { return open_; }
  bool destroy_open() const { return destroy_open_; }
  bool destroyed() const { return destroyed_; }

  std::optional<std::uint32_t> id_of(const std::string& name) const {
    for (const auto& [id, n] : names_)
      if (n == name) return id;
    return std::nullopt;
  }

 private:
  HostedPlugin& plugin_;
  EditorHostWindow& window_;
  const EditorRun& run_;
  CommandInput* input_;
  std::map<std::uint32_t, std::string> names_;
  const std::thread::id ui_thread_ = std::this_thread::get_id();
  std::uint32_t width_ = 840, height_ = 700;
  bool open_ = false;
  bool destroy_open_ = false;
  bool destroyed_ = false;  // ended by "destroy"
  std::deque<std::uint64_t> frames_due_;  // timer counts that "frames" waits for
};

// After "destroy" the process lives on with the module loaded, as a host
// does that goes on running: threads of the plug-in may still be at work.
// It goes on to unload at "quit" or when the input ends.
void wait_for_quit(CommandInput& input) {
  for (;;) {
    std::string line;
    bool ended = false;
    while (input.next_line(line, ended)) {
      if (line == "quit") return;
      if (!line.empty()) std::printf("unknown command after destroy %s\n", line.c_str());
    }
    if (ended) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int run_editor_session(std::shared_ptr<Module> module, const std::string& plugin_id, const EditorRun& run,
                       EditorHostWindow& window, CommandInput* input) {
  int status = 0;
  {
    std::string error;
    auto plugin = module->create(plugin_id, error);
    if (!plugin) {
      std::fprintf(stderr, "mvhost: %s\n", error.c_str());
      return 1;
    }
    // Active, a state the editor sets decodes its pool inside the call.
    if (run.active && !(plugin->choose_layout(2) && plugin->activate(48000.0, 512))) {
      std::fprintf(stderr, "mvhost: activation failed\n");
      return 1;
    }
    bool destroyed = false;
    {
      EditorSession session(*plugin, window, run, input);
      if (!session.open()) return 1;
      status = session.loop();
      destroyed = session.destroyed();
      if (session.destroy_open()) {
        plugin->keep_editor_open_until_destroyed();
        std::printf("destroying with the editor open\n");
      } else if (session.is_open()) {
        session.close();
      }
    }
    if (run.active && !destroyed) plugin->deactivate();
    plugin.reset();
    std::printf("destroyed\n");
    if (destroyed && input) wait_for_quit(*input);
  }
  module.reset();
  std::printf("unloaded threads=%d\n", plugin_thread_count());
  return status;
}

}  // namespace mvhost
