/*
 * Holds the hint text of each parameter row, plus three separate string helpers: one doubles the
 * spaces in a row title, one builds a hint key from a title and its range toggle, and one looks a
 * key up in the table. hint_key's output has the same form as the table's keys, so "Pan" with its
 * toggle on finds the "Pan Range" entry.
 */
#include "ui/widgets/hints.hpp"

#include <array>
#include <utility>

namespace morvane::ui {
namespace {

using Hint = std::pair<std::string_view, std::string_view>;

// Key and text pairs that tooltip_for searches in order. Keys are compared exactly, so each must
// equal a row title, or a title plus " Range", character for character. The 25 is the number of
// entries listed, and it has to be raised when an entry is added.
constexpr std::array<Hint, 25> kHints{{
    {"Density",
     "Number of grains emitted per second. This can be changed using the button on the left of the slider to use bar "
     "division instead."},
    {"Bar Division",
     "Number of grains emitted per bar according to the tempo of the project. This can be changed using the button on "
     "the left of the slider to use density (grains per second) instead."},
    {"Density Scatter",
     "Random scattering of the timing of the grains. Low values create a consistent stream of grains, while high "
     "values create increasingly irregular streams."},
    {"Sound File",
     "The audio file to be used from the ones enabled in the file pool (opened with the folder button next to the "
     "snapshots). Anywhere the word 'grain' is used, it will refer to a full playback of the audio file unless "
     "Duration scaling has been applied."},
    {"Sound File Range",
     "The range of audio files to be used from the ones enabled in the file pool. Note that files are addressed in "
     "pool order."},
    {"Rate",
     "The rate at which an audio file is played. The value is in semitones with 0 being the original pitch."},
    {"Rate Range",
     "The range of rates at which an audio file is played. The value is in semitones with 0 being the original "
     "pitch."},
    {"Pan", "The stereo panning of the grains."},
    {"Pan Range",
     "The range of stereo panning for the grains. When disabled using the button on the slider's left, the grains "
     "will be panned at the exact position defined by Pan."},
    {"Distance",
     "The perceived distance of the sound source from the listener in metres. This is achieved by both amplitude "
     "reduction and filtering of the grains."},
    {"Distance Range",
     "The range of perceived distances of the sound source from the listener in metres. When disabled using the "
     "button on the left of the slider, the grains will be at the exact distance defined by Distance."},
    {"Amp",
     "The amplitude of the grains. This is in addition to the amplitude scaling applied by the Distance parameter."},
    {"Amp Range",
     "The range for the amplitude of the grains. When disabled using the button on the left of the slider, the grain "
     "amplitude will be at the exact position defined by Amp."},
    {"Attack",
     "The attack time of the grains. This does not affect the duration of the file which is always played in its "
     "entirety unless duration scaling is applied."},
    {"Release",
     "The release time of the grains. This does not affect the duration of the file which is always played in its "
     "entirety unless duration scaling is applied."},
    {"Attack Curve", "The shape of the attack phase of the grains."},
    {"Release Curve", "The shape of the release phase of the grains."},
    {"Duration Scaling",
     "The scaling factor for the grain duration. The duration of the grain is reduced by multiplying the original "
     "duration by this factor."},
    {"Duration Scaling Range",
     "The range for the scaling factor of the grain duration. When disabled using the button on the slider's left, "
     "the grains will have the exact duration defined by Duration Scaling."},
    {"Start Position",
     "The start position within the audio file for each grain where 0 is the start of the file and 1 is the end."},
    {"Start Position Range",
     "The range for the start position within the audio file for each grain. When disabled using the button on the "
     "slider's left, the grains will have the exact start position defined by Start Position."},
    {"Gain", "Gain applied to the output signal."},
    {"Transpose", "Transpose all grains. Value is in semitones."},
    {"Pitch Quant",
     "Quantize 'rate' to a grid. Custom option uses an external file (use the 'Choose Custom' button).\n\nThe custom "
     "file should be a .toml file where the grid of values is defined by semitones up or down from the normal "
     "playback rate of the soundfile. For example:\n\n    custom1 = [-1, 0, 1]\n    custom2 = [-21, -17, -12, -9, "
     "-5, 0, 3, 7, 12]\n    custom3 = [-5, -2, 0, 4]\n    custom4 = [-10, 0, 10, 14]\n"},
    {"Snapshots",
     "Store and recall up to 16 parameter snapshots, organized in two grids of 8 slots each.\n\n- Click numbered "
     "buttons to select a snapshot slot (left grid or right grid)\n- Click the center store button (\u2295) to save "
     "current parameters to the selected slot\n- Empty slots are indicated by a folded corner\n- Use the morph fader "
     "to smoothly interpolate between left and right selected snapshots\n- Toggle switch enables/disables morphing "
     "between snapshots\n"},
}};

}  // namespace

// Copies the title byte by byte and appends a second space after each space. "Start Position"
// becomes "Start  Position", "Pan" stays "Pan", and an empty title gives an empty string.
// Multi-byte UTF-8 characters pass through unchanged because only the space byte is matched.
std::string parameter_label_text(std::string_view title) {
  std::string shown;
  for (const char c : title) {
    shown += c;
    if (c == ' ') shown += ' ';
  }
  return shown;
}

// Appends " Range" only when the toggle is on: ("Rate", true) gives "Rate Range" and ("Rate",
// false) gives "Rate". The title is not checked against the table, so an unknown title yields a
// key that gets the placeholder text from tooltip_for.
std::string hint_key(std::string_view title, bool range_on) {
  std::string key(title);
  if (range_on) key += " Range";
  return key;
}

// Linear scan that returns the first entry whose key equals `key`. The returned view points into a
// string literal in the table, so it stays valid for the life of the program.
std::string_view tooltip_for(std::string_view key) {
  for (const auto& [k, text] : kHints)
    if (k == key) return text;
  // Any key not in the table, including one in the wrong case such as "pan", gets this fixed text
  // rather than an empty view.
  return "Placeholder tooltip text";
}

}  // namespace morvane::ui
