// "Datenpunktliste erstellen" with the program's own dialogs: the settings dialog opens with the
// list device's type and estimate, and the file choice gets the list's name, filter and
// extension.

#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "app/DataPointListSettingsDlg.h"
#include "app/DatapointListDialogs.h"
#include "comm/DatapointListStringIds.h"
#include "comm/ServiceStringIds.h"
#include "model/ZinkoDoc.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"

namespace {

using D = CDataPointListSettingsDlg;

struct FileChoice {
    std::string offered, filter;
};

TEST(DatapointListDialogs, AGenericDeviceListIsSavedThroughTheSettingsAndTheFileDialog) {
    ScriptedUi ui;
    CZinkoDoc doc(true, TestServices());
    CComp& device = AddComp(doc, 60, 40, 40, "Generic");
    CComp& light = AddComp(doc, 16, 120, 40, "Licht");
    ASSERT_TRUE(device.SetTarget(TestState(), 0, light.id, light.id, 2, 0));
    light.AppendSensorEntry(device.id, 0, 2);

    QWidget owner;  // the plan's window, which lies in the test's program
    InTestProgram(owner);
    QtDatapointListDialogs dialogs(UiOf(TestServices()), &owner);
    std::vector<FileChoice> choices;
    const std::filesystem::path file = TempFolder() / "liste";
    dialogs.chooseFile = [&](const std::string& offered, const std::string& filter,
                             const std::string&) {
        choices.push_back({offered, filter});
        return file;
    };
    std::vector<std::string> seen;
    Soon([&] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = {dialog->Control<QLabel>(D::kEstimate)->text().toStdString(),
                dialog->Control<QLineEdit>(D::kEditAddress)->text().toStdString(),
                dialog->Control<QLineEdit>(D::kEditMaxSize)->text().toStdString()};
        dialog->Control<QRadioButton>(D::kRadioSaveAsFile)->click();
        dialog->Control<QLineEdit>(D::kEditName)->setText("Halle 3");
        dialog->Control<QPushButton>(IDOK)->click();
    });
    BuildDatapointList(doc, device, dialogs, 1700000000);

    EXPECT_EQ(seen,
              (std::vector<std::string>{"ungefähre Download-Dauer: 3 Sek.", "00000c80", "1800"}));
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].offered, "Datenpunkte.dpl");
    EXPECT_EQ(choices[0].filter, "Datapointlist-Files (*.dpl)|*.dpl|All Files (*.*)|*.*||");
    std::filesystem::path saved = file;
    saved += ".dpl";
    ASSERT_TRUE(std::filesystem::exists(saved));
    // Header, one record, the extended header with the designation, one name entry.
    EXPECT_EQ(std::filesystem::file_size(saved), 16u + 16 + 120 + 56);
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(device.lastLoaded, 1700000000);
}

// A manual address that reads as no hexadecimal number is refused with the field named, and the
// dialog stays open with the text as typed; a good one is taken exactly.
TEST(DatapointListDialogs, AManualAddressIsTakenAsTypedOrRefused) {
    struct Case {
        const char* typed;
        std::optional<std::uint32_t> address;
    };
    const Case cases[] = {{"1a2b", 0x1A2B},   {" 0xFF ", 0xFF}, {"ffffffff", 0xFFFFFFFF},
                          {"zz", std::nullopt}, {"12zz", std::nullopt}, {"0x", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) {
        ScriptedUi ui;
        QWidget owner;  // the plan's window, which lies in the test's program
        InTestProgram(owner);
        QtDatapointListDialogs dialogs(UiOf(TestServices()), &owner);
        DatapointListSettings settings;
        settings.address = 0xC80;
        settings.addressEditable = true;
        std::string keptText;
        bool stillOpen = false;
        Soon([&] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* edit = dialog->Control<QLineEdit>(D::kEditAddress);
            ASSERT_TRUE(edit->isEnabled());
            edit->setText(c.typed);
            dialog->Control<QPushButton>(IDOK)->click();
            stillOpen = dialog->isVisible();
            keptText = edit->text().toStdString();
            if (stillOpen) dialog->Control<QPushButton>(IDCANCEL)->click();
        });
        const bool taken = dialogs.AskSettings(settings);
        EXPECT_EQ(taken, c.address.has_value()) << c.typed;
        if (c.address) {
            EXPECT_EQ(settings.address, *c.address) << c.typed;
            EXPECT_TRUE(ui.MessageIds().empty()) << c.typed;
        } else {
            EXPECT_TRUE(stillOpen) << c.typed;
            EXPECT_EQ(keptText, c.typed);
            EXPECT_EQ(settings.address, 0xC80u) << c.typed;
            ASSERT_EQ(ui.CountMessages(service_text::kBadField), 1) << c.typed;
            EXPECT_NE(ui.calls.back().text.find("\"manuelle Adresse\""), std::string::npos)
                << ui.calls.back().text;
        }
    }
}

