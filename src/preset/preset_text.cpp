// The text of a preset file: rendering with the fixed member order, and the
// typed reading that accepts the object form (members in any order, unknown
// members skipped) and the array form (members in table order).
#include "preset/metadata.hpp"

#include "utilities/json/reader.hpp"
#include "utilities/json/writer.hpp"

#include <array>
#include <string_view>

namespace morvane::preset {
namespace {

using json::Reader;
using json::Value;

// Type names used in the reader's error messages.
constexpr std::string_view kStruct = "struct PresetFile";
constexpr std::string_view kArrayLength = "struct PresetFile with 10 elements";

// The enumerators must stay in the order of kMemberKeys: the object form casts a key's index to a
// Member, and the array form reads members in this order.
enum class Member { Name, Category, Description, Author, Tags, Created, Modified, Version, Params, Fields };
constexpr std::array<std::string_view, 10> kMemberKeys = {
    "name", "category", "description", "author", "tags", "created", "modified", "version", "params", "fields"};

Result<std::vector<std::string>> read_tags(Reader& r) {
  // Every element must be a string; the first error ends the read.
  MV_TRY(r.begin_array());
  std::vector<std::string> tags;
  for (;;) {
    MV_TRY_ASSIGN(auto more, r.next_element());
    if (!more) break;
    MV_TRY_ASSIGN(auto tag, r.read_string());
    tags.push_back(std::move(tag));
  }
  MV_TRY(r.end_array());
  return tags;
}

// A map of any JSON values; a repeated key keeps its last value.
Result<std::map<std::string, Value>> read_value_map(Reader& r) {
  MV_TRY(r.begin_object());
  std::map<std::string, Value> map;
  for (;;) {
    MV_TRY_ASSIGN(auto key, r.next_key());
    if (!key) break;
    MV_TRY(r.colon());
    MV_TRY_ASSIGN(auto value, r.read_value());
    // A later duplicate key replaces the earlier value.
    map.insert_or_assign(std::move(*key), std::move(value));
  }
  MV_TRY(r.end_object());
  return map;
}

template <class T>
Status assign(Result<T> read, T& target) {
  // Stores the value in target when the read succeeded, or passes the read's error on.
  MV_TRY_ASSIGN(target, std::move(read));
  return success();
}

Status read_member(Reader& r, Member m, PresetFile& file) {
  PresetMetadata& meta = file.metadata;
  switch (m) {
    case Member::Name: return assign(r.read_string(), meta.name);
    case Member::Category: return assign(r.read_string(), meta.category);
    case Member::Description: return assign(r.read_string(), meta.description);
    case Member::Author: return assign(r.read_string(), meta.author);
    case Member::Tags: return assign(read_tags(r), meta.tags);
    case Member::Created: return assign(r.read_optional_string(), meta.created);
    case Member::Modified: return assign(r.read_optional_string(), meta.modified);
    case Member::Version: return assign(r.read_string(), file.version);
    case Member::Params: return assign(read_value_map(r), file.params);
    // Fields leaves the switch so that every path ends in a return.
    case Member::Fields: break;
  }
  return assign(read_value_map(r), file.fields);
}

Result<PresetFile> read_object_form(Reader& r) {
  MV_TRY(r.begin_object(kStruct));
  PresetFile file;
  std::array<bool, kMemberKeys.size()> seen{};
  for (;;) {
    MV_TRY_ASSIGN(auto key, r.next_key());
    if (!key) break;
    std::size_t index = 0;
    while (index < kMemberKeys.size() && kMemberKeys[index] != *key) ++index;
    // Only known keys are marked seen, so an unknown key may repeat while a known one may not.
    if (index < kMemberKeys.size() && seen[index])
      return r.fail_object("duplicate field `" + *key + "`");
    MV_TRY(r.colon());
    if (index == kMemberKeys.size()) {
      // Unknown members are skipped whatever their value.
      MV_TRY(r.skip_value());
      continue;
    }
    seen[index] = true;
    MV_TRY(read_member(r, static_cast<Member>(index), file));
  }
  // Only version and params are required; the other members keep their defaults.
  for (Member required : {Member::Version, Member::Params}) {
    if (!seen[static_cast<std::size_t>(required)])
      return r.fail_object("missing field `" + std::string(kMemberKeys[static_cast<std::size_t>(required)]) + "`");
  }
  MV_TRY(r.end_object());
  return file;
}

Result<PresetFile> read_array_form(Reader& r) {
  MV_TRY(r.begin_array(kStruct));
  PresetFile file;
  for (std::size_t index = 0; index < kMemberKeys.size(); ++index) {
    MV_TRY_ASSIGN(auto more, r.next_element());
    auto member = static_cast<Member>(index);
    if (!more) {
      // E.g. an array of 8 elements ends at index 8, Params, and fails with "invalid length 8";
      // one of 9 elements just leaves fields empty.
      if (member == Member::Version || member == Member::Params)
        return r.fail_array("invalid length " + std::to_string(index) + ", expected " + std::string(kArrayLength));
      continue;  // the others take their defaults
    }
    MV_TRY(read_member(r, member, file));
  }
  MV_TRY(r.end_array());
  return file;
}

Value string_array(const std::vector<std::string>& texts) {
  Value::Array items(texts.begin(), texts.end());
  return Value(std::move(items));
}

Value value_map(const std::map<std::string, Value>& map) {
  Value::Object members;
  // A std::map iterates in key order, so params and fields are written sorted by key.
  for (const auto& [key, value] : map) members.push_back({key, value});
  return Value(std::move(members));
}

}  // namespace

std::string render_preset_text(const PresetFile& file) {
  const PresetMetadata& meta = file.metadata;
  Value::Object members;
  auto text_member = [&](std::string_view key, const std::string& text) {
    // Empty texts are left out; reading fills the same empty default back in.
    if (!text.empty()) members.push_back({std::string(key), text});
  };
  text_member("name", meta.name);
  text_member("category", meta.category);
  text_member("description", meta.description);
  text_member("author", meta.author);
  if (!meta.tags.empty()) members.push_back({"tags", string_array(meta.tags)});
  if (meta.created) members.push_back({"created", *meta.created});
  if (meta.modified) members.push_back({"modified", *meta.modified});
  members.push_back({"version", file.version});
  members.push_back({"params", value_map(file.params)});
  members.push_back({"fields", value_map(file.fields)});
  return json::write_pretty(Value(std::move(members)));
}

Result<PresetFile> parse_preset_text(std::string_view text) {
  Reader r(text);
  // A leading '[' selects the array form; anything else goes to the object form, which reports its
  // own error.
  Result<PresetFile> file = r.peek() == '[' ? read_array_form(r) : read_object_form(r);
  if (!file) return file;
  // Anything left after the value fails the parse.
  MV_TRY(r.finish());
  return file;
}

}  // namespace morvane::preset
