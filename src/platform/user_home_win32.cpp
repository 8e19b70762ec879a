/*
 * Returns the user's profile folder from the known-folder lookup.
 */
#include "platform/user_home.hpp"

#include "platform/known_folder.hpp"

namespace morvane::platform {

std::optional<std::filesystem::path> home_folder() { return known_folder(FOLDERID_Profile); }

}  // namespace morvane::platform