// An address typed and then left out of use (the manual address unticked, or the list saved as a
// file, where the field is not even shown) asks for nothing: OK takes the settings, the address
// stays the list device's own.
TEST(DatapointListDialogs, AnAddressNoLongerInUseIsNotRefused) {
    enum class Leave { Untick, SaveAsFile };
    for (const Leave how : {Leave::Untick, Leave::SaveAsFile}) {
        ScriptedUi ui;
        QWidget owner;  // the plan's window, which lies in the test's program
        InTestProgram(owner);
        QtDatapointListDialogs dialogs(UiOf(TestServices()), &owner);
        DatapointListSettings settings;
        settings.address = 0xC80;
        settings.addressEditable = true;
        bool stillOpen = false;
        Soon([&] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->Control<QLineEdit>(D::kEditAddress)->setText("zz");
            if (how == Leave::Untick) {
                dialog->Control<QCheckBox>(D::kCheckManualAddress)->click();
            } else {
                dialog->Control<QRadioButton>(D::kRadioSaveAsFile)->click();
            }
            ASSERT_FALSE(dialog->Control<QLineEdit>(D::kEditAddress)->isEnabled() &&
                         dialog->Control<QLineEdit>(D::kEditAddress)->isVisible());
            dialog->Control<QPushButton>(IDOK)->click();
            stillOpen = dialog->isVisible();
            if (stillOpen) dialog->Control<QPushButton>(IDCANCEL)->click();
        });
        const bool taken = dialogs.AskSettings(settings);
        const int index = static_cast<int>(how);
        EXPECT_FALSE(stillOpen) << index;
        EXPECT_TRUE(taken) << index;
        EXPECT_TRUE(ui.MessageIds().empty()) << index;
        EXPECT_FALSE(settings.manualAddress) << index;
        EXPECT_EQ(settings.address, 0xC80u) << index;
    }
}

// The largest size counts with "manuelle Adresse" only, as the address does: a size typed and then
// left behind a cleared box or the file choice is not asked about, and the size stays as it was.
TEST(DatapointListDialogs, ASizeNoLongerInUseIsNotRefused) {
    enum class Leave { Untick, SaveAsFile };
    for (const char* typed : {"70000", "abc", "-1", "1.000"}) {
        for (const Leave how : {Leave::Untick, Leave::SaveAsFile}) {
            SCOPED_TRACE(testing::Message() << '"' << typed << "\" " << static_cast<int>(how));
            ScriptedUi ui;
            QWidget owner;  // the plan's window, which lies in the test's program
            InTestProgram(owner);
            QtDatapointListDialogs dialogs(UiOf(TestServices()), &owner);
            DatapointListSettings settings;
            settings.address = 0xC80;
            settings.addressEditable = true;
            settings.maxSize = 400;
            bool stillOpen = false;
            Soon([&] {
                auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                auto* manual = dialog->Control<QCheckBox>(D::kCheckManualAddress);
                if (!manual->isChecked()) manual->click();
                auto* size = dialog->Control<QLineEdit>(D::kEditMaxSize);
                ASSERT_TRUE(size->isEnabled());
                size->setText(typed);
                if (how == Leave::Untick) {
                    manual->click();
                } else {
                    dialog->Control<QRadioButton>(D::kRadioSaveAsFile)->click();
                }
                ASSERT_FALSE(size->isEnabled() && size->isVisible());
                dialog->Control<QPushButton>(IDOK)->click();
                stillOpen = dialog->isVisible();
                if (stillOpen) dialog->Control<QPushButton>(IDCANCEL)->click();
            });
            const bool taken = dialogs.AskSettings(settings);
            EXPECT_FALSE(stillOpen);
            EXPECT_TRUE(taken);
            EXPECT_TRUE(ui.MessageIds().empty()) << (ui.calls.empty() ? "" : ui.calls.back().text);
            EXPECT_EQ(settings.maxSize, 400);
        }
    }
}

TEST(DatapointListDialogs, CancelledSettingsAskForNoFile) {
    ScriptedUi ui;
    CZinkoDoc doc(true, TestServices());
    CComp& device = AddComp(doc, 62, 40, 40, "MEP");
    QWidget owner;  // the plan's window, which lies in the test's program
    InTestProgram(owner);
    QtDatapointListDialogs dialogs(UiOf(TestServices()), &owner);
    int chosen = 0;
    dialogs.chooseFile = [&](const std::string&, const std::string&, const std::string&) {
        ++chosen;
        return std::filesystem::path();
    };
    bool manualEnabled = true;
    Soon([&] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        manualEnabled = dialog->Control(D::kCheckManualAddress)->isEnabled();
        dialog->Control<QPushButton>(IDCANCEL)->click();
    });
    CreateDatapointList(doc, device, &owner);
    EXPECT_FALSE(manualEnabled);  // this device's list has no address of the user's choice
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(ui.calls.empty());
}

}  // namespace
