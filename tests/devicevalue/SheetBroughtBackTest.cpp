// The Divo-Zovavez's sheet on a device read in from the simulated gateway whose memory this
// program did not write. On a page whose controls refill others (action boxes that choose an
// output, a shading release's kind, a logic row's "Freigeben"), every box is clicked off and on
// again (or on and off), every number field changed and typed back, every combo box set to the
// next entry and back by key; then "Übernehmen", another page, and "Abbrechen" or "OK". The
// device's memory after "Änderungen laden..." is what it held: a stored output, object or value
// no list offers comes back with the control that refilled its list.

#include <initializer_list>

#include <QCheckBox>
#include <QComboBox>

#include "DeviceValueFixture.h"
#include "model/DeviceSettingsRules.h"
#include "ui/PropertySheet.h"

namespace sheet_brought_back_test {

namespace {

using namespace devicevalue;
namespace page = devicesettings::page;

// Every control of the page changed and brought back as the user does it.
void ChangeAndBringBack(QWidget& page) {
    for (QWidget* field : numbersweep::NumberFields(page)) {
        const QString shown = numbersweep::FieldText(field);
        TypeText(field, shown.trimmed() == QStringLiteral("1") ? QStringLiteral("2")
                                                               : QStringLiteral("1"));
        TypeText(field, shown);
    }
    for (QComboBox* combo : page.findChildren<QComboBox*>()) {
        // A combo box showing no entry (a code its list does not hold) cannot be brought back.
        if (!combo->isVisibleTo(&page) || !combo->isEnabled() || combo->count() < 2 ||
            combo->currentIndex() < 0)
            continue;
        const bool last = combo->currentIndex() == combo->count() - 1;
        combo->setFocus();
        QTest::keyClick(combo, last ? Qt::Key_Up : Qt::Key_Down);
        QTest::keyClick(combo, last ? Qt::Key_Down : Qt::Key_Up);
    }
    for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
        if (!box->isVisibleTo(&page) || !box->isEnabled()) continue;
        box->click();
        if (box->isVisibleTo(&page) && box->isEnabled()) box->click();
    }
}

struct Case {
    int type;
    int page;  // the page's resource
    int closeWith;  // IDOK or IDCANCEL
};

std::string NameOf(const Case& c) {
    return "type" + std::to_string(c.type) + "page" + std::to_string(c.page) +
           (c.closeWith == IDOK ? "Ok" : "ApplyThenCancel");
}

void PrintTo(const Case& c, std::ostream* os) { *os << NameOf(c); }

class SheetBroughtBack : public DeviceValueFixture, public ::testing::WithParamInterface<Case> {
protected:
    // The device read in from a memory of unlike neighbouring bytes.
    CComp* ReadInUnlikeBytes(int type, int version) {
        targetSlots =
            CComp(TestServices(), type, 1, true, static_cast<std::uint16_t>(version)).targetSlots;
        const std::uint32_t serial = nextSerial++;
        Bytes memory(roundtrip::kMemoryBytes);
        for (std::size_t i = 0; i < memory.size(); ++i) {
            memory[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        AddDevice(serial, type, version, memory);
        sim.SetDeviceMemory(serial, imageaddr::kTargetSlots,
                            Bytes{static_cast<std::uint8_t>(targetSlots)});
        CComp& rm = ReadIn(serial, type);
        EXPECT_EQ(readResult, 1);
        EXPECT_EQ(rm.badVersion, 0) << "the device was set aside";
        if (readResult != 1 || rm.badVersion != 0) return nullptr;
        devices_.push_back({serial, {}, nullptr});
        return &rm;
    }
};

TEST_P(SheetBroughtBack, TheDeviceKeepsWhatItHeld) {
    const Case& c = GetParam();
    const int version = roundtrip::LayoutVersions(c.type).back();
    CComp* rm = ReadInUnlikeBytes(c.type, version);
    ASSERT_NE(rm, nullptr);
    const std::uint32_t serial = devices_[0].serial;
    const Bytes before = sim.DeviceMemory(serial, 0, roundtrip::kMemoryBytes);
    const std::size_t from = sim.DeviceRequests(serial).size();
    bool shown = false;
    ASSERT_TRUE(OpenFromPlan(*rm, false, [&](Dialog& window) {
        auto& sheet = static_cast<PropertySheet&>(window);
        for (int i = 0; i < sheet.PageCount(); ++i) {
            if (sheet.Page(i)->objectName().toInt() != c.page) continue;
            ASSERT_TRUE(sheet.SetActivePage(i));
            shown = true;
            ChangeAndBringBack(*sheet.Page(i));
            if (c.closeWith == IDCANCEL) sheet.OnCommand(kIdApply);
        }
        ASSERT_TRUE(sheet.SetActivePage(0));
        auto* button = window.Control<QAbstractButton>(c.closeWith);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible()) << "the sheet stayed open";
    }));
    ASSERT_TRUE(shown) << "the sheet shows no page " << c.page;
    LoadChanges();
    const std::vector<std::string> changed = ChangingWrites(serial, from, before);
    std::string first;
    for (std::size_t i = 0; i < changed.size() && i < 12; ++i) first += changed[i] + "; ";
    EXPECT_TRUE(changed.empty()) << changed.size() << " bytes changed: " << first;
    Discard();
}

std::vector<Case> Cases(std::initializer_list<int> pages) {
    std::vector<Case> cases;
    for (const int type : roundtrip::SweptTypes()) {
        if (!roundtrip::IsRoomManager(type)) continue;
        for (const int resource : pages) {
            for (const int close : {IDOK, IDCANCEL}) cases.push_back({type, resource, close});
        }
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return NameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(ActionBoxes, SheetBroughtBack,
                         ::testing::ValuesIn(Cases({page::kSmokeDetectors, page::kSecurityGeneral})),
                         CaseName);

// A shading group's release kind moved down one entry and back up offers the stored object,
// value and direction again, whether its lists hold them or not.
INSTANTIATE_TEST_SUITE_P(ShadingReleaseChosenAgain, SheetBroughtBack,
                         ::testing::ValuesIn(Cases({page::kShading})), CaseName);

// A logic row released when the window opened, its "Freigeben" clicked off and on, keeps its
// operator and operands: the defaults of a first release are for a row the user releases anew.
INSTANTIATE_TEST_SUITE_P(LogicRowReleasedAgain, SheetBroughtBack,
                         ::testing::ValuesIn(Cases({page::kLogic})), CaseName);

}  // namespace

}  // namespace sheet_brought_back_test
