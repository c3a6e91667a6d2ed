// What every part class of the configuration shares: it is created by its stored class name
// (the element arrays and the undo copies rely on it) and a cut-off record fails to read.

#include <gtest/gtest.h>

#include "roommanager/RMAnwesenheit.h"
#include "roommanager/RMAusgang.h"
#include "roommanager/RMBluetoothAlarm.h"
#include "roommanager/RMBluetoothAllg.h"
#include "roommanager/RMBluetoothAnruf.h"
#include "roommanager/RMBluetoothHandyInfo.h"
#include "roommanager/RMBluetoothTextvorlagen.h"
#include "roommanager/RMEingang.h"
#include "roommanager/RMEnergie.h"
#include "roommanager/RMEnergieAllg.h"
#include "roommanager/RMJalo.h"
#include "roommanager/RMLogik.h"
#include "roommanager/RMLuftung.h"
#include "roommanager/RMRauchAllg.h"
#include "roommanager/RMRauchEingang.h"
#include "roommanager/RMRaum.h"
#include "roommanager/RMSchaltuhr.h"
#include "roommanager/RMSiFenster.h"
#include "roommanager/RMSicherheit.h"
#include "roommanager/RMSicherheitAllg.h"
#include "roommanager/RMSzene.h"
#include "roommanager/RMVar.h"
#include "support/ArchiveTestUtil.h"

namespace {

// Maps a part class to the name expected in the archive. The member is only declared here, so a
// class that is tested without a ZK_NAMED line fails to link.
template <class T>
struct Named {
    static const char* name;
};
// The # operator turns the argument into text, so ZK_NAMED(CRMVar) defines Named<CRMVar>::name as
// "CRMVar". A new part class needs a line below and an entry in PartClasses.
#define ZK_NAMED(T) \
    template <>     \
    const char* Named<T>::name = #T;
ZK_NAMED(CRMAusgang)
ZK_NAMED(CRMEingang)
ZK_NAMED(CRMSicherheitVar)
ZK_NAMED(CRMSicherheitAllg)
ZK_NAMED(CRMAnwesenheit)
ZK_NAMED(CRMBluetoothAllg)
ZK_NAMED(CRMBluetoothAnruf)
ZK_NAMED(CRMBluetoothAlarm)
ZK_NAMED(CRMBluetoothTextvorlagen)
ZK_NAMED(CRMBluetoothHandyInfo)
ZK_NAMED(CRMEnergie)
ZK_NAMED(CRMEnergieAllg)
ZK_NAMED(CRMVar)
ZK_NAMED(CRMRaum)
ZK_NAMED(CRMJalo)
ZK_NAMED(CRMSchaltuhr)
ZK_NAMED(CRMLuftung)
ZK_NAMED(CRMLogik)
ZK_NAMED(CRMSzene)
ZK_NAMED(CRMSicherheit)
ZK_NAMED(CRMSiFenster)
ZK_NAMED(CRMRauchEingang)
ZK_NAMED(CRMRauchAllg)
#undef ZK_NAMED

template <class T>
class PartRecord : public ::testing::Test {};

using PartClasses =
    ::testing::Types<CRMAusgang, CRMEingang, CRMSicherheitVar, CRMSicherheitAllg, CRMAnwesenheit,
                     CRMBluetoothAllg, CRMBluetoothAnruf, CRMBluetoothAlarm,
                     CRMBluetoothTextvorlagen, CRMBluetoothHandyInfo, CRMEnergie, CRMEnergieAllg,
                     CRMVar, CRMRaum, CRMJalo, CRMSchaltuhr, CRMLuftung, CRMLogik, CRMSzene,
                     CRMSicherheit, CRMSiFenster, CRMRauchEingang, CRMRauchAllg>;
// Runs both tests below once for each class in the list, with TypeParam standing for that class.
TYPED_TEST_SUITE(PartRecord, PartClasses);

TYPED_TEST(PartRecord, IsStoredAndCreatedUnderItsClassName) {
    EXPECT_STREQ(RUNTIME_CLASS(TypeParam)->className, Named<TypeParam>::name);
    EXPECT_EQ(RUNTIME_CLASS(TypeParam)->schema, 1);

    // The object goes through WriteObject and not plain Serialize, because only the former stores
    // the class that the reader has to create.
    TypeParam original;
    CArchive out;
    out.WriteObject(&original);
    CArchive in(out.Bytes());
    auto read = in.ReadOwnedObject<TypeParam>(false);
    ASSERT_NE(read, nullptr);
    // The exact class is compared, so an object of a base class would not pass. No bytes may
    // remain, which shows that reading consumes just what writing produced.
    EXPECT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(TypeParam));
    EXPECT_EQ(in.Remaining(), 0u);
}

TYPED_TEST(PartRecord, CutOffRecordFailsToRead) {
    Bytes bytes = RecordBytes(TypeParam());
    // One missing byte is enough to leave the last field of the record incomplete, whether that is
    // a number or an empty string. This needs a record of at least one byte.
    bytes.pop_back();
    TypeParam read;
    CArchive in(bytes);
    // Reading has to throw here instead of keeping a default for the missing field.
    EXPECT_THROW(read.Serialize(in), ArchiveError);
}

}  // namespace
