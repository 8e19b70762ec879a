// Saving and restoring the five persisted texts, and the editor's read
// accessors of two of them.
#include <algorithm>
#include <array>
#include <utility>

#include "framework/json_string.hpp"
#include "plugin/grain_params.hpp"
#include "utilities/text/unicode_trim.hpp"
#include "utilities/text/utf8.hpp"

namespace morvane {
namespace {

// The fields in declaration (and saving) order.
std::array<std::pair<const char*, PersistedField*>, 5> fields_of(const GrainParams& p) {
  return {{{"bufdir", p.bufdir.get()},
           {"qntcst", p.qntcst.get()},
           {"morphex", p.morphex.get()},
           {"flpool", p.flpool.get()},
           {"curpre", p.curpre.get()}}};
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The last named component of a path under Windows rules, or nothing.
std::optional<std::string_view> last_component(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    path.remove_prefix(2);  // drive prefix
  } else if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    // UNC prefix: \\server\share belongs to the prefix, not to the components.
    path.remove_prefix(2);
    for (int part = 0; part < 2; ++part) {
      const auto end = std::find_if(path.begin(), path.end(), is_separator);
      path.remove_prefix(static_cast<std::size_t>(end - path.begin()));
      while (!path.empty() && is_separator(path.front())) path.remove_prefix(1);
    }
  }
  std::optional<std::string_view> last;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i])) {
      const std::string_view part = path.substr(start, i - start);
      if (!part.empty() && part != ".") last = part;
      start = i + 1;
    }
  }
  if (!last || *last == "..") return std::nullopt;
  return last;
}

}  // namespace

std::map<std::string, std::string> save_persisted_fields(const GrainParams& params) {
  std::map<std::string, std::string> out;
  for (const auto& [key, field] : fields_of(params)) out.emplace(key, framework::json_string(field->read()));
  // Snapshot groups hold no persisted fields, so nothing is added for them.
  return out;
}

void restore_persisted_fields(GrainParams& params, const std::map<std::string, std::string>& fields) {
  for (const auto& [key, field] : fields_of(params)) {
    const auto it = fields.find(key);
    if (it == fields.end()) continue;
    if (auto text = framework::parse_json_string(it->second)) field->replace(std::move(*text));
  }
  // Entries under a snapshot group's prefix would go to that group, which
  // holds no fields: they change nothing, like every other key.
}

std::string pool_field_text(const GrainParams& params) { return params.flpool->read(); }

std::string custom_quant_path(const GrainParams& params) {
  return std::string(text::trim_unicode_whitespace(params.qntcst->read()));
}

std::optional<std::string> path_file_stem(std::string_view path) {
  const auto name = last_component(text::trim_unicode_whitespace(path));
  if (!name) return std::nullopt;
  const auto dot = name->rfind('.');
  const std::string_view stem = dot == std::string_view::npos || dot == 0 ? *name : name->substr(0, dot);
  return text::to_valid_utf8(stem);
}

std::optional<std::string> quant_file_name(const GrainParams& params) {
  return path_file_stem(params.qntcst->read());
}

}  // namespace morvane
