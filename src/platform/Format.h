#pragma once
// printf-style formatting of the program's texts (UTF-8 in, UTF-8 out).

#include <string>
#include <type_traits>
#include <utility>

std::string FormatV(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace format_detail {
inline const char* Arg(const std::string& s) { return s.c_str(); }
template <class T>
T Arg(T v) requires std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T> {
    return v;
}
std::string FormatUnchecked(const char* format, ...);
}  // namespace format_detail

// Formats a text whose pattern is not a literal (string-table texts); std::string arguments
// may be passed directly.
template <class... Args>
std::string Format(const std::string& format, const Args&... args) {
    return format_detail::FormatUnchecked(format.c_str(), format_detail::Arg(args)...);
}
