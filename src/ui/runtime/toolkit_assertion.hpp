#pragma once
// A failed check of the toolkit (its assert), raised as an exception that
// the frame catches.
#include <stdexcept>

namespace morvane::ui {

class ToolkitAssertion : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace morvane::ui
