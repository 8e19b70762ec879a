// The update notice: shown from the frame its text is taken, closed by
// "Later", "Get Update", Escape or a backdrop click; the account page opens
// through xdg-open, whose failure is logged.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "editor/headless.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"

namespace morvane::testing {
namespace {

struct Opened {
  std::vector<std::string> urls;
};

ui::EditorServices notice_services(std::optional<std::string>& slot, ui::UrlOpener opener) {
  return {[](const std::string&) { return std::nullopt; }, [] {},
          [&slot]() {
            auto text = slot;
            slot.reset();
            return text;
          },
          std::move(opener)};
}

struct NoticeScene {
  std::optional<std::string> slot = std::string("\nOne Time Notification:\nA more recent version (1.4.0) is available.");
  Opened opened;
  EditorDriver d{notice_services(slot, [this](std::string url, std::function<void(std::string)>) {
    opened.urls.push_back(std::move(url));
  })};

  NoticeScene() {
    d.open();
    d.frame();
    d.frame();  // the self-sizing notice has its size from here on
  }
  // The notice window's buttons: content 500 wide after a 6-point margin,
  // two 110-point buttons 20 apart, centred; the row sits 28 points above the
  // window's bottom edge (6 margin, 10 space, 3 spacing, half the button).
  ui::Point button(int index) {
    ImGuiWindow* w = d.window_named("modal", "update_notice_modal");
    EXPECT_NE(w, nullptr);
    const float left = w->Pos.x + 6.0f + 130.0f + index * 130.0f + 55.0f;
    return {left, w->Pos.y + w->Size.y - 28.0f};
  }
  bool shown() { return d.editor.state().modal_state.has_value(); }
};

TEST(UpdateNotice, LaterCloses) {
  NoticeScene s;
  ASSERT_TRUE(s.shown());
  s.d.click(s.button(0));
  EXPECT_FALSE(s.shown());
  EXPECT_TRUE(s.opened.urls.empty());
  s.d.frame();
  EXPECT_FALSE(s.shown());  // taken once: never shown again
}

TEST(UpdateNotice, GetUpdateOpensTheAccountPageAndCloses) {
  NoticeScene s;
  s.d.click(s.button(1));
  EXPECT_FALSE(s.shown());
  EXPECT_EQ(s.opened.urls, (std::vector<std::string>{ui::account_url()}));
}

TEST(UpdateNotice, EscapeAndBackdropCloseLikeLater) {
  {
    NoticeScene s;
    s.d.input.escape = true;
    s.d.frame();
    s.d.input.escape = false;
    EXPECT_FALSE(s.shown());
  }
  {
    NoticeScene s;
    s.d.click({5, 5});  // the backdrop, far from the notice
    EXPECT_FALSE(s.shown());
  }
  {
    NoticeScene s;
    ImGuiWindow* w = s.d.window_named("modal", "update_notice_modal");
    ASSERT_NE(w, nullptr);
    s.d.click({w->Pos.x + 20, w->Pos.y + 8});  // inside the notice: stays
    EXPECT_TRUE(s.shown());
  }
}

TEST(UpdateNotice, BlocksThePanelBelow) {
  NoticeScene s;
  s.d.click({8 + 250 + 15, 8 + 30 + 9});  // the power button, under the backdrop
  EXPECT_TRUE(s.d.host->calls().empty());
  EXPECT_FALSE(s.shown());  // the click landed on the backdrop
}

TEST(UpdateNotice, FailingXdgOpenIsLoggedAndTheNoticeClosesAnyway) {
#ifdef _WIN32
  GTEST_SKIP() << "the stand-in opener is an xdg-open script; Windows opens addresses through the shell";
#endif
  TempFolder bin;
  {
    std::ofstream script(bin.path() / "xdg-open");
    script << "#!/bin/sh\necho 'no method available for opening' >&2\nexit 3\n";
  }
  std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
  const std::string path = bin.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  ScopedEnv env("PATH", path.c_str());
  LogCapture logs;

  std::optional<std::string> slot = std::string("notice");
  EditorDriver d(notice_services(slot, ui::open_url_on_own_thread));
  d.open();
  d.frame();
  d.frame();
  ImGuiWindow* w = d.window_named("modal", "update_notice_modal");
  ASSERT_NE(w, nullptr);
  d.click({w->Pos.x + 6.0f + 130.0f + 130.0f + 55.0f, w->Pos.y + w->Size.y - 28.0f});
  EXPECT_FALSE(d.editor.state().modal_state);
  bool logged = false;
  for (int i = 0; i < 500 && !logged; ++i) {
    logged = logs.contains("morvane::ui::editor::modals", "Failed to open URL: xdg-open exited with status 3");
    if (!logged) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace morvane::testing
