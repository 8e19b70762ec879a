#pragma once
// The hint shown beside a widget while hints are on and the pointer rests on it.
#include <string_view>

#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

void hint_tooltip(Ui& ui, const Response& response, std::string_view key);

}  // namespace morvane::ui
