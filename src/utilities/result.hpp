/*
 * Carries either a value of T or an Error text in one variant, with index 0 for the value and 1
 * for the error. Callers test ok() or the bool conversion before calling value() or error().
 * Calling the wrong one reaches std::get, which throws std::bad_variant_access. Status is
 * Result<Ok> for operations that return nothing.
 */
#pragma once
// Fallible operations give a value or an error message text.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace morvane {

struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  // The in_place_index constructors pick the variant alternative by position, so construction
  // never depends on conversions between T and Error.
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  // The rvalue overload moves the value out, as in std::move(r).value().
  T&& value() && { return std::get<0>(std::move(v_)); }
  const std::string& error() const { return std::get<1>(v_).message; }

 private:
  std::variant<T, Error> v_;
};

// Success carries nothing.
struct Ok {};
using Status = Result<Ok>;

inline Status success() { return Ok{}; }
// Returns a bare Error, which converts to any Result<T> through the Error constructor.
inline Error failure(std::string message) { return Error{std::move(message)}; }

}  // namespace morvane
