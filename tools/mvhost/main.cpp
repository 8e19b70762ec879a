// mvhost: renders a note script through the built plug-in, loaded as a
// CLAP or a VST3 plug-in, into a WAV file.
//
//   mvhost --format clap|vst3 --plugin PATH [--rate 48000] [--block 512]
//          [--channels 2] [--seconds 4] [--notes "0:on:60 3.5s:off:60"]
//          [--out out.wav] [--list]
//   mvhost --format clap|vst3 --plugin PATH --editor [--screenshot FILE --after MS]
//          [--close-reopen MS] [--commands] [--active] [--scale S] [--no-timer-support]
//   (editor mode: see mvhost/editor_mode.hpp for what it prints and reads)
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "mvhost/editor_mode.hpp"
#include "mvhost/render.hpp"

namespace {

// Prints the option summary to standard error and returns 2, the exit code main uses for a bad
// command line.
int usage() {
  std::fprintf(stderr,
               "usage: mvhost --format clap|vst3 --plugin PATH [--rate HZ] [--block N]\n"
               "              [--channels N] [--seconds S] [--notes SCRIPT] [--out FILE.wav] [--list]\n"
               "  SCRIPT: items TIME:on|off:NOTE, TIME in samples or seconds ending in 's'\n"
               "       mvhost --format clap|vst3 --plugin PATH --editor [--screenshot FILE --after MS]\n"
               "              [--close-reopen MS] [--commands] [--active] [--scale S] [--no-timer-support]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string format_name = "clap";
  std::string plugin_path;
  std::string out_path = "mvhost.wav";
  std::string script = "0:on:60 0:on:64 0:on:67";
  double rate = 48000;
  std::uint32_t block = 512;
  std::uint32_t channels = 2;
  double seconds = 4;
  bool list = false;
  bool editor = false;
  mvhost::EditorRun editor_run;
  // Options are matched in turn; a repeated option overwrites the earlier value.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The option's value, or an empty string when the option is the last argument; a numeric
    // conversion then throws on it and ends in usage.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    // std::stod, stoul and stoi throw on text that is no number or lies out of range; any such
    // throw, like an unknown option, leads to usage.
    try {
      if (a == "--format") format_name = next();
      else if (a == "--plugin") plugin_path = next();
      else if (a == "--out") out_path = next();
      else if (a == "--notes") script = next();
      else if (a == "--rate") rate = std::stod(next());
      else if (a == "--block") block = static_cast<std::uint32_t>(std::stoul(next()));
      else if (a == "--channels") channels = static_cast<std::uint32_t>(std::stoul(next()));
      else if (a == "--seconds") seconds = std::stod(next());
      else if (a == "--list") list = true;
      else if (a == "--editor") editor = true;
      else if (a == "--screenshot") editor_run.screenshot = next();
      else if (a == "--after") editor_run.after_ms = std::stoi(next());
      else if (a == "--close-reopen") editor_run.close_reopen_ms = std::stoi(next());
      else if (a == "--commands") editor_run.commands = true;
      else if (a == "--active") editor_run.active = true;
      else if (a == "--scale") editor_run.options.scale = std::stod(next());
      else if (a == "--no-timer-support") editor_run.options.timer_support = false;
      else return usage();
    } catch (const std::exception&) {
      return usage();
    }
  }
  // !(rate > 0) also rejects NaN, which stod accepts; a zero block or channel count is refused
  // before any module is opened.
  if (plugin_path.empty() || (format_name != "clap" && format_name != "vst3") || block == 0 ||
      channels == 0 || !(rate > 0) || !(seconds >= 0)) {
    return usage();
  }
  // Any other name was refused above, so only "clap" and "vst3" reach here.
  const mvhost::Format format = format_name == "clap" ? mvhost::Format::Clap : mvhost::Format::Vst3;

  std::string error;
  auto module = mvhost::open_module(format, plugin_path, error);
  if (!module) {
    std::fprintf(stderr, "mvhost: %s\n", error.c_str());
    return 1;
  }
  // --list prints every entry; the render and editor modes both use only the first one.
  const auto infos = module->plugins();
  if (infos.empty()) {
    std::fprintf(stderr, "mvhost: the module offers no plug-in\n");
    return 1;
  }
  if (list) {
    for (const auto& info : infos) {
      std::printf("%s  %s  %s  %s\n", info.id.c_str(), info.name.c_str(), info.vendor.c_str(),
                  info.version.c_str());
    }
    return 0;
  }
  if (editor) {
    // A screenshot with a negative --after delay is a usage error.
    if (!editor_run.screenshot.empty() && editor_run.after_ms < 0) return usage();
    const std::string id = infos[0].id;
    // The module is moved into the editor run, which owns it from here on.
    return mvhost::run_editor(std::move(module), id, editor_run);
  }
  // Parsed only now because script times given in seconds are turned into samples at this rate; a
  // script error exits 2 like a bad option, while load failures below exit 1.
  auto notes = mvhost::parse_note_script(script, rate, error);
  if (!error.empty()) {
    std::fprintf(stderr, "mvhost: %s\n", error.c_str());
    return 2;
  }
  auto plugin = module->create(infos[0].id, error);
  if (!plugin) {
    std::fprintf(stderr, "mvhost: %s\n", error.c_str());
    return 1;
  }
  // Layout, activation, then start_processing, the order a DAW uses; a refusal at any step exits
  // 1.
  if (!plugin->choose_layout(channels)) {
    std::fprintf(stderr, "mvhost: the plug-in offers no layout with %u channels\n", channels);
    return 1;
  }
  if (!plugin->activate(rate, block)) {
    std::fprintf(stderr, "mvhost: activation failed\n");
    return 1;
  }
  plugin->start_processing();
  // 4 s at 48000 Hz gives 192000 frames; rounding keeps a product such as 4409.9999 from floating
  // error at 4410 instead of truncating it to 4409.
  const auto frames = static_cast<std::uint64_t>(std::llround(seconds * rate));
  // A default HostTransport: present, playing, 120 BPM in 4/4.
  const auto audio = mvhost::render(*plugin, channels, block, frames, notes, mvhost::HostTransport{});
  // Stopped and deactivated in the reverse order of starting.
  plugin->stop_processing();
  plugin->deactivate();

  // Largest absolute sample over all channels, 0 for silence or zero seconds; it is only reported
  // in the summary line.
  double peak = 0;
  for (const auto& ch : audio) {
    for (float v : ch) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  }
  // The WAV file takes a whole sample rate, so a rate of 44100.4 is written as 44100.
  if (!mvhost::write_wav(out_path, audio, static_cast<std::uint32_t>(std::lround(rate)), error)) {
    std::fprintf(stderr, "mvhost: %s\n", error.c_str());
    return 1;
  }
  // One summary line on standard output, printed only when the WAV was written.
  std::printf("%s: %s as %s, %u channel(s), %.2f s at %.0f Hz, peak %.4f -> %s\n",
              infos[0].name.c_str(), infos[0].id.c_str(), format_name.c_str(), channels, seconds,
              rate, peak, out_path.c_str());
  return 0;
}
