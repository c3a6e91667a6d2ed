// Every number field of every device settings window, OEM window and sheet goes through the
// number-field sweep (NumberFieldSweep.h), in every state the window can show it in.

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "model/DeviceSettingsRules.h"
#include "model/TestTelegram.h"
#include "platform/Archive.h"
#include "support/TypeTable.h"
#include "support/qt/NumberFieldSweep.h"
#include "support/qt/SheetFixture.h"
#include "support/qt/SweepShares.h"
#include "tools/TelegramTestDlg.h"

namespace number_field_sweep_test {

namespace {

using namespace devdlg;
namespace ds = devicesettings;

// The test device's window, the telegram composer, shows other payload fields for each data type.
constexpr int kTelegramComposer = 58;

// The composer's data type: every entry in turn.
void WalkEveryDataType(Dialog& window, QList<QPointer<QWidget>>& controls) {
    auto* combo = window.Control<QComboBox>(CTelegramTestDlg::kDataType);
    const qsizetype at = controls.indexOf(combo);
    for (int i = 2; i < combo->count(); ++i) controls.insert(at, combo);
}

// The composer's count takes another range where the data type counts its data bytes: it is
// probed again there.
QString CountWord(QWidget& window, const QWidget& field) {
    if (field.objectName() != QString::number(CTelegramTestDlg::kCount)) return {};
    const auto* combo =
        static_cast<Dialog&>(window).Control<QComboBox>(CTelegramTestDlg::kDataType);
    return QString::number(testtelegram::CountRange(combo->currentData().toInt()).maximum);
}

struct Window {
    int type;
    bool oem;
};

// The stored sets each window is swept in: defaults, a device read in with its memory all zeros,
// and one read in with bytes that lie between the steps of its controls.
const untouched::StoredSet& SweptSet(int index) {
    static const std::vector<untouched::StoredSet> sets = [] {
        std::vector<untouched::StoredSet> all = untouched::StoredSets();
        return std::vector<untouched::StoredSet>{all[0], all[1],
                                                 untouched::ReadInFilled("between", 0x79)};
    }();
    return sets[index];
}

// The composer's fields, in every data type, take long to sweep: they are swept in shares, each its
// own test, every n-th field of the walk from the share's own on. The sanitizer build spends
// several times the processor time on every probe: its shares are smaller.
#if defined(ZK_SANITIZED_BUILD)
constexpr int kComposerShares = 4;
#else
constexpr int kComposerShares = 2;
#endif

int SharesOf(int type) {
    return type == kTelegramComposer ? kComposerShares : 1;
}

class NumberFieldSweep : public SheetFixture,
                         public ::testing::WithParamInterface<std::tuple<int, int, int>> {
protected:
    std::vector<std::uint8_t> Stored() const {
        CArchive ar;
        ar.fileVersion = CZinkoDoc::kFileVersion;
        const CComp* comp = doc->FindCompById(compId_);
        if (comp) const_cast<CComp*>(comp)->Serialize(ar);
        std::vector<std::uint8_t> bytes = ar.Bytes();
        const std::uint32_t mask = comp ? comp->pendingMask : 0;
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&mask),
                     reinterpret_cast<const std::uint8_t*>(&mask) + sizeof mask);
        return bytes;
    }

    // Opens the window as the plan does and runs `act` on it.
    void OpenWindow(const numbersweep::Target::Act& act) {
        CComp* comp = doc->FindCompById(compId_);
        ASSERT_NE(comp, nullptr);
        bool opened = false;
        std::function<void()> look = [&] {
            auto* window = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!window) {
                Soon(look, 2);
                return;
            }
            opened = true;
            act(*window, *window);
            if (window->isVisible()) static_cast<QDialog*>(window)->reject();
        };
        Soon(look);
        if (window_.oem) {
            plan->OpenDeviceOemSettings(*comp);
        } else {
            plan->OpenDeviceSettings(*comp);
        }
        ASSERT_TRUE(opened);
    }

    void Sweep(int type, bool oem, const untouched::StoredSet& set, int share) {
        window_ = {type, oem};
        CComp& comp = Place(type, "Gerät");
        comp.swMajor = 200;
        comp.AppendSensorEntry(buttonId_, 0, 0);
        set.make(comp);
        comp.pendingMask = 0;
        compId_ = comp.id;
        original_ = std::make_unique<CComp>(comp);  // what each accepted value is taken back to
        // The composer applies what is typed as it comes: it must never set a field back unseen.
        const bool composer = type == kTelegramComposer;
        numbersweep::Sweeper sweep(
            {[this](const numbersweep::Target::Act& act) { OpenWindow(act); },
             [this] { return Stored(); },
             [this] { doc->FindCompById(compId_)->CopyFrom(*original_, true); },
             composer ? WalkEveryDataType : nullptr, nullptr},
            ui);
        if (composer) sweep.KeepsTypedText().ProbeAgainPer(CountWord);
        if (SharesOf(type) > 1) sweep.ProbeOnly(sweepshares::FieldsOfShare(share, SharesOf(type)));
        sweep.Run();
        auto& comps = doc->comps;
        std::erase_if(comps, [this](const auto& c) { return c->id == compId_; });
    }

    void SetUp() override {
        SheetFixture::SetUp();
        buttonId_ = Place(2, "Taster").id;
    }

    Window window_{};
    std::uint32_t compId_ = 0;
    std::unique_ptr<CComp> original_;
    std::uint32_t buttonId_ = 0;
};

TEST_P(NumberFieldSweep, EveryNumberFieldTakesExactlyOrRefusesByName) {
    const auto [type, set, share] = GetParam();
    for (bool oem : {false, true}) {
        const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
        const bool dialog = oem ? ds::OemRuleOf(type) != nullptr
                                : rule && (rule->form == ds::SettingsForm::Dialog ||
                                           rule->form == ds::SettingsForm::DataPointView ||
                                           rule->form == ds::SettingsForm::DisplayRemoteSheet ||
                                           rule->form == ds::SettingsForm::MeterSheet ||
                                           rule->form == ds::SettingsForm::HeatingSheet);
        if (!dialog || type == 26 || type == 67) continue;
        SCOPED_TRACE(QString("%1 %2 %3")
                         .arg(type)
                         .arg(oem ? "OEM" : "settings")
                         .arg(QString::fromStdString(SweptSet(set).name))
                         .toStdString());
        Sweep(type, oem, SweptSet(set), share);
    }
}

// Every type in every stored set, in its shares.
std::vector<std::tuple<int, int, int>> Cases() {
    std::vector<std::tuple<int, int, int>> cases;
    for (const int type : typetable::NamedTypes()) {
        for (int set = 0; set < 3; ++set) {
            for (int share = 0; share < SharesOf(type); ++share) {
                cases.emplace_back(type, set, share);
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryType, NumberFieldSweep, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, int>>& info) {
                             const int type = std::get<0>(info.param);
                             std::string name = "type" + std::to_string(type) + "_" +
                                                SweptSet(std::get<1>(info.param)).name;
                             if (SharesOf(type) > 1) {
                                 name += "_share" + std::to_string(std::get<2>(info.param) + 1);
                             }
                             return name;
                         });

}  // namespace

}  // namespace number_field_sweep_test
