// Every OEM window the device menu's "OEM Parameter" opens, of every device kind, at every
// software version the windows tell apart and with every stored set (UntouchedSweep.h): OK
// without touching anything changes no byte and says nothing.

#include "support/TypeTable.h"
#include "support/qt/UntouchedSweep.h"

namespace untouched_oem_sweep_test {

namespace {

using namespace untouched;
namespace ds = devicesettings;

class UntouchedOemSweep : public UntouchedSweepFixture,
                          public ::testing::WithParamInterface<int> {};

// The Divo-Zovavez's OEM window only arms the energy archive's transfer; its sheet has its own
// sweep.
bool HasOemWindow(int type) {
    const ds::OemRule* rule = ds::OemRuleOf(type);
    return rule && !rule->energyArchive;
}

TEST_P(UntouchedOemSweep, AnUntouchedOkChangesNoByteAndSaysNothing) {
    const int type = GetParam();
    if (!HasOemWindow(type)) GTEST_SKIP() << "no OEM window";
    SweepKind(type, true);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UntouchedOemSweep, ::testing::ValuesIn(typetable::NamedTypes()),
                         typetable::ParamName);

}  // namespace

}  // namespace untouched_oem_sweep_test
