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
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const std::string& error() const { return std::get<1>(v_).message; }

 private:
  std::variant<T, Error> v_;
};

// Success carries nothing.
struct Ok {};
using Status = Result<Ok>;

inline Status success() { return Ok{}; }
inline Error failure(std::string message) { return Error{std::move(message)}; }

}  // namespace morvane

// Propagation inside a function that returns a Result or a Status:
//   MV_TRY(r.colon());                          // a failure returns its error
//   MV_TRY_ASSIGN(auto key, r.next_key());      // declares the value on success
#define MV_TRY(expr)                                                               \
  do {                                                                             \
    if (auto&& mv_try_status_ = (expr); !mv_try_status_)                           \
      return ::morvane::Error{mv_try_status_.error()};                             \
  } while (false)

#define MV_TRY_ASSIGN(decl, expr) MV_TRY_ASSIGN_AT_(decl, expr, MV_TRY_NAME_(__LINE__))
#define MV_TRY_NAME_(line) MV_TRY_NAME_JOIN_(mv_try_result_, line)
#define MV_TRY_NAME_JOIN_(a, b) a##b
#define MV_TRY_ASSIGN_AT_(decl, expr, tmp)                 \
  auto tmp = (expr);                                       \
  if (!tmp) return ::morvane::Error{tmp.error()};          \
  decl = std::move(tmp).value()
