/*
 * Turns a text note script into timed note events, drives a HostedPlugin over the whole length
 * block by block with those events, and writes the collected channels as a 32-bit float WAV.
 * parse_note_script's output feeds render. render's per-channel vectors feed write_wav, which
 * takes its channel count and frame count from them.
 */
#include "mvhost/render.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace mvhost {

std::vector<ScriptNote> parse_note_script(const std::string& text, double sample_rate,
                                          std::string& error) {
  std::vector<ScriptNote> out;
  std::string item;
  // Commas become blanks, so the stream splits items on either one.
  std::string normalized = text;
  for (char& c : normalized) {
    if (c == ',') c = ' ';
  }
  std::istringstream in(normalized);
  while (in >> item) {
    const auto a = item.find(':');
    // When there is no first colon, a stays npos and the second search also yields npos, so both
    // cases fall to the error below.
    const auto b = item.find(':', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos) {
      error = "bad note item '" + item + "' (want TIME:on|off:NOTE)";
      return {};
    }
    const std::string time = item.substr(0, a);
    const std::string kind = item.substr(a + 1, b - a - 1);
    const std::string note = item.substr(b + 1);
    ScriptNote n;
    try {
      if (!time.empty() && time.back() == 's') {
        // Seconds are scaled and rounded to the nearest sample: 0.5s at 48000 gives 24000.5, which
        // truncates to 24000.
        n.time = static_cast<std::uint64_t>(std::stod(time.substr(0, time.size() - 1)) * sample_rate + 0.5);
      } else {
        n.time = std::stoull(time);
      }
      const int key = std::stoi(note);
      // stoull, stod and stoi throw on text they cannot parse, and a key outside 0..127 throws
      // too, so every such item is reported by the catch below.
      if (key < 0 || key > 127) throw std::out_of_range("note");
      n.note = static_cast<std::uint8_t>(key);
    } catch (const std::exception&) {
      error = "bad note item '" + item + "'";
      return {};
    }
    if (kind != "on" && kind != "off") {
      error = "bad note kind in '" + item + "'";
      return {};
    }
    n.on = kind == "on";
    out.push_back(n);
  }
  return out;
}

std::vector<std::vector<float>> render(HostedPlugin& plugin, std::uint32_t channels,
                                       std::uint32_t block, std::uint64_t frames,
                                       const std::vector<ScriptNote>& notes,
                                       const HostTransport& transport) {
  std::vector<std::vector<float>> out(channels, std::vector<float>(frames, 0.0f));
  std::vector<std::vector<float>> buffers(channels, std::vector<float>(block, 0.0f));
  std::vector<float*> pointers(channels);
  for (std::uint32_t c = 0; c < channels; ++c) pointers[c] = buffers[c].data();
  std::vector<ScheduledEvent> events;
  // Each pass handles one block, and the last one may be short: 1000 frames in blocks of 256 run
  // as 256, 256, 256 and 232.
  for (std::uint64_t pos = 0; pos < frames; pos += block) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(block, frames - pos));
    events.clear();
    for (const ScriptNote& note : notes) {
      // A note goes into the block whose range holds it, at its offset there: time 300 with a
      // block of 256 lands in the second block at offset 44. Notes at or past `frames` are never
      // sent.
      if (note.time >= pos && note.time < pos + n) {
        ScheduledEvent e;
        e.time = static_cast<std::uint32_t>(note.time - pos);
        e.kind = note.on ? ScheduledEvent::Kind::NoteOn : ScheduledEvent::Kind::NoteOff;
        e.note = note.note;
        e.velocity = 0.8;
        events.push_back(e);
      }
    }
    // The plug-in writes into the same block-sized buffers on every pass; only the first n samples
    // are copied out.
    plugin.process(pointers.data(), channels, n, events, transport);
    plugin.idle();
    for (std::uint32_t c = 0; c < channels; ++c) {
      std::memcpy(out[c].data() + pos, buffers[c].data(), n * sizeof(float));
    }
  }
  return out;
}

namespace {
void put16(std::FILE* f, std::uint16_t v) { std::fwrite(&v, 2, 1, f); }
void put32(std::FILE* f, std::uint32_t v) { std::fwrite(&v, 4, 1, f); }
}  // namespace

bool write_wav(const std::string& path, const std::vector<std::vector<float>>& channels,
               std::uint32_t sample_rate, std::string& error) {
  const std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot write " + temp + ": " + std::strerror(errno);
    return false;
  }
  const auto nch = static_cast<std::uint16_t>(channels.size());
  // Every channel is taken to have the first channel's length; an empty list writes a header with
  // no data.
  const std::uint64_t frames = channels.empty() ? 0 : channels[0].size();
  const auto data_bytes = static_cast<std::uint32_t>(frames * nch * 4);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size counts everything after this field: WAVE (4), the fmt chunk (8 + 18), the fact
  // chunk (8 + 4) and the data chunk header (8), plus the samples.
  put32(f, 4 + 8 + 18 + 8 + 4 + 8 + data_bytes);
  std::fwrite("WAVE", 1, 4, f);
  std::fwrite("fmt ", 1, 4, f);
  // The 18-byte fmt body is the 16 standard bytes plus the zero extension size written last.
  put32(f, 18);
  put16(f, 3);  // IEEE float
  put16(f, nch);
  put32(f, sample_rate);
  // Byte rate and block align for 4-byte samples: stereo at 48000 gives 384000 and 8.
  put32(f, sample_rate * nch * 4);
  put16(f, static_cast<std::uint16_t>(nch * 4));
  put16(f, 32);
  put16(f, 0);
  std::fwrite("fact", 1, 4, f);
  put32(f, 4);
  put32(f, static_cast<std::uint32_t>(frames));
  std::fwrite("data", 1, 4, f);
  put32(f, data_bytes);
  for (std::uint64_t i = 0; i < frames; ++i) {
    // Samples are interleaved frame by frame: in stereo, left then right for each frame.
    for (const auto& ch : channels) std::fwrite(&ch[i], 4, 1, f);
  }
  // Failure is judged before the rename, so a partly written temporary file never replaces the
  // target.
  const bool ok = std::fflush(f) == 0 && !std::ferror(f);
  std::fclose(f);
  // std::filesystem::rename replaces an existing file on Windows too
  // (std::rename there fails when the target exists).
  std::error_code renamed;
  if (ok) std::filesystem::rename(temp, path, renamed);
  if (!ok || renamed) {
    std::remove(temp.c_str());
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace mvhost
