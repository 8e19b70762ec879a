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

constexpr std::string_view kStruct = "struct PresetFile";
constexpr std::string_view kArrayLength = "struct PresetFile with 10 elements";

enum class Member { Name, Category, Description, Author, Tags, Created, Modified, Version, Params, Fields };
constexpr std::array<std::string_view, 10> kMemberKeys = {
    "name", "category", "description", "author", "tags", "created", "modified", "version", "params", "fields"};

Result<std::vector<std::string>> read_tags(Reader& r) {
  if (auto s = r.begin_array(); !s) return Error{s.error()};
  std::vector<std::string> tags;
  for (;;) {
    auto more = r.next_element();
    if (!more) return Error{more.error()};
    if (!more.value()) break;
    auto tag = r.read_string();
    if (!tag) return Error{tag.error()};
    tags.push_back(std::move(tag).value());
  }
  if (auto s = r.end_array(); !s) return Error{s.error()};
  return tags;
}

// A map of any JSON values; a repeated key keeps its last value.
Result<std::map<std::string, Value>> read_value_map(Reader& r) {
  if (auto s = r.begin_object(); !s) return Error{s.error()};
  std::map<std::string, Value> map;
  for (;;) {
    auto key = r.next_key();
    if (!key) return Error{key.error()};
    if (!key.value()) break;
    if (auto s = r.colon(); !s) return Error{s.error()};
    auto value = r.read_value();
    if (!value) return Error{value.error()};
    map.insert_or_assign(std::move(*key.value()), std::move(value).value());
  }
  if (auto s = r.end_object(); !s) return Error{s.error()};
  return map;
}

template <class T>
Status assign(Result<T> read, T& target) {
  if (!read) return Error{read.error()};
  target = std::move(read).value();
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
    case Member::Fields: break;
  }
  return assign(read_value_map(r), file.fields);
}

Result<PresetFile> read_object_form(Reader& r) {
  if (auto s = r.begin_object(kStruct); !s) return Error{s.error()};
  PresetFile file;
  std::array<bool, kMemberKeys.size()> seen{};
  for (;;) {
    auto key = r.next_key();
    if (!key) return Error{key.error()};
    if (!key.value()) break;
    std::size_t index = 0;
    while (index < kMemberKeys.size() && kMemberKeys[index] != *key.value()) ++index;
    if (index < kMemberKeys.size() && seen[index])
      return r.fail_object("duplicate field `" + *key.value() + "`");
    if (auto s = r.colon(); !s) return Error{s.error()};
    if (index == kMemberKeys.size()) {
      if (auto s = r.skip_value(); !s) return Error{s.error()};
      continue;
    }
    seen[index] = true;
    if (auto s = read_member(r, static_cast<Member>(index), file); !s) return Error{s.error()};
  }
  for (Member required : {Member::Version, Member::Params}) {
    if (!seen[static_cast<std::size_t>(required)])
      return r.fail_object("missing field `" + std::string(kMemberKeys[static_cast<std::size_t>(required)]) + "`");
  }
  if (auto s = r.end_object(); !s) return Error{s.error()};
  return file;
}

Result<PresetFile> read_array_form(Reader& r) {
  if (auto s = r.begin_array(kStruct); !s) return Error{s.error()};
  PresetFile file;
  for (std::size_t index = 0; index < kMemberKeys.size(); ++index) {
    auto more = r.next_element();
    if (!more) return Error{more.error()};
    auto member = static_cast<Member>(index);
    if (!more.value()) {
      if (member == Member::Version || member == Member::Params)
        return r.fail_array("invalid length " + std::to_string(index) + ", expected " + std::string(kArrayLength));
      continue;  // the others take their defaults
    }
    if (auto s = read_member(r, member, file); !s) return Error{s.error()};
  }
  if (auto s = r.end_array(); !s) return Error{s.error()};
  return file;
}

Value string_array(const std::vector<std::string>& texts) {
  Value::Array items(texts.begin(), texts.end());
  return Value(std::move(items));
}

Value value_map(const std::map<std::string, Value>& map) {
  Value::Object members;
  for (const auto& [key, value] : map) members.push_back({key, value});
  return Value(std::move(members));
}

}  // namespace

std::string render_preset_text(const PresetFile& file) {
  const PresetMetadata& meta = file.metadata;
  Value::Object members;
  auto text_member = [&](std::string_view key, const std::string& text) {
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
  Result<PresetFile> file = r.peek() == '[' ? read_array_form(r) : read_object_form(r);
  if (!file) return file;
  if (auto s = r.finish(); !s) return Error{s.error()};
  return file;
}

}  // namespace morvane::preset
