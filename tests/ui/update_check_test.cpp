/*
 * Tests fetching the version over HTTPS from a loopback server that presents test certificates. It
 * also covers the rules for announcing a newer version once, strict semantic version parsing and
 * ordering, and handing the notice to the editor. `check_for_update` works through
 * `UpdateCheckDeps`: a fetch, a read of the stored announced version, and a store of a newly
 * announced one. The tests swap these for closures over local state.
 */
#include "utilities/update_check/update_request.hpp"

#include "ui/fake_host.hpp"
#include "ui/loopback_https_server.hpp"

#include <gtest/gtest.h>

namespace morvane::update {
namespace {
using testing::LoopbackHttpsServer;
using testing::SilentServer;
using testing::TempFolder;
using testing::TestCertificate;

class UpdateServer : public ::testing::Test {
 protected:
  // Makes the certificates once for the whole suite. Both are kept as files in one shared temp
  // folder.
  static void SetUpTestSuite() {
    certs_ = new TempFolder;
    trusted_ = new TestCertificate(TestCertificate::make(certs_->path(), "trusted"));
    untrusted_ = new TestCertificate(TestCertificate::make(certs_->path(), "untrusted"));
  }
  // The certificates are deleted before the folder that holds their files.
  static void TearDownTestSuite() {
    delete trusted_;
    delete untrusted_;
    delete certs_;
  }
  // Every request pins the trusted certificate. The third member, 3000, is passed as is.
  static UpdateRequest request_to(const std::string& url) { return {url, trusted_->cert.string(), 3000}; }

