/*
 * Captures up to 128 return addresses with backtrace and turns each into the text
 * backtrace_symbols gives for it, one string per frame.
 */
#include "platform/stack_frames.hpp"

#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace morvane::platform {

std::vector<std::string> stack_frames() {
  void* frames[128];
  const int count = ::backtrace(frames, 128);
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
  std::vector<std::string> described;
  // If the symbol lookup fails, each frame still gets a "?" entry, so the count matches.
  for (int i = 0; i < count; ++i) described.emplace_back(symbols ? symbols.get()[i] : "?");
  return described;
}

}  // namespace morvane::platform
