/*
 * Keeps each thread's dialog owner in a thread_local. DialogOwnerScope sets and restores it in
 * nested, last-in-first-out order.
 */
#include "platform/dialog_owner.hpp"

namespace morvane::platform {
namespace {
thread_local DialogOwner thread_owner;
}

DialogOwner current_dialog_owner() { return thread_owner; }

DialogOwnerScope::DialogOwnerScope(DialogOwner owner) : previous_(thread_owner) { thread_owner = owner; }

DialogOwnerScope::~DialogOwnerScope() { thread_owner = previous_; }

}  // namespace morvane::platform
