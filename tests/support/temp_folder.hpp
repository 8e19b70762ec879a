/*
 * TempFolder makes a unique folder with the mvtest- prefix and deletes it in its destructor.
 * ScopedEnv changes one environment variable and puts the earlier value back. The free functions
 * write, read and count folder contents.
 */
#pragma once
// A fresh folder under the system's temp folder, removed with everything in
// it when the object goes out of scope.
#include "platform/environment.hpp"
#include "platform/folders.hpp"

#include <filesystem>
#include <optional>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morvane::testing {

class TempFolder {
 public:
  TempFolder() {
    auto made = platform::create_unique_folder(std::filesystem::temp_directory_path(), "mvtest-");
    // A failed creation throws with the platform's error text, so the object never exists without
    // a folder.
    if (!made) throw std::runtime_error("no temporary folder: " + made.error());
    path_ = made.value();
  }
  ~TempFolder() {
    std::error_code ec;
    // Owner rights are given back first, so that a test which took them from the folder does not
    // stop remove_all. Errors go into ec, so the destructor does not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Truncates any existing content, and a failure to open or write is not reported.
inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How many entries a folder holds.
inline std::size_t entry_count(const std::filesystem::path& folder) {
  // Counts top-level entries only, and throws if the folder cannot be opened.
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The earlier value is read before the change and given back in the destructor, and a null value
  // passes nullopt.
  ScopedEnv(const char* name, const char* value) : name_(name), old_(platform::environment_variable(name)) {
    platform::set_environment_variable(name_, value ? std::optional<std::string>(value) : std::nullopt);
  }
  ~ScopedEnv() { platform::set_environment_variable(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace morvane::testing
