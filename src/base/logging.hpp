#pragma once
// One logging facade for the whole library. Every record carries its target
// (the logger's name, e.g. "morvane::utilities::configuration") and its
// source file. Use the MV_LOG_* macros; they look the logger up once per call
// site, so a hot path pays no lock after its first record.
//
// The macros take a "{}" pattern (fmt's syntax) and plain values; the text is
// formatted in logging.cpp, so a file that logs does not compile the logging
// library. Sinks are reached through log_sinks.hpp.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace morvane::log {

enum class Level { info, warn, error };

// One target's logger; what it is stays inside logging.cpp.
class Logger;

// The logger for a target, created on first use. All loggers write through
// one shared distribution sink.
Logger& get(std::string_view target);

// Where a record was written.
struct Place {
  const char* file;
  int line;
  const char* function;
};

// One value for a pattern's "{}", kept as it was given (a float stays a
// float, so it prints as before). Text is referred to, not copied: an Arg
// lives only for the call it is made for.
class Arg {
 public:
  enum class Kind { Signed, Unsigned, Float, Double, Bool, Char, Text, CText, Pointer };

  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  Arg(T value) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      signed_ = value;
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = value;
    }
  }
  Arg(float value) : kind_(Kind::Float), float_(value) {}
  Arg(double value) : kind_(Kind::Double), double_(value) {}
  Arg(bool value) : kind_(Kind::Bool), bool_(value) {}
  Arg(char value) : kind_(Kind::Char), char_(value) {}
  Arg(const char* value) : kind_(Kind::CText), c_text_(value) {}
  Arg(std::string_view value) : kind_(Kind::Text), text_(value) {}
  Arg(const std::string& value) : kind_(Kind::Text), text_(value) {}
  Arg(const void* value) : kind_(Kind::Pointer), pointer_(value) {}

  Kind kind() const { return kind_; }
  long long as_signed() const { return signed_; }
  unsigned long long as_unsigned() const { return unsigned_; }
  float as_float() const { return float_; }
  double as_double() const { return double_; }
  bool as_bool() const { return bool_; }
  char as_char() const { return char_; }
  const char* as_c_text() const { return c_text_; }
  std::string_view as_text() const { return text_; }
  const void* as_pointer() const { return pointer_; }

 private:
  Kind kind_;
  union {
    long long signed_;
    unsigned long long unsigned_;
    float float_;
    double double_;
    bool bool_;
    char char_;
    const char* c_text_;
    const void* pointer_;
  };
  std::string_view text_;
};

// Formats `pattern` with `args` and writes the record. Never throws; a
// pattern that does not fit its arguments is reported on stderr instead.
void write(Logger& logger, Level level, Place place, std::string_view pattern, const Arg* args,
           std::size_t count) noexcept;

template <class... Values>
void write_values(Logger& logger, Level level, Place place, std::string_view pattern,
                  const Values&... values) noexcept {
  if constexpr (sizeof...(Values) == 0) {
    write(logger, level, place, pattern, nullptr, 0);
  } else {
    const Arg args[] = {Arg(values)...};
    write(logger, level, place, pattern, args, sizeof...(Values));
  }
}

}  // namespace morvane::log

// A record to a logger already at hand (a run-time target, a kept logger).
#define MV_LOG_TO(logger, level, ...) \
  ::morvane::log::write_values((logger), (level), {__FILE__, __LINE__, __func__}, __VA_ARGS__)

#define MV_LOG_AT(target, level, ...)                                            \
  do {                                                                           \
    static ::morvane::log::Logger& mv_logger_ = ::morvane::log::get(target);     \
    MV_LOG_TO(mv_logger_, level, __VA_ARGS__);                                   \
  } while (0)

#define MV_LOG_ERROR(target, ...) MV_LOG_AT(target, ::morvane::log::Level::error, __VA_ARGS__)
#define MV_LOG_WARN(target, ...) MV_LOG_AT(target, ::morvane::log::Level::warn, __VA_ARGS__)
#define MV_LOG_INFO(target, ...) MV_LOG_AT(target, ::morvane::log::Level::info, __VA_ARGS__)
