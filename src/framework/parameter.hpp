#pragma once
// The parameter objects of the plug-in framework's registry.
//
// A parameter holds its plain value (the unsmoothed value last set) and the
// matching normalized value in 0..1 as lock-free atomics, so the host's main
// thread, the audio thread and the editor read and write them without locks.
// A float parameter also owns a Smoother that the audio thread steps once per
// sample (`smoothed_next`), again without locks or allocation.
//
// Every way of setting a value brings it into the parameter's range first:
// normalized values go through the range mapping, plain values are clamped,
// and NaN gives the default. So nothing downstream (a logarithmic smoother
// above all) ever sees a value outside the range.
//
// A parameter does not know its id: ids live in the parameter table
// (framework/parameter_set.hpp), because the sixteen snapshot groups share
// one set of parameter definitions and differ only by their id prefix.
// Hosts identify a parameter by a number that the format wrapper derives
// from the id text (e.g. a hash); nothing else is needed for that.
//
// Host modulation (CLAP) is an offset in normalized units on top of the
// value: `modulated_value` (and a float's smoother) follow it, so the sound
// does; `value`, `normalized_value` and `stored_value` never include it, so
// hosts, the saved state and the editor see the value before modulation.
//
// Texts: `normalized_to_text` / `value_to_text` give the display text (the
// parameter's own function when it has one, else the framework default, see
// default_value_text.hpp); `text_to_normalized` trims Unicode white space at
// both ends and reads the text (own parser, else the default reading), and
// brings the result into the range. No value means the text is refused.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/float_range.hpp"
#include "framework/host_state.hpp"
#include "framework/int_range.hpp"
#include "framework/smoother.hpp"

namespace morvane::framework {

enum class ParamKind { Float, Int, Bool };

struct ParamFlags {
  bool hidden = false;           // reported hidden and read-only to hosts
  bool non_automatable = false;  // listed, but not offered for automation
};

class Parameter {
 public:
  Parameter(std::string name, ParamKind kind, ParamFlags flags, std::string unit = {})
      : name_(std::move(name)), unit_(std::move(unit)), kind_(kind), flags_(flags) {}
  virtual ~Parameter() = default;
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;

  const std::string& name() const { return name_; }
  const std::string& unit() const { return unit_; }  // suffix; empty for all of ours
  ParamKind kind() const { return kind_; }
  ParamFlags flags() const { return flags_; }
  bool is_hidden() const { return flags_.hidden; }
  // Neither hidden nor non-automatable: offered for automation (and modulation).
  bool is_automatable() const { return !flags_.hidden && !flags_.non_automatable; }
  // Hosts list every parameter that is not hidden.
  bool is_shown() const { return !flags_.hidden; }

  // Number of steps for stepped parameters: max - min for an integer, 1 for a
  // switch, 0 for a (continuous) float.
  virtual std::int32_t step_count() const = 0;

  virtual float normalized_value() const = 0;
  virtual float default_normalized_value() const = 0;
  // Sets the plain value from a normalized one (clamped, snapped). Does not
  // touch the smoother: see ParameterRegistry::set_normalized.
  virtual void set_normalized_value(float normalized) = 0;
  virtual void reset_to_default() = 0;

  // Display text of the value that `normalized` maps to.
  virtual std::string normalized_to_text(float normalized) const = 0;
  // The entered text read as a normalized value, or nothing when refused.
  virtual std::optional<float> text_to_normalized(std::string_view text) const = 0;

  // Current plain value as the host state stores it (f32 / i32 / bool).
  virtual StoredValue stored_value() const = 0;
  // The default plain value in the same form.
  virtual StoredValue default_stored_value() const = 0;
  // Sets the plain value from a stored one, clamped into the range (NaN gives
  // the default). False, and nothing changes, when the type does not match.
  virtual bool restore_stored_value(const StoredValue& value) = 0;

  // Retargets the smoother to the current (modulated) value, or jumps to it
  // when `reset`. No effect for parameters without a smoother.
  virtual void update_smoother(float sample_rate, bool reset) = 0;

  // The host's modulation offset in normalized units (0: none). A value that
  // is not finite counts as 0. Does not touch the smoother: see
  // ParameterRegistry::set_modulation.
  float modulation() const { return modulation_.load(std::memory_order_relaxed); }
  void set_modulation(float offset);

 protected:
  // normalized + modulation, limited to 0..1.
  float modulated_normalized(float normalized) const;

 private:
  std::string name_;
  std::string unit_;
  ParamKind kind_;
  ParamFlags flags_;
  std::atomic<float> modulation_{0.0f};
};

// ---------------------------------------------------------------------------

// The value-kind independent half of a parameter, written once in terms of
// the kind's plain value type T and the Derived class's preview_normalized,
// preview_plain, value, default_value, set_plain_value, value_to_text and
// text_to_plain.
template <class Derived, class T>
class TypedParameter : public Parameter {
 public:
  using Parameter::Parameter;

