#pragma once
// The one way a failure reaches the user: a native error message box shown on
// its own short-lived thread; the caller never waits.
#include <functional>
#include <string>

namespace morvane {

void show_error_dialog(std::string title, std::string text);

// The fixed "Error" dialog that asks the user to contact support, followed
// by `detail`.
void show_support_error(const std::string& detail);

// Tests replace the native box with a sink that records title and text; an
// empty function restores the native box. The sink is called on the caller's
// thread.
// Native boxes whose threads have not finished yet; tests wait for theirs
// before they change the environment those threads read.
int open_error_dialogs();

using ErrorDialogSink = std::function<void(const std::string& title, const std::string& text)>;
void set_error_dialog_sink(ErrorDialogSink sink);

}  // namespace morvane
