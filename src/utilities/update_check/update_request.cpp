/*
 * Checks once per process whether a newer version is published and keeps a one-time notice for the
 * UI. spawn_update_check starts a detached thread that fetches the version text over HTTPS and
 * parses it as a semantic version. The thread compares it with the running version and the last
 * announced one, stores what it announces, and leaves the notice text in a mutex-guarded slot.
 * take_update_notification empties that slot. The checking steps take their fetch, load and store
 * functions from UpdateCheckDeps, so they can run without the network or the config file.
 */
#include "utilities/update_check/update_request.hpp"

#include "platform/https_get.hpp"
#include "platform/threads.hpp"
#include "utilities/configuration/config_file.hpp"
#include "utilities/general/text_encoding.hpp"
#include "base/logging.hpp"

#include <atomic>
#include <charconv>
#include <memory>
#include <mutex>

#ifndef MORVANE_UPDATE_HOST
#error "MORVANE_UPDATE_HOST is a build setting (src/CMakeLists.txt)"
#endif

namespace morvane::update {
namespace {

constexpr const char* kLog = "morvane::ui::editor::setup";
// Passed to the HTTPS request as the response body limit.
constexpr std::size_t kBodyLimit = 256;  // a version text is a few bytes

bool is_numeric_identifier(std::string_view s) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return false;
  // Digits only, with no leading zero except for "0" itself.
  return s.size() == 1 || s[0] != '0';
}

// Any number that fits in 64 bits, 18446744073709551615 included.
bool parse_number(std::string_view s, unsigned long long& out) {
  if (!is_numeric_identifier(s)) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars reports result_out_of_range past 18446744073709551615, which makes the parse fail.
  return ec == std::errc() && end == s.data() + s.size();
}

// Dot-separated identifiers of [0-9A-Za-z-], none empty; numeric ones in
// the pre-release without leading zeros.
bool valid_identifiers(std::string_view s, bool numeric_rule) {
  if (s.empty()) return false;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = s.find('.', start);
    std::string_view id = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (id.empty()) return false;
    for (char c : id) {
      bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!ok) return false;
    }
    if (numeric_rule && id.find_first_not_of("0123456789") == std::string_view::npos && !is_numeric_identifier(id))
      return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

int compare_identifiers(std::string_view a, std::string_view b) {
  bool a_num = a.find_first_not_of("0123456789") == std::string_view::npos;
  bool b_num = b.find_first_not_of("0123456789") == std::string_view::npos;
  if (a_num && b_num) {
    // Numeric identifiers compare by length, then by text, which matches numeric order when they
    // have no leading zeros ("9" < "10"). Alphanumeric ones compare by bytes, so "Z" sorts before
    // "a".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  }
  if (a_num != b_num) return a_num ? -1 : 1;  // numeric identifiers sort first
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int compare_dotted(std::string_view a, std::string_view b) {
  for (;;) {
    auto a_end = a.find('.');
    auto b_end = b.find('.');
    int c = compare_identifiers(a.substr(0, a_end), b.substr(0, b_end));
    if (c != 0) return c;
    bool a_more = a_end != std::string_view::npos;
    bool b_more = b_end != std::string_view::npos;
    // When every shared identifier is equal, the one with more identifiers is greater: "alpha" <
    // "alpha.1".
    if (!a_more || !b_more) return a_more == b_more ? 0 : (a_more ? 1 : -1);
    a.remove_prefix(a_end + 1);
    b.remove_prefix(b_end + 1);
  }
}

std::mutex& slot_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::string>& notification_slot() {
  static std::optional<std::string> slot;
  return slot;
}

// exchange in spawn_update_check makes only the first call start a thread. The flag stays set even
// when spawning fails, so there is no retry.
std::atomic<bool> check_started{false};

UpdateCheckDeps real_deps() { return {fetch_latest_version, stored_active_version, store_active_version}; }

}  // namespace

UpdateRequest default_update_request() {
  // Uses an empty CA file setting and a 3000 ms timeout.
  return {std::string("https://") + MORVANE_UPDATE_HOST + "/api/mv_version", {}, 3000};
}

Result<std::string> fetch_version(const UpdateRequest& request) {
  platform::HttpsRequest https{request.url, request.ca_file, request.timeout_ms, kBodyLimit};
  auto response = platform::https_get(https);
  if (!response) return Error{response.error()};
  const long status = response.value().status;
  // Any status outside 2xx is a failure that carries the code.
  if (status < 200 || status >= 300) return failure("HTTP status " + std::to_string(status));
  if (!is_valid_utf8(response.value().body)) return failure("response body is not UTF-8");
  return std::move(response).value().body;
}

Result<std::string> fetch_latest_version() { return fetch_version(default_update_request()); }

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion v;
  // The build part is split off first, at the first '+', so a '-' inside it is not taken as a
  // pre-release. For example, "1.2.3-rc.1+exp-sha.5" gives build "exp-sha.5", pre-release "rc.1"
  // and core "1.2.3".
  auto plus = text.find('+');
  if (plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    if (!valid_identifiers(v.build, false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  auto dash = text.find('-');
  if (dash != std::string_view::npos) {
    v.pre_release = std::string(text.substr(dash + 1));
    if (!valid_identifiers(v.pre_release, true)) return std::nullopt;
    text = text.substr(0, dash);
  }
  auto first_dot = text.find('.');
  auto second_dot = first_dot == std::string_view::npos ? first_dot : text.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos) return std::nullopt;
  if (!parse_number(text.substr(0, first_dot), v.major) ||
      !parse_number(text.substr(first_dot + 1, second_dot - first_dot - 1), v.minor) ||
      !parse_number(text.substr(second_dot + 1), v.patch))
    return std::nullopt;
  return v;
}

int compare_versions(const SemanticVersion& a, const SemanticVersion& b) {
  for (auto [x, y] : {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  // A pre-release sorts below the same release without one: 1.0.0-rc.1 < 1.0.0.
  if (a.pre_release.empty() != b.pre_release.empty()) return a.pre_release.empty() ? 1 : -1;
  if (!a.pre_release.empty()) {
    if (int c = compare_dotted(a.pre_release, b.pre_release); c != 0) return c;
  }
  // Unlike the pre-release, a version without a build sorts below the one with a build, and builds
  // are compared as dotted identifiers.
  if (a.build.empty() != b.build.empty()) return a.build.empty() ? -1 : 1;
  if (a.build.empty()) return 0;
  return compare_dotted(a.build, b.build);
}

std::string update_notice_text(std::string_view version) {
  return "\nOne Time Notification:\nA more recent version (" + std::string(version) +
         ") is available.\nYou can download it by logging in to\nyour Brenvolt account.";
}

std::optional<std::string> check_for_update(const UpdateCheckDeps& deps) {
  auto body = deps.fetch();
  if (!body) return std::nullopt;
  auto latest = parse_semantic_version(body.value());
  if (!latest) return std::nullopt;
  // Dereferenced without a check, so kRunningVersion must itself be a valid version.
  auto current = *parse_semantic_version(kRunningVersion);
  auto announced = parse_semantic_version(deps.stored().value_or(std::string(kRunningVersion)));
  // A missing stored version falls back to the running one, and an unparsable stored one falls
  // back to the parsed running version.
  if (!announced) announced = current;
  if (compare_versions(current, *latest) >= 0) return std::nullopt;
  // Every field is compared, so a version differing from the announced one only in its build still
  // counts as new.
  bool same_as_announced = latest->major == announced->major && latest->minor == announced->minor &&
                           latest->patch == announced->patch && latest->pre_release == announced->pre_release &&
                           latest->build == announced->build;
  if (same_as_announced) return std::nullopt;
  // Stored before the notice is returned, so the next run sees it as announced and the notice
  // appears once per new version.
  deps.store(body.value());
  return update_notice_text(body.value());
}

std::optional<std::string> check_for_update() { return check_for_update(real_deps()); }

void update_check_thread(const UpdateCheckDeps& deps) {
  auto text = check_for_update(deps);
  if (!text) return;
  std::lock_guard lock(slot_mutex());
  notification_slot() = std::move(text);
}

std::optional<std::shared_future<void>> spawn_update_check() {
  if (check_started.exchange(true)) return std::nullopt;
  auto done = std::make_shared<std::promise<void>>();
  std::shared_future<void> finished = done->get_future().share();
  // The lambda holds a shared_ptr to the promise, which keeps it alive in the detached thread
  // after this function returns.
  auto started = platform::try_spawn_detached("mv-update-check", [done] {
    update_check_thread(real_deps());
    done->set_value();
  });
  if (!started) {
    MV_LOG_WARN(kLog, "Could not spawn update check thread: {}", started.error());
    // Fulfilled here when no thread started, so waiters on the future are not left blocked.
    done->set_value();
  }
  return finished;
}

std::optional<std::string> take_update_notification() {
  std::lock_guard lock(slot_mutex());
  // Leaves the slot empty, so each notice is handed out once. The result is empty before the
  // thread finishes or when it found nothing to announce.
  return std::exchange(notification_slot(), std::nullopt);
}

}  // namespace morvane::update