  float normalized_value() const override { return self().preview_normalized(self().value()); }
  float default_normalized_value() const override { return self().preview_normalized(self().default_value()); }
  void set_normalized_value(float normalized) override { self().set_plain_value(self().preview_plain(normalized)); }
  void reset_to_default() override { self().set_plain_value(self().default_value()); }
  std::string normalized_to_text(float normalized) const override {
    return self().value_to_text(self().preview_plain(normalized));
  }
  std::optional<float> text_to_normalized(std::string_view text) const override {
    const std::optional<T> plain = self().text_to_plain(text);
    if (!plain) return std::nullopt;
    return self().preview_normalized(*plain);
  }
  // The plain value the sound follows: the value with the host's modulation
  // added in normalized units, kept in the range (and snapped like any
  // normalized value). Equal to value() while nothing modulates.
  T modulated_value() const {
    if (modulation() == 0.0f) return self().value();
    return self().preview_plain(modulated_normalized(self().preview_normalized(self().value())));
  }
  StoredValue stored_value() const override { return self().value(); }
  StoredValue default_stored_value() const override { return self().default_value(); }
  bool restore_stored_value(const StoredValue& stored) override {
    const T* v = std::get_if<T>(&stored);
    if (!v) return false;
    self().set_plain_value(*v);
    return true;
  }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
  Derived& self() { return static_cast<Derived&>(*this); }
};

// ---------------------------------------------------------------------------

struct FloatParamConfig {
  std::string name;
  float default_value = 0.0f;
  FloatRange range;
  std::optional<float> step;  // snap plain values to multiples of this
  SmoothingStyle smoothing = SmoothingStyle::none();
  std::function<std::string(float)> value_to_text;                    // optional
  std::function<std::optional<float>(std::string_view)> text_to_value;  // optional
  ParamFlags flags;
};

class FloatParameter final : public TypedParameter<FloatParameter, float> {
 public:
  explicit FloatParameter(FloatParamConfig config);

  float value() const { return value_.load(std::memory_order_relaxed); }
  float default_value() const { return default_; }
  const FloatRange& range() const { return range_; }
  std::optional<float> step() const { return step_; }
  bool has_value_to_text() const { return static_cast<bool>(value_to_text_); }
  bool has_text_to_value() const { return static_cast<bool>(text_to_value_); }

  // Audio thread, once per sample: one smoother step, the smoothed value.
  float smoothed_next() { return smoother_.next(); }
  Smoother& smoother() { return smoother_; }
  const Smoother& smoother() const { return smoother_; }

  // Plain <-> normalized without changing anything.
  float preview_normalized(float plain) const { return range_.normalize(plain); }
  float preview_plain(float normalized) const;  // unnormalize, then snap to the step
  void set_plain_value(float plain);            // clamped; NaN gives the default

  std::string value_to_text(float plain) const;
  // The text read (own parser or the default reading) and clamped into the
  // range; NaN is refused.
  std::optional<float> text_to_plain(std::string_view text) const;

  std::int32_t step_count() const override { return 0; }
  void update_smoother(float sample_rate, bool reset) override;

 private:
  float default_;
  FloatRange range_;
  std::optional<float> step_;
  std::function<std::string(float)> value_to_text_;
  std::function<std::optional<float>(std::string_view)> text_to_value_;
  std::atomic<float> value_;
  Smoother smoother_;
};

// ---------------------------------------------------------------------------

struct IntParamConfig {
  std::string name;
  std::int32_t default_value = 0;
  IntRange range;
  std::function<std::string(std::int32_t)> value_to_text;                      // optional
  std::function<std::optional<std::int32_t>(std::string_view)> text_to_value;  // optional
  ParamFlags flags;
};

class IntParameter final : public TypedParameter<IntParameter, std::int32_t> {
 public:
  explicit IntParameter(IntParamConfig config);

  std::int32_t value() const { return value_.load(std::memory_order_relaxed); }
  std::int32_t default_value() const { return default_; }
  const IntRange& range() const { return range_; }
  bool has_value_to_text() const { return static_cast<bool>(value_to_text_); }
  bool has_text_to_value() const { return static_cast<bool>(text_to_value_); }

  float preview_normalized(std::int32_t plain) const { return range_.normalize(plain); }
  std::int32_t preview_plain(float normalized) const { return range_.unnormalize(normalized); }
  void set_plain_value(std::int32_t plain);  // clamped

  std::string value_to_text(std::int32_t plain) const;
  // The text read (own parser or decimal digits) and clamped into the range.
  std::optional<std::int32_t> text_to_plain(std::string_view text) const;

  std::int32_t step_count() const override { return range_.step_count(); }
  void update_smoother(float, bool) override {}

 private:
  std::int32_t default_;
  IntRange range_;
  std::function<std::string(std::int32_t)> value_to_text_;
  std::function<std::optional<std::int32_t>(std::string_view)> text_to_value_;
  std::atomic<std::int32_t> value_;
};

// ---------------------------------------------------------------------------

struct BoolParamConfig {
  std::string name;
  bool default_value = false;
  ParamFlags flags;
};

// A switch: "On" / "Off"; on is normalized 1.0, and a normalized value above
// 0.5 means on.
class BoolParameter final : public TypedParameter<BoolParameter, bool> {
 public:
  explicit BoolParameter(BoolParamConfig config);

  bool value() const { return value_.load(std::memory_order_relaxed); }
  bool default_value() const { return default_; }
  void set_plain_value(bool plain) { value_.store(plain, std::memory_order_relaxed); }

  static float preview_normalized(bool plain) { return plain ? 1.0f : 0.0f; }
  static bool preview_plain(float normalized) { return normalized > 0.5f; }
  static std::string value_to_text(bool plain) { return plain ? "On" : "Off"; }
  // "on" or "true" in any letter case (blanks around allowed) is on; any
  // other text is off. Never refused.
  static std::optional<bool> text_to_plain(std::string_view text);

  std::int32_t step_count() const override { return 1; }
  void update_smoother(float, bool) override {}

 private:
  bool default_;
  std::atomic<bool> value_;
};

}  // namespace morvane::framework
