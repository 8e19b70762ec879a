#pragma once
// A float or integer parameter together with the id the host knows it by:
// what the sliders, their readouts and the curve picker need of it.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "framework/parameter.hpp"

namespace morvane::ui {

class SliderParam {
 public:
  SliderParam(std::string id, const framework::FloatParameter& param) : id_(std::move(id)), param_(&param) {}
  SliderParam(std::string id, const framework::IntParameter& param) : id_(std::move(id)), param_(&param) {}

  const std::string& id() const { return id_; }
  const std::string& name() const;
  bool is_integer() const { return std::holds_alternative<const framework::IntParameter*>(param_); }

  float normalized() const;
  float default_normalized() const;
  // The normalized form of the plain value that `normalized` previews to:
  // snapped to the float parameter's step, rounded for an integer.
  float snapped(float normalized) const;
  // Whether `normalized` previews to a plain value other than the current one.
  bool differs_from_current(float normalized) const;
  // The normalized form of a plain value (integers rounded to the nearest).
  float normalized_of_plain(double plain) const;
  std::int32_t int_value() const;  // rounded for a float parameter

  // The parameter's own reader of an entered text; none when refused.
  std::optional<float> text_to_normalized(std::string_view text) const;
  // The current value through the parameter's formatter.
  std::string display_text() const;
  // The value that `normalized` previews to, through the formatter.
  std::string text_at(float normalized) const;

 private:
  std::string id_;
  std::variant<const framework::FloatParameter*, const framework::IntParameter*> param_;
};

}  // namespace morvane::ui
