#pragma once
// Keeps the preset bar from touching the disk or measuring text on every
// frame: a disk look-up is repeated only when its popup opens, when what it
// looks at changes, when a preset operation has finished, and otherwise at
// most every 500 ms while the popup stays open. The clock is injected.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace morvane::ui {

using Clock = std::function<std::chrono::steady_clock::time_point()>;
inline constexpr std::chrono::milliseconds disk_refresh_interval{500};

template <class Key, class Value>
class DiskLookCache {
 public:
  explicit DiskLookCache(Clock clock) : clock_(std::move(clock)) {}

  // The value for `key`, from `read` when it is due.
  const Value& get(const Key& key, const std::function<Value(const Key&)>& read) {
    const auto now = clock_();
    if (!entry_ || entry_->first != key || now - read_at_ >= disk_refresh_interval) {
      entry_.emplace(key, read(key));
      read_at_ = now;
    }
    return entry_->second;
  }
  // The popup is not shown: its next showing reads anew.
  void close() { entry_.reset(); }
  // Something changed on disk (a preset operation finished).
  void invalidate() { entry_.reset(); }

 private:
  Clock clock_;
  std::optional<std::pair<Key, Value>> entry_;
  std::chrono::steady_clock::time_point read_at_{};
};

// Text width in points of a text laid out on one line in the bar's font.
using TextWidth = std::function<float(std::string_view)>;

// The text unchanged when it fits `max_width`; otherwise cut one whole
// character at a time with "..." appended until it fits ("..." when nothing
// is left).
std::string shorten_to_width(std::string_view text, float max_width, const TextWidth& width_of);

// shorten_to_width's results, kept until the text or the width changes. One
// cache per font.
class ShortenCache {
 public:
  const std::string& get(std::string_view text, float max_width, const TextWidth& width_of);

 private:
  static constexpr std::size_t kLimit = 512;  // more distinct names than a folder shows
  std::map<std::pair<std::string, float>, std::string, std::less<>> results_;
};

}  // namespace morvane::ui
