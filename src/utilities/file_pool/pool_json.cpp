#include "utilities/file_pool/pool_json.hpp"

#include "utilities/logging.hpp"

#include <nlohmann/json.hpp>

#include <optional>

namespace morvane {

namespace {

using ordered_json = nlohmann::ordered_json;

ordered_json write_pool(const Pool& pool) {
  ordered_json array = ordered_json::array();
  for (const auto& entry : pool) {
    ordered_json object = ordered_json::object();
    object["path"] = entry.path;
    object["on"] = entry.on;
    array.push_back(std::move(object));
  }
  return array;
}

// Reads the pool while the JSON is being parsed, so the first problem ends
// the reading with its own message (as a typed deserializer would).
class PoolReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  static constexpr int kMaxDepth = 128;

  Pool pool;
  std::optional<std::string> error;

  bool null() override { return scalar("null"); }
  bool boolean(bool value) override {
    return scalar(std::string("boolean `") + (value ? "true" : "false") + "`", Kind::Boolean, value);
  }
  bool number_integer(number_integer_t value) override { return scalar("integer `" + std::to_string(value) + "`"); }
  bool number_unsigned(number_unsigned_t value) override {
    return scalar("integer `" + std::to_string(value) + "`");
  }
  bool number_float(number_float_t, const string_t& token) override {
    return scalar("floating point `" + token + "`");
  }
  bool string(string_t& value) override {
    return scalar("string " + nlohmann::json(value).dump(), Kind::String, false, &value);
  }
  bool binary(binary_t&) override { return fail("invalid type: byte array, expected struct PoolEntry"); }

  bool start_object(std::size_t) override { return open(true); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    if (depth_ != 2) return true;
    if (name == "path" || name == "on") {
      bool& seen = name == "path" ? seen_path_ : seen_on_;
      if (seen) return fail("duplicate field `" + name + "`");
      seen = true;
    }
    key_ = name;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    std::string message = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 1: ..."
    if (auto start = message.find("] "); start != std::string::npos) message = message.substr(start + 2);
    return fail(message);
  }

 private:
  enum class Kind { Other, Boolean, String };

  bool fail(std::string message) {
    if (!error) error = std::move(message);
    return false;
  }

  bool open(bool object) {
    if (++depth_ > kMaxDepth) return fail("recursion limit exceeded");
    if (depth_ == 1) {
      if (object) return fail("invalid type: map, expected a sequence");
      return true;
    }
    if (depth_ == 2) {
      entry_ = PoolEntry{};
      in_object_ = object;
      seen_path_ = seen_on_ = false;
      elements_ = 0;
      key_.clear();
      return true;
    }
    if (depth_ == 3) return nested_value(object ? "map" : "sequence");
    return true;
  }

  bool close() {
    --depth_;
    if (depth_ == 1) {
      if (in_object_ && !seen_path_) return fail("missing field `path`");
      if (!in_object_ && elements_ == 0) return fail("invalid length 0, expected struct PoolEntry with 2 elements");
      pool.push_back(std::move(entry_));
    }
    return true;
  }

  // A map or sequence where an entry's member is expected.
  bool nested_value(const std::string& what) {
    if (in_object_) {
      if (key_ == "path") return fail("invalid type: " + what + ", expected a string");
      if (key_ == "on") return fail("invalid type: " + what + ", expected a boolean");
      return true;  // the value of an ignored key
    }
    return member_at(elements_++, "invalid type: " + what);
  }

  bool member_at(int index, const std::string& invalid) {
    if (index == 0) return fail(invalid + ", expected a string");
    if (index == 1) return fail(invalid + ", expected a boolean");
    return fail("trailing characters");
  }

  bool scalar(const std::string& shown, Kind kind = Kind::Other, bool flag = false,
              const std::string* text = nullptr) {
    if (depth_ == 0) return fail("invalid type: " + shown + ", expected a sequence");
    if (depth_ == 1) return fail("invalid type: " + shown + ", expected struct PoolEntry");
    if (depth_ > 2) return true;
    const std::string slot = in_object_ ? key_ : (elements_ == 0 ? "path" : elements_ == 1 ? "on" : "");
    if (!in_object_ && elements_ >= 2) return fail("trailing characters");
    if (!in_object_) ++elements_;
    if (slot == "path") {
      if (kind != Kind::String) return fail("invalid type: " + shown + ", expected a string");
      entry_.path = *text;
    } else if (slot == "on") {
      if (kind != Kind::Boolean) return fail("invalid type: " + shown + ", expected a boolean");
      entry_.on = flag;
    }
    return true;
  }

  int depth_ = 0;
  bool in_object_ = false;
  bool seen_path_ = false, seen_on_ = false;
  int elements_ = 0;
  std::string key_;
  PoolEntry entry_;
};

}  // namespace

std::string pool_to_json(const Pool& pool) {
  try {
    return write_pool(pool).dump();
  } catch (const std::exception& e) {
    MV_LOG_ERROR("morvane::utilities::file_pool", "Failed to serialize file pool: {}", e.what());
    return "[]";
  }
}

Result<std::string> pool_to_pretty_json(const Pool& pool) {
  try {
    return write_pool(pool).dump(2);
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

Result<Pool> read_pool_json(std::string_view text) {
  PoolReader reader;
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json, true);
  if (!ok || reader.error) return failure(reader.error.value_or("invalid pool text"));
  return std::move(reader.pool);
}

Pool pool_from_json(std::string_view text) {
  auto read = read_pool_json(text);
  return read ? std::move(read.value()) : Pool{};
}

}  // namespace morvane
