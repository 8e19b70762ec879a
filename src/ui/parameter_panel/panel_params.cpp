/*
 * Finds the panel's parameters by id. Three constant tables, one per parameter kind, pair each id
 * with a pointer to a GrainParams member. find scans the chosen table in order and returns that
 * member's address within the given params, or null.
 */
#include "ui/parameter_panel/panel_params.hpp"

#include <utility>

namespace morvane::ui {
namespace {

// Pointers to members let one constant table serve any GrainParams instance.
template <class P>
using Member = std::pair<std::string_view, P GrainParams::*>;

constexpr Member<framework::FloatParameter> kFloats[] = {
    {"densty", &GrainParams::densty}, {"bardiv", &GrainParams::bardiv}, {"densca", &GrainParams::densca},
    {"source", &GrainParams::source}, {"srcrng", &GrainParams::srcrng}, {"rate", &GrainParams::rate},
    {"ratrng", &GrainParams::ratrng}, {"pan", &GrainParams::pan},       {"panrng", &GrainParams::panrng},
    {"distnc", &GrainParams::distnc}, {"disrng", &GrainParams::disrng}, {"amp", &GrainParams::amp},
    {"amprng", &GrainParams::amprng}, {"attack", &GrainParams::attack}, {"releas", &GrainParams::releas},
    {"dursca", &GrainParams::dursca}, {"dursmx", &GrainParams::dursmx}, {"pstart", &GrainParams::pstart},
    {"psrng", &GrainParams::psrng},   {"gain", &GrainParams::gain},     {"transp", &GrainParams::transp},
};
constexpr Member<framework::IntParameter> kInts[] = {
    {"attcur", &GrainParams::attcur}, {"relcur", &GrainParams::relcur}, {"quant", &GrainParams::quant},
    {"mxvoizz", &GrainParams::mxvoizz},
};
constexpr Member<framework::BoolParameter> kBools[] = {
    {"denstg", &GrainParams::denstg}, {"srcon", &GrainParams::srcon}, {"rateon", &GrainParams::rateon},
    {"panon", &GrainParams::panon},   {"dison", &GrainParams::dison}, {"ampon", &GrainParams::ampon},
    {"duron", &GrainParams::duron},   {"psron", &GrainParams::psron}, {"mrpen", &GrainParams::mrpen},
};

template <class P, std::size_t N>
P* find(GrainParams& params, const Member<P> (&table)[N], std::string_view id) {
  // The first matching name wins. An id from another kind's table is not found, so panel_float
  // asked for "quant" returns null.
  for (const auto& [name, member] : table)
    if (name == id) return &(params.*member);
  return nullptr;
}

}  // namespace

// The kind is fixed by the function called, not by the id.
framework::FloatParameter* panel_float(GrainParams& params, std::string_view id) { return find(params, kFloats, id); }
framework::IntParameter* panel_int(GrainParams& params, std::string_view id) { return find(params, kInts, id); }
framework::BoolParameter* panel_bool(GrainParams& params, std::string_view id) { return find(params, kBools, id); }

}  // namespace morvane::ui
