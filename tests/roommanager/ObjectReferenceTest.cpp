/*
 * Pins the eight-word record of a CRMVar byte by byte, for writing, for reading and for copying
 * into an object that already holds other values.
 */
#include <gtest/gtest.h>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RMVar.h"

namespace object_reference_test {

using namespace rmtest;

TEST(ObjectReference, RecordIsKindIndexSubAndFiveReservedWords) {
    const CRMVar var(CRMVar::kEnergyInput, 4, -2);
    EXPECT_EQ(Hex(RecordBytes(var)), Hex(Dwords({100, 4, -2, 0, 0, 0, 0, 0})));

    // Junk in the reserved words must be dropped on reading, so the rewritten record has zeros
    // there while kind, index and sub survive.
    const CRMVar read =
        ReadExpectingRewrite<CRMVar>(VarRecord(100, 4, -2, kJunk), VarRecord(100, 4, -2));
    EXPECT_EQ(read.kind, 100);
    EXPECT_EQ(read.index, 4);
    EXPECT_EQ(read.sub, -2);
}

TEST(ObjectReference, NewAndCopiedReferences) {
    const CRMVar fresh;
    EXPECT_EQ(Hex(RecordBytes(fresh)), Hex(Zeros(32)));

    CRMVar copy(CRMVar::kFixedValue, 9, 9);
    copy.Copy(CRMVar(CRMVar::kRoomHumidity, 5, 7));
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(VarRecord(131, 5, 7)));
}

}  // namespace object_reference_test
