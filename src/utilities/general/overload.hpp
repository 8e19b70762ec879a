#pragma once
// One visitor out of several lambdas, for std::visit.

namespace morvane {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
// Spelled out: clang does not yet deduce aggregate template arguments.
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace morvane
