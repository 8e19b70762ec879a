// Parameter commands: the parameter table, value <-> text through a
// parameter's own functions, and the default host state.
#include <cstdio>
#include <string>

#include "command.hpp"
#include "framework/parameter_registry.hpp"
#include "plugin/grain_params.hpp"
#include "utilities/json/number_text.hpp"
#include "utilities/text/number_reading.hpp"

namespace {

using morvane::framework::BoolParameter;
using morvane::framework::FloatParameter;
using morvane::framework::IntParameter;
using morvane::framework::Parameter;
using morvane::framework::ParamKind;
using morvane::framework::ParameterRegistry;

constexpr const char* plugin_version = "1.3.1";

// Each command builds a fresh registry over new grain parameters, so everything printed reflects
// the parameters' defaults and not a running instance.
ParameterRegistry make_registry() { return ParameterRegistry(morvane::new_grain_params(), plugin_version); }

const char* kind_name(ParamKind kind) {
  switch (kind) {
    case ParamKind::Float: return "float";
    case ParamKind::Int: return "integer";
    case ParamKind::Bool: return "switch";
  }
  // Reached only if the kind holds a value outside the three listed enumerators.
  return "?";
}

// StoredValue is a variant: float, int32 and bool alternatives are formatted here, and any other
// alternative is read as std::string, which std::get would throw on if it held something else. For
// example, true prints "on".
std::string stored_text(const morvane::StoredValue& v) {
  if (const auto* f = std::get_if<float>(&v)) return morvane::json::format_f32(*f);
  if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "on" : "off";
  return std::get<std::string>(v);
}

// The conversion is chosen by the parameter's dynamic type. Float and integer parameters use their
// own preview_plain, and any other parameter is treated as a switch through the static
// BoolParameter::preview_plain.
std::string plain_text(const Parameter& p, float normalized) {
  if (const auto* f = dynamic_cast<const FloatParameter*>(&p)) {
    return morvane::json::format_f32(f->preview_plain(normalized));
  }
  if (const auto* i = dynamic_cast<const IntParameter*>(&p)) return std::to_string(i->preview_plain(normalized));
  return BoolParameter::preview_plain(normalized) ? "on" : "off";
}

int run_params(const mvtool::Args& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: mvtool params\n");
    return 2;
  }
  const auto registry = make_registry();
  // Position is the index in the registry, so the column shows registry order.
  std::printf("position\tid\tname\tkind\tdefault\tshown\tautomatable\n");
  for (std::size_t i = 0; i < registry.size(); ++i) {
    const auto& e = registry.entries()[i];
    std::printf("%zu\t%s\t%s\t%s\t%s\t%s\t%s\n", i, e.id.c_str(), e.param->name().c_str(),
                kind_name(e.param->kind()), stored_text(e.param->default_stored_value()).c_str(),
                e.param->is_shown() ? "yes" : "no", e.param->is_automatable() ? "yes" : "no");
  }
  return 0;
}

// Prints the complaint itself and returns null, so callers only need to return 1.
Parameter* find_or_complain(const ParameterRegistry& registry, const std::string& id) {
  Parameter* p = registry.find(id);
  if (!p) std::fprintf(stderr, "mvtool: unknown parameter id '%s'\n", id.c_str());
  return p;
}

int run_param_text(const mvtool::Args& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: mvtool param-text ID VALUE\n");
    return 2;
  }
  const auto registry = make_registry();
  Parameter* p = find_or_complain(registry, args[0]);
  if (!p) return 1;
  std::string text;
  // The value text is parsed according to the parameter's kind. Text that isn't a number returns 1
  // before value_to_text is reached.
  if (const auto* f = dynamic_cast<const FloatParameter*>(p)) {
    const auto v = morvane::text::parse_f32(args[1]);
    if (!v) {
      std::fprintf(stderr, "mvtool: '%s' is not a number\n", args[1].c_str());
      return 1;
    }
    text = f->value_to_text(*v);
  } else if (const auto* i = dynamic_cast<const IntParameter*>(p)) {
    const auto v = morvane::text::parse_i32(args[1]);
    if (!v) {
      std::fprintf(stderr, "mvtool: '%s' is not a whole number\n", args[1].c_str());
      return 1;
    }
    text = i->value_to_text(*v);
  } else {
    // Any parameter that is neither float nor integer is handled as a switch. It is on when
    // text_to_plain yields true or the text is exactly "1".
    const auto* b = static_cast<const BoolParameter*>(p);
    text = b->value_to_text(*BoolParameter::text_to_plain(args[1]) || args[1] == "1");
  }
  std::printf("%s\n", text.c_str());
  return 0;
}

int run_param_value(const mvtool::Args& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: mvtool param-value ID TEXT\n");
    return 2;
  }
  const auto registry = make_registry();
  Parameter* p = find_or_complain(registry, args[0]);
  if (!p) return 1;
  // The parameter turns the text into a normalized value by its own rules, and an empty result
  // means it refused the text. An accepted value is then previewed back to a plain value for
  // printing.
  const auto normalized = p->text_to_normalized(args[1]);
  if (!normalized) {
    std::fprintf(stderr, "mvtool: '%s' is refused by %s\n", args[1].c_str(), args[0].c_str());
    return 1;
  }
  std::printf("%s\n", plain_text(*p, *normalized).c_str());
  return 0;
}

int run_state(const mvtool::Args& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: mvtool state\n");
    return 2;
  }
  // The state comes from a freshly built registry, so this is the default host state.
  std::printf("%s\n", make_registry().save_state_json().c_str());
  return 0;
}

}  // namespace

MVTOOL_COMMAND("params", "  (the parameter table, tab-separated)", run_params);
MVTOOL_COMMAND("param-text", "ID VALUE  (a parameter's text for a plain value)", run_param_text);
MVTOOL_COMMAND("param-value", "ID TEXT  (the plain value a parameter takes for an entered text)",
               run_param_value);
MVTOOL_COMMAND("state", "  (the default host state as JSON)", run_state);
