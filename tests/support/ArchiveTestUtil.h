#pragma once
// Helpers for record tests: golden bytes and write -> read -> write round trips.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Archive.h"

using Bytes = std::vector<std::uint8_t>;

// Little-endian builders for expected bytes.
Bytes LE16(std::uint16_t v);
Bytes LE32(std::uint32_t v);
// Several 32-bit values, each little-endian.
Bytes Dwords(std::initializer_list<std::int64_t> values);
// Concatenation of byte runs.
Bytes Cat(std::initializer_list<Bytes> parts);
// An archived string (length prefix and single bytes).
Bytes ArString(const std::string& utf8);
// The first archived string `stored` in the bytes written again as 16-bit characters, as another
// program writes its strings (0xFF, the word 0xFFFE, the length, the characters); false when the
// bytes do not hold it.
bool WidenArchivedString(Bytes& bytes, const std::string& stored, const std::u16string& wide);
// n zero bytes.
Bytes Zeros(std::size_t n);
// Bytes as hex text, for readable failure messages.
std::string Hex(const Bytes& bytes);

// The bytes that obj.Serialize writes into a fresh storing archive.
template <class T>
Bytes RecordBytes(const T& obj, int fileVersion = 163) {
    CArchive ar;
    ar.fileVersion = fileVersion;
    const_cast<T&>(obj).Serialize(ar);
    return ar.Bytes();
}

// Reads a record from bytes into obj; expects the whole input to be consumed.
template <class T>
void ReadRecord(T& obj, const Bytes& bytes, int fileVersion = 163) {
    CArchive ar(bytes);
    ar.fileVersion = fileVersion;
    obj.Serialize(ar);
    EXPECT_EQ(ar.Remaining(), 0u) << "record left bytes unread";
}

// Writes obj, reads the bytes into a fresh T, writes that again: both writes must be identical.
template <class T>
void ExpectRoundTrip(const T& obj, int fileVersion = 163) {
    const Bytes first = RecordBytes(obj, fileVersion);
    T copy;
    ReadRecord(copy, first, fileVersion);
    EXPECT_EQ(Hex(RecordBytes(copy, fileVersion)), Hex(first));
}
