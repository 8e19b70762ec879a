/*
 * Registry bodies: the constructor copies the set's table once and indexes it by id, value and
 * modulation changes retarget a smoother only after activate has stored a positive sample rate,
 * and restores apply values, then fields, then a smoother reset.
 */
#include "framework/parameter_registry.hpp"

#include "framework/host_state_json.hpp"

namespace morvane::framework {

// entries_ is built from set_, which works only because set_ is declared before entries_;
// reordering the members would call through a null pointer.
ParameterRegistry::ParameterRegistry(std::shared_ptr<ParameterSet> set, std::string version)
    : set_(std::move(set)), version_(std::move(version)), entries_(set_->parameter_table()) {
  // emplace keeps the first position for a duplicate id, so find and index_of return the earliest
  // row.
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].id, i);
}

Parameter* ParameterRegistry::find(std::string_view id) const {
  const auto i = index_of(id);
  return i ? entries_[*i].param : nullptr;
}

std::optional<std::size_t> ParameterRegistry::index_of(std::string_view id) const {
  // The transparent comparator lets a string_view search the map without building a std::string.
  const auto it = index_.find(id);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

std::optional<float> ParameterRegistry::sample_rate() const {
  const float rate = sample_rate_.load(std::memory_order_acquire);
  // A zero, negative or NaN rate fails this test, so it counts as not activated.
  if (rate > 0.0f) return rate;
  return std::nullopt;
}

void ParameterRegistry::activate(float sample_rate) {
  sample_rate_.store(sample_rate, std::memory_order_release);
  reset_smoothers();
}

void ParameterRegistry::reset_smoothers() {
  const float rate = sample_rate_.load(std::memory_order_acquire);
  for (const auto& e : entries_) e.param->update_smoother(rate, true);
}

void ParameterRegistry::set_normalized(Parameter& param, float normalized) {
  param.set_normalized_value(normalized);
  // Before activation only the value changes; activate later resets the smoother to it.
  if (const auto rate = sample_rate()) param.update_smoother(*rate, false);
}

bool ParameterRegistry::set_normalized(std::string_view id, float normalized) {
  Parameter* param = find(id);
  if (!param) return false;
  set_normalized(*param, normalized);
  return true;
}

void ParameterRegistry::set_modulation(Parameter& param, float offset) {
  param.set_modulation(offset);
  if (const auto rate = sample_rate()) param.update_smoother(*rate, false);
}

void ParameterRegistry::clear_modulation() {
  for (const auto& e : entries_) {
    // Only offsets that are set are cleared, so untouched smoothers are not retargeted.
    if (e.param->modulation() != 0.0f) set_modulation(*e.param, 0.0f);
  }
}

void ParameterRegistry::reset_all_to_default() {
  const auto rate = sample_rate();
  for (const auto& e : entries_) {
    e.param->reset_to_default();
    if (rate) e.param->update_smoother(*rate, false);
  }
}

HostState ParameterRegistry::save_state() const {
  HostState state;
  state.version = version_;
  for (const auto& e : entries_) state.params.emplace(e.id, e.param->stored_value());
  state.fields = set_->save_persisted_fields();
  return state;
}

std::string ParameterRegistry::save_state_json() const { return host_state_to_json(save_state()); }

std::size_t ParameterRegistry::restore_parameter_values(const HostState& state) {
  std::size_t skipped = 0;
  for (const auto& [id, value] : state.params) {
    Parameter* param = find(id);
    // Both an id the table does not know and a value of the wrong type add one here.
    if (!param || !param->restore_stored_value(value)) ++skipped;
  }
  return skipped;
}

std::size_t ParameterRegistry::restore_state(const HostState& state) {
  const std::size_t skipped = restore_parameter_values(state);
  set_->restore_persisted_fields(state.fields);
  // This runs after the values are set: a reset before them would leave the smoothers at the old
  // values.
  if (is_activated()) reset_smoothers();
  return skipped;
}

Result<std::size_t> ParameterRegistry::restore_state_json(std::string_view json) {
  auto reading = host_state_from_json(json);
  if (!reading) return Error{reading.error()};
  // The count adds both kinds of skip, e.g. two entries unreadable in the JSON and one unknown id
  // give 3.
  return reading.value().skipped + restore_state(reading.value().state);
}

}  // namespace morvane::framework
