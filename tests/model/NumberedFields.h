#pragma once
// Record-layout tests of the device-type data: every member gets a value of its own
// (100 + its member number), so a record shows by its bytes which member stands where.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "support/ArchiveTestUtil.h"

using MemberList = std::vector<std::int32_t*>;

inline std::int32_t NumberedValue(int member) {
    return 100 + member;
}

// Sets the members (given in member order, member 1 first) to their numbered values.
inline void NumberMembers(const MemberList& members) {
    for (std::size_t i = 0; i < members.size(); ++i)
        *members[i] = NumberedValue(static_cast<int>(i) + 1);
}

// The record bytes of the numbered values of the given members, in the given order.
inline Bytes Numbered(std::initializer_list<int> memberNumbers) {
    Bytes out;
    for (int n : memberNumbers) out = Cat({out, Dwords({NumberedValue(n)})});
    return out;
}

// Numbered values of members first..last in order.
inline Bytes NumberedRun(int first, int last) {
    Bytes out;
    for (int n = first; n <= last; ++n) out = Cat({out, Dwords({NumberedValue(n)})});
    return out;
}

// Expects each member (in member order) to hold its numbered value, except those listed.
inline void ExpectNumbered(const MemberList& members, std::initializer_list<int> except = {}) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        const int member = static_cast<int>(i) + 1;
        if (std::find(except.begin(), except.end(), member) != except.end()) continue;
        EXPECT_EQ(*members[i], NumberedValue(member)) << "member " << member;
    }
}

inline Bytes EmptyStrings(int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out = Cat({out, ArString("")});
    return out;
}
