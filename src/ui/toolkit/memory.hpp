#pragma once
// Per-id memory of the editor's widgets (numbers and texts), kept for as
// long as one drawing context lives. One per context, never a static: several
// plug-in instances share a process.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "ui/toolkit/ids.hpp"

namespace morvane::ui {

class Memory {
 public:
  template <class T>
  std::optional<T> get(WidgetId id) const {
    const auto it = values_.find(id);
    if (it == values_.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
  }
  template <class T>
  T get_or(WidgetId id, T fallback) const {
    return get<T>(id).value_or(std::move(fallback));
  }
  template <class T>
  void set(WidgetId id, T value) {
    values_[id] = std::move(value);
  }
  void remove(WidgetId id) { values_.erase(id); }
  bool contains(WidgetId id) const { return values_.count(id) != 0; }

 private:
  std::unordered_map<WidgetId, std::variant<double, std::int64_t, std::string>> values_;
};

}  // namespace morvane::ui