  static TempFolder* certs_;
  static TestCertificate* trusted_;
  static TestCertificate* untrusted_;
};
TempFolder* UpdateServer::certs_ = nullptr;
TestCertificate* UpdateServer::trusted_ = nullptr;
TestCertificate* UpdateServer::untrusted_ = nullptr;

// Only a 200 response with a short UTF-8 body gives the body. Error statuses, a redirect to plain
// http, a 5000-byte body and a body with an invalid byte all fail.
TEST_F(UpdateServer, FetchGivesTheBodyOnlyForAVerifiedSuccessfulResponse) {
  LoopbackHttpsServer server(*trusted_);
  struct Case {
    const char* what;
    std::string response;
    std::optional<std::string> body;
  };
  const Case cases[] = {
      {"version", "HTTP/1.0 200 ok\r\n\r\n1.4.0", "1.4.0"},
      {"error status", "HTTP/1.0 500 Internal Server Error\r\n\r\n1.4.0", std::nullopt},
      {"not found", "HTTP/1.0 404 Not Found\r\n\r\n", std::nullopt},
      {"redirect to plain http", "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:9/api/mv_version\r\n\r\n",
       std::nullopt},
      {"body too long", "HTTP/1.0 200 ok\r\n\r\n" + std::string(5000, '1'), std::nullopt},
      {"body not UTF-8", "HTTP/1.0 200 ok\r\n\r\n1.4.0\xff", std::nullopt},
  };
  for (const auto& c : cases) {
    // One server is reused, and each case sets its next response.
    server.respond(c.response);
    auto body = fetch_version(request_to(server.url()));
    if (c.body) {
      ASSERT_TRUE(body) << c.what << ": " << body.error();
      EXPECT_EQ(body.value(), *c.body) << c.what;
    } else {
      EXPECT_FALSE(body) << c.what;
    }
  }
}

// When the trusted certificate is pinned, a server presenting the untrusted one is refused.
// Pinning the server's own certificate then succeeds, so the refusal comes from the certificate
// alone.
TEST_F(UpdateServer, UntrustedCertificatesAndPlainHttpAreRefused) {
  LoopbackHttpsServer server(*untrusted_);
  server.respond_ok("1.4.0");
  EXPECT_FALSE(fetch_version(request_to(server.url())));
  // The same server is reachable when its certificate is the trusted one.
  EXPECT_TRUE(fetch_version({server.url(), untrusted_->cert.string(), 3000}));
  std::string plain = server.url();
  // Replaces the five-letter "https" prefix with "http" to reach the same server over plain HTTP.
  // That is refused even with the matching certificate.
  plain.replace(0, 5, "http");
  EXPECT_FALSE(fetch_version({plain, untrusted_->cert.string(), 3000}));
}

// The check for "imeout" matches both "Timeout" and "timeout" in the error text.
TEST_F(UpdateServer, AServerThatNeverAnswersTimesOut) {
  SilentServer silent;
  auto body = fetch_version(request_to(silent.url()));
  ASSERT_FALSE(body);
  EXPECT_NE(body.error().find("imeout"), std::string::npos) << body.error();
}

// The first check announces 1.4.0 and stores it, and a second check with that stored value stays
// quiet. The loop shows that older versions and any body that is not exactly a version (newline,
// leading blank, "v" prefix, words) give no notice. A 503 gives none either. `stores` confirms
// only one store happened.
TEST_F(UpdateServer, CheckAnnouncesANewerVersionOnce) {
  LoopbackHttpsServer server(*trusted_);
  std::optional<std::string> stored;
  int stores = 0;
  UpdateCheckDeps deps{[&] { return fetch_version(request_to(server.url())); }, [&] { return stored; },
                       [&](const std::string& v) {
                         stored = v;
                         ++stores;
                       }};
  server.respond_ok("1.4.0");
  auto notice = check_for_update(deps);
  ASSERT_TRUE(notice);
  EXPECT_EQ(*notice,
            "\nOne Time Notification:\nA more recent version (1.4.0) is available.\n"
            "You can download it by logging in to\nyour Brenvolt account.");
  EXPECT_EQ(stored, "1.4.0");
  EXPECT_FALSE(check_for_update(deps));  // the next process: already announced

  for (const char* body : {"1.3.1", "1.2.9", "1.5.0\n", " 1.5.0", "v1.5.0", "soon"}) {
    server.respond_ok(body);
    EXPECT_FALSE(check_for_update(deps)) << body;
  }
  server.respond("HTTP/1.0 503 Unavailable\r\n\r\n1.5.0");
  EXPECT_FALSE(check_for_update(deps));
  EXPECT_EQ(stores, 1);
}

// A stored version blocks only an identical body string. "1.4.0+b" differs from a stored "1.4.0",
// so it is announced, while an unparseable stored value and a higher stored "2.0.0" block nothing.
// The stored value becomes the body only when a notice is given.
TEST(UpdateCheck, AnnouncedVersionRules) {
  struct Case {
    std::string body;
    std::optional<std::string> stored;
    bool announced;
  };
  const Case cases[] = {
      {"1.4.0", std::nullopt, true},   {"1.4.0", "1.4.0", false},  {"1.4.0", "garbage", true},
      {"1.4.0", "2.0.0", true},        {"1.4.0-beta", std::nullopt, true}, {"1.3.1+build.5", std::nullopt, true},
      {"1.3.1-rc.1", std::nullopt, false}, {"1.4.0+b", "1.4.0", true},
  };
  for (const auto& c : cases) {
    std::optional<std::string> stored = c.stored;
    UpdateCheckDeps deps{[&]() -> Result<std::string> { return c.body; }, [&] { return stored; },
                         [&](const std::string& v) { stored = v; }};
    auto notice = check_for_update(deps);
    EXPECT_EQ(notice.has_value(), c.announced) << c.body << " / " << c.stored.value_or("-");
    EXPECT_EQ(stored, c.announced ? std::optional<std::string>(c.body) : c.stored);
  }
}

// Rejects two or four parts, leading zeros, an empty or zero-led numeric pre-release, an empty
// build, an empty part, blanks, a "v" prefix, empty text, and a major of 2^64. The ordered list
// also places 1.0.0 before 1.0.0+001, so build metadata still breaks a tie, and majors reach the
// 64-bit maximum.
TEST(UpdateCheck, SemanticVersionsParseStrictlyAndOrderByPrecedence) {
  for (const char* bad : {"1.4", "1.4.0.0", "01.4.0", "1.4.0-", "1.4.0-01", "1.4.0+", "1..0", "1.4.0 ", "v1.4.0", "",
                          "18446744073709551616.0.0"})
    EXPECT_FALSE(parse_semantic_version(bad)) << bad;
  const char* ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                           "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.0+001", "1.3.1", "1.10.0", "2.0.0",
                           "10000000000000000000.0.0", "18446744073709551615.0.0"};
  // Each adjacent pair is checked in both directions, and each version must compare equal to
  // itself.
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    auto a = parse_semantic_version(ordered[i]);
    auto b = parse_semantic_version(ordered[i + 1]);
    ASSERT_TRUE(a && b) << ordered[i];
    EXPECT_LT(compare_versions(*a, *b), 0) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_GT(compare_versions(*b, *a), 0);
    EXPECT_EQ(compare_versions(*a, *a), 0);
  }
}

// Runs the thread body on the calling thread. The notice can be taken once, and a second take
// finds nothing.
TEST(UpdateCheck, TheThreadLeavesTheNoticeForTheEditorOnce) {
  UpdateCheckDeps deps{[]() -> Result<std::string> { return std::string("9.0.0"); },
                       [] { return std::optional<std::string>(); }, [](const std::string&) {}};
  update_check_thread(deps);
  auto taken = take_update_notification();
  ASSERT_TRUE(taken);
  EXPECT_NE(taken->find("(9.0.0)"), std::string::npos);
  EXPECT_FALSE(take_update_notification());
}

// With a fake home, the test expects the fetch and the check to fail. Only the first
// `spawn_update_check` returns a handle. After waiting on it, no notice is left.
TEST(UpdateCheck, FailsSilentlyWithoutANetworkAndStartsOncePerProcess) {
  testing::FakeHome home;
  EXPECT_FALSE(fetch_latest_version());
  EXPECT_FALSE(check_for_update());
  auto first = spawn_update_check();
  ASSERT_TRUE(first);
  EXPECT_FALSE(spawn_update_check());
  EXPECT_FALSE(spawn_update_check());
  first->wait();
  EXPECT_FALSE(take_update_notification());
}

}  // namespace
}  // namespace morvane::update
