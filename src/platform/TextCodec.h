#pragma once
// Text inside the program is UTF-8. Files, telegrams and device images hold single-byte text in a
// Windows code page; the conversion happens exactly at those boundaries, through these functions.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class CodePage { Cp1250 = 1250, Cp1251 = 1251, Cp1252 = 1252, Cp1254 = 1254 };

// The code page of project files and other single-byte text files. The program has always written
// them in Windows-1252 and never lets the user pick another, so it is fixed here: a file written on
// one machine reads back the same on any other.
inline constexpr CodePage kFileCodePage = CodePage::Cp1252;

// UTF-8 -> single bytes. Characters the code page lacks become '?'; malformed UTF-8 too.
std::string ToSingleByte(std::string_view utf8, CodePage cp = kFileCodePage);
// The first character of the text that the code page cannot hold, in UTF-8 ("ש"); empty when it
// holds them all. Malformed UTF-8 counts as U+FFFD, which no code page holds.
std::string FirstUnrepresentable(std::string_view utf8, CodePage cp);
// Every character of the text the code page cannot hold, in UTF-8, each once in the order they
// first come.
std::vector<std::string> UnrepresentableLetters(std::string_view utf8, CodePage cp);
// Single bytes -> UTF-8.
std::string FromSingleByte(std::string_view bytes, CodePage cp = kFileCodePage);
// UTF-16 code units (as some archives hold them) -> UTF-8.
std::string FromUtf16(std::u16string_view text);

// Length of the text in its single-byte form (one byte per character).
std::size_t SingleByteLength(std::string_view utf8);
// The longest prefix of the text whose single-byte form has at most maxBytes bytes.
std::string TruncateSingleByte(std::string_view utf8, std::size_t maxBytes);
