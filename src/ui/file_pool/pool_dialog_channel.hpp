#pragma once
// The one-message channel between a file-pool dialog thread and the editor:
// the thread sends at most one PoolDialogResult and drops its sender when it
// ends; the editor polls once per frame and treats a message, or a
// disconnected channel without one, as the end of the operation. Sending
// never blocks; a message sent after the editor dropped its end is discarded.
#include "utilities/file_pool/pool_entry.hpp"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace morvane::ui {

struct AddFiles {
  std::vector<std::filesystem::path> paths;
};
struct LocateFile {
  std::filesystem::path path;
  std::size_t index;
};
struct RelocateFolder {
  std::filesystem::path folder;
};
struct LoadedPool {
  Pool pool;
};
using PoolDialogResult = std::variant<AddFiles, LocateFile, RelocateFolder, LoadedPool>;

namespace detail {
struct PoolDialogChannelState {
  std::mutex mutex;
  std::deque<PoolDialogResult> messages;
  bool sender_alive = true;
  bool receiver_alive = true;
};
}  // namespace detail

class PoolDialogSender {
 public:
  explicit PoolDialogSender(std::shared_ptr<detail::PoolDialogChannelState> state) : state_(std::move(state)) {}
  PoolDialogSender(PoolDialogSender&&) = default;
  PoolDialogSender& operator=(PoolDialogSender&&) = delete;
  ~PoolDialogSender();
  // False when the receiving end is gone (the message is dropped).
  bool send(PoolDialogResult result);

 private:
  std::shared_ptr<detail::PoolDialogChannelState> state_;
};

class PoolDialogReceiver {
 public:
  explicit PoolDialogReceiver(std::shared_ptr<detail::PoolDialogChannelState> state) : state_(std::move(state)) {}
  PoolDialogReceiver(PoolDialogReceiver&&) = default;
  PoolDialogReceiver& operator=(PoolDialogReceiver&&) = delete;
  ~PoolDialogReceiver();

  struct Poll {
    std::optional<PoolDialogResult> message;
    bool disconnected = false;  // the sender is gone and nothing is left
  };
  Poll try_receive();

 private:
  std::shared_ptr<detail::PoolDialogChannelState> state_;
};

struct PoolDialogChannel {
  PoolDialogSender sender;
  PoolDialogReceiver receiver;
};
PoolDialogChannel make_pool_dialog_channel();

}  // namespace morvane::ui
