/*
 * Hands out one process-wide counter record, built on first use.
 */
#include "mvhost/gl_call_count.hpp"

namespace mvhost {

GlCallCount& gl_call_count() {
  static GlCallCount count;
  return count;
}

}  // namespace mvhost
