/*
 * Formats printf-style arguments in two passes, one to measure and one to write, so the text may
 * have any length an int can count.
 */
#include "platform/Format.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::string FormatList(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // Measuring uses up its argument list, hence the copy; args stays unread for the second pass.
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size <= 0) return {};
    // The extra character takes the terminating null and is cut off again below.
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(size));
    return out;
}
}  // namespace

std::string FormatV(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatList(format, args);
    va_end(args);
    return out;
}

namespace format_detail {
std::string FormatUnchecked(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatList(format, args);
    va_end(args);
    return out;
}
}  // namespace format_detail
