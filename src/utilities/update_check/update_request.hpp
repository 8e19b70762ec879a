#pragma once
// The once-per-process check for a newer version: one HTTPS GET of
// "/api/mv_version" on the update server (a build setting), 3 s time-out,
// certificates always verified, HTTPS only (redirects too), a small cap on
// the body. A newer version that was not announced before becomes a notice
// text in a process-wide slot, which the editor takes. Every failure is
// silent. Log target: morvane::ui::editor::setup.
#include "base/result.hpp"
#include "base/version.hpp"

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::update {

inline constexpr std::string_view kRunningVersion = kVersionText;

struct UpdateRequest {
  std::string url;      // https://host/api/mv_version
  std::string ca_file;  // empty: the system's trusted certificates
  long timeout_ms = 3000;
};

// The request the product makes (server from the build setting).
UpdateRequest default_update_request();

// The response body as text; any failure (resolution, connection, TLS,
// time-out, an HTTP error status, a body that is too long or not UTF-8).
Result<std::string> fetch_version(const UpdateRequest& request);
Result<std::string> fetch_latest_version();

// A Semantic Versioning 2.0.0 version, parsed strictly (no "v", no white space).
struct SemanticVersion {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::string pre_release;  // without the "-"
  std::string build;        // without the "+"
};
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);
// Precedence: <0, 0, >0; build metadata compared last (byte order).
int compare_versions(const SemanticVersion& a, const SemanticVersion& b);

// The check with its collaborators: `fetch` gives the body, `stored` the
// announced version (none when never stored), `store` records a new one.
struct UpdateCheckDeps {
  std::function<Result<std::string>()> fetch;
  std::function<std::optional<std::string>()> stored;
  std::function<void(const std::string&)> store;
};
std::optional<std::string> check_for_update(const UpdateCheckDeps& deps);
// With the real server and the configuration file.
std::optional<std::string> check_for_update();

// The notice text for a fetched version.
std::string update_notice_text(std::string_view version);

// Starts the "mv-update-check" thread on the first call in the process; that
// call gets a future that is ready when the thread has ended (nobody needs to
// wait for it), later calls get none.
std::optional<std::shared_future<void>> spawn_update_check();
void update_check_thread(const UpdateCheckDeps& deps);

// The notice, if one is waiting; empties the slot.
std::optional<std::string> take_update_notification();

}  // namespace morvane::update
