/*
 * Forwards each query to whichever parameter kind the variant points at, using std::visit. A
 * generic lambda is used where both kinds share a method, and `Overload` where the plain value
 * needs a float for one kind and a rounded int for the other. The pointers are taken from
 * references and never owned, so the parameters must outlive the `SliderParam`.
 */
#include "ui/widgets/slider_param.hpp"

#include <cmath>
#include <limits>
#include "utilities/general/overload.hpp"

namespace morvane::ui {
namespace {

std::int32_t rounded_i32(double v) {
  // Only NaN compares unequal to itself, and it yields 0.
  if (!(v == v)) return 0;
  const double r = std::round(v);
  // Saturates instead of casting an out-of-range double, so 3e9 gives 2147483647 and -3e9 gives
  // the minimum.
  if (r <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (r >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace

const std::string& SliderParam::name() const {
  return std::visit([](auto* p) -> const std::string& { return p->name(); }, param_);
}

float SliderParam::normalized() const {
  return std::visit([](auto* p) { return p->normalized_value(); }, param_);
}

float SliderParam::default_normalized() const {
  return std::visit([](auto* p) { return p->default_normalized_value(); }, param_);
}

float SliderParam::snapped(float normalized) const {
  // Goes from normalized to plain and back, so the plain step or integer rounding shows up in the
  // normalized result.
  return std::visit([normalized](auto* p) { return p->preview_normalized(p->preview_plain(normalized)); }, param_);
}

bool SliderParam::differs_from_current(float normalized) const {
  // Compares plain values, so a move that stays inside one step or integer counts as no change.
  return std::visit([normalized](auto* p) { return p->preview_plain(normalized) != p->value(); }, param_);
}

float SliderParam::normalized_of_plain(double plain) const {
  return std::visit(Overload{[plain](const framework::FloatParameter* p) {
                               // The double is narrowed to float for a float parameter.
                               return p->preview_normalized(static_cast<float>(plain));
                             },
                             [plain](const framework::IntParameter* p) {
                               return p->preview_normalized(rounded_i32(plain));
                             }},
                    param_);
}

std::int32_t SliderParam::int_value() const {
  // A float value is rounded and saturated, and NaN gives 0.
  return std::visit(Overload{[](const framework::FloatParameter* p) { return rounded_i32(p->value()); },
                             [](const framework::IntParameter* p) { return p->value(); }},
                    param_);
}

std::optional<float> SliderParam::text_to_normalized(std::string_view text) const {
  return std::visit([text](auto* p) { return p->text_to_normalized(text); }, param_);
}

std::string SliderParam::display_text() const {
  return std::visit([](auto* p) { return p->value_to_text(p->value()); }, param_);
}

std::string SliderParam::text_at(float normalized) const {
  return std::visit([normalized](auto* p) { return p->normalized_to_text(normalized); }, param_);
}

}  // namespace morvane::ui
