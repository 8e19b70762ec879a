#pragma once
// The top-level parameters by member, each with the id the host knows it by:
// the one table that names them. The parameter table, the morph keys and the
// editor's panels all reach a parameter through it, so each id is written
// once. `param_ref` turns a member into a typed handle at compile time; a
// member the table does not hold stops the build.
#include <array>
#include <string_view>
#include <variant>

#include "plugin/grain_params.hpp"

namespace morvane {

template <class P>
using ParamMember = P GrainParams::*;
using AnyParamMember = std::variant<ParamMember<framework::BoolParameter>, ParamMember<framework::FloatParameter>,
                                    ParamMember<framework::IntParameter>>;

struct TopLevelParameter {
  std::string_view id;
  AnyParamMember member;
};

// Host order: the live parameters, then (after the snapshot groups) the last.
inline constexpr std::array<TopLevelParameter, live_parameter_count + 1> top_level_parameters{{
    {"on", &GrainParams::on},         {"densty", &GrainParams::densty}, {"bardiv", &GrainParams::bardiv},
    {"denstg", &GrainParams::denstg}, {"densca", &GrainParams::densca}, {"source", &GrainParams::source},
    {"srcrng", &GrainParams::srcrng}, {"srcon", &GrainParams::srcon},   {"rate", &GrainParams::rate},
    {"ratrng", &GrainParams::ratrng}, {"rateon", &GrainParams::rateon}, {"pan", &GrainParams::pan},
    {"panrng", &GrainParams::panrng}, {"panon", &GrainParams::panon},   {"distnc", &GrainParams::distnc},
    {"disrng", &GrainParams::disrng}, {"dison", &GrainParams::dison},   {"amp", &GrainParams::amp},
    {"amprng", &GrainParams::amprng}, {"ampon", &GrainParams::ampon},   {"attack", &GrainParams::attack},
    {"releas", &GrainParams::releas}, {"attcur", &GrainParams::attcur}, {"relcur", &GrainParams::relcur},
    {"dursca", &GrainParams::dursca}, {"dursmx", &GrainParams::dursmx}, {"duron", &GrainParams::duron},
    {"pstart", &GrainParams::pstart}, {"psrng", &GrainParams::psrng},   {"psron", &GrainParams::psron},
    {"gain", &GrainParams::gain},     {"transp", &GrainParams::transp}, {"quant", &GrainParams::quant},
    {"pmorph", &GrainParams::pmorph}, {"snapl", &GrainParams::snapl},   {"snapr", &GrainParams::snapr},
    {"mrpen", &GrainParams::mrpen},   {"mxvoizz", &GrainParams::mxvoizz},
}};

// A top-level parameter of kind P. Empty (no member) where a table leaves a
// slot unused.
template <class P>
struct ParamRef {
  ParamMember<P> member = nullptr;
  std::string_view id;

  constexpr explicit operator bool() const { return member != nullptr; }
  P& of(GrainParams& params) const { return params.*member; }
  const P& of(const GrainParams& params) const { return params.*member; }
};

template <class P>
consteval ParamRef<P> param_ref(ParamMember<P> member) {
  for (const TopLevelParameter& entry : top_level_parameters) {
    // holds_alternative + get rather than get_if: with -fsanitize=undefined
    // GCC adds a null check on get_if's pointer that it cannot fold here.
    if (std::holds_alternative<ParamMember<P>>(entry.member) &&
        std::get<ParamMember<P>>(entry.member) == member)
      return {member, entry.id};
  }
  throw "not a top-level parameter";  // reached only at compile time: the build stops here
}

template <class P>
consteval std::string_view param_id(ParamMember<P> member) {
  return param_ref(member).id;
}

// The parameter a member names, as the framework sees it.
inline framework::Parameter& parameter_of(GrainParams& params, const AnyParamMember& member) {
  return std::visit([&](auto m) -> framework::Parameter& { return params.*m; }, member);
}
inline const framework::Parameter& parameter_of(const GrainParams& params, const AnyParamMember& member) {
  return std::visit([&](auto m) -> const framework::Parameter& { return params.*m; }, member);
}

}  // namespace morvane
