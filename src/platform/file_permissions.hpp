#pragma once
// Whether the files' access rights hold for this process.
namespace morvane::platform {

// False for Linux's superuser, who reads and writes every file whatever its
// mode; true otherwise (on Windows the access lists hold for everyone).
bool file_permissions_apply();

}  // namespace morvane::platform
