// "Textvorlagen": three SMS templates of a name and six parts, and the status-introduction flag
// of template 1; stored only with the sheet's OK or apply.

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "rmpages/PropPageRMBluetoothTextvorlagen.h"

namespace modem_templates_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMBluetoothTextvorlagen;

// Lets the tests reach a template's edits by index. Template and part count from 0 here while the
// shown names count from 1, so index 1 is "Textvorlage 2".
class ModemTemplatesPage : public RmSheetFixture {
protected:
    static QLineEdit* Name(Page& p, int t) {
        return p.Control<QLineEdit>(Page::kNameEdits[static_cast<std::size_t>(t)]);
    }
    static QLineEdit* Part(Page& p, int t, int i) {
        return p.Control<QLineEdit>(
            Page::kPartEdits[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)]);
    }
};

TEST_F(ModemTemplatesPage, EditsAreStoredOnOkWithTheChangedWordOfTheirTemplate) {
    CComp& rm = PlaceRoomManager(37);
    CRoomManager& m = rm.roomManager;
    // Set directly in the data and not through the page, so template 3 has a text to show while
    // its changed word stays 0.
    m.textTemplates[2]->SetPart("alt", 5);
    // The name, the part and the flag are three edits, but the sheet's OK must add a single undo
    // step for them.
    const int before = UndoIndex();
    OpenSheet(rm, [&](PropertySheet& sheet) {
        Page* page = ShowPage<Page>(sheet, Page::kResource);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Name(*page, 0)->text(), "Textvorlage 1");
        EXPECT_EQ(Part(*page, 2, 5)->text(), "alt");
        Type(Name(*page, 1), "Einbruch");
        Type(Part(*page, 1, 5), "Fenster offen");
        page->Control<QCheckBox>(Page::kStatusIntroduction)->click();
        EXPECT_EQ(m.textTemplates[1]->Name(), "Textvorlage 2");  // not before OK
        Button(sheet, IDOK);
    });
    EXPECT_EQ(m.textTemplates[1]->Name(), "Einbruch");
    EXPECT_EQ(m.textTemplates[1]->GetLine(5), "Fenster offen");
    EXPECT_EQ(m.textTemplates[2]->GetLine(5), "alt");
    // The checkbox is kept in this field of the first template, so clicking it marks that template
    // as changed though none of its texts was edited.
    EXPECT_EQ(m.textTemplates[0]->eighthValue, 1);
    EXPECT_EQ(m.textTemplates[0]->changed, 1);
    EXPECT_EQ(m.textTemplates[1]->changed, 1);
    // OK goes through the untouched template too, but must not mark it.
    EXPECT_EQ(m.textTemplates[2]->changed, 0);
    EXPECT_EQ(UndoIndex(), before + 1);
}

// Each edit gets one character more than it takes: 21 leave 20 in the name, 22 leave 21 in the
// part. The cut is made while typing, so OK stores just what is seen.
TEST_F(ModemTemplatesPage, NamesTakeTwentyAndPartsTwentyOneCharacters) {
    CComp& rm = PlaceRoomManager(37);
    OpenSheet(rm, [&](PropertySheet& sheet) {
        Page* page = ShowPage<Page>(sheet, Page::kResource);
        ASSERT_NE(page, nullptr);
        Type(Name(*page, 0), QString(21, 'n'));
        Type(Part(*page, 2, 0), QString(22, 'p'));
        EXPECT_EQ(Name(*page, 0)->text(), QString(20, 'n'));
        EXPECT_EQ(Part(*page, 2, 0)->text(), QString(21, 'p'));
        Button(sheet, IDOK);
    });
    EXPECT_EQ(rm.roomManager.textTemplates[0]->Name(), std::string(20, 'n'));
    EXPECT_EQ(rm.roomManager.textTemplates[2]->GetLine(0), std::string(21, 'p'));
}

// The typed name lives only in the page's edit until OK, so Cancel has nothing to take back.
TEST_F(ModemTemplatesPage, CancelStoresNothing) {
    CComp& rm = PlaceRoomManager(37);
    OpenSheet(rm, [&](PropertySheet& sheet) {
        Page* page = ShowPage<Page>(sheet, Page::kResource);
        ASSERT_NE(page, nullptr);
        Type(Name(*page, 0), "Neu");
        Button(sheet, IDCANCEL);
    });
    EXPECT_EQ(rm.roomManager.textTemplates[0]->Name(), "Textvorlage 1");
}

}  // namespace

}  // namespace modem_templates_page_test
