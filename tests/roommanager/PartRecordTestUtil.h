#pragma once
// Hand-made record pieces shared by the Divo-Zovavez part tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/ArchiveTestUtil.h"

namespace rmtest {

// Filler for the reserved fields of a hand-made record: zero/empty as written, or junk that a
// reader must drop.
struct Reserved {
    std::int64_t word = 0;
    std::string text;
    Bytes Words(int n) const {
        Bytes out;
        for (int i = 0; i < n; ++i) out = Cat({out, Dwords({word ? word + i : 0})});
        return out;
    }
    Bytes Strings(int n) const {
        Bytes out;
        for (int i = 0; i < n; ++i) out = Cat({out, ArString(text)});
        return out;
    }
};
inline const Reserved kClean{};
inline const Reserved kJunk{0x5A5A0000, "junk"};

// An object reference record: kind, index, sub and five reserved words.
inline Bytes VarRecord(std::int64_t kind, std::int64_t index, std::int64_t sub,
                       const Reserved& r = kClean) {
    return Cat({Dwords({kind, index, sub}), r.Words(5)});
}

// The week programme record of a programme whose first range of every day runs 6:00 to 22:00.
inline Bytes DefaultProgrammeRecord(std::int64_t firstValue = 0) {
    Bytes out = Cat({Dwords({firstValue}), Zeros(12), Zeros(2), Dwords({10, 10, 10})});
    for (int day = 0; day < 7; ++day) out = Cat({out, Dwords({6, 0, 22, 0}), Zeros(16), Zeros(64)});
    return out;
}

// Reads `record` into a fresh object and checks that writing it gives `canonical` (the record
// with its reserved fields zero and empty).
template <class T>
T ReadExpectingRewrite(const Bytes& record, const Bytes& canonical) {
    T obj;
    ReadRecord(obj, record);
    EXPECT_EQ(Hex(RecordBytes(obj)), Hex(canonical));
    return obj;
}

// A copy into a fresh object writes the same record as its source.
template <class T>
void ExpectCopyWritesSameRecord(const T& source) {
    T copy;
    copy.CopyFrom(source);
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(RecordBytes(source)));
}

}  // namespace rmtest
