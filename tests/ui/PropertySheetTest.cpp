#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "UiTestSupport.h"
#include "support/ScriptedUi.h"
#include "ui/PropertySheet.h"
#include "ui/ScreenRoom.h"

namespace {

// A page with one number 0..10 that records what the sheet asked of it.
class CountingPage : public PropertyPage {
public:
    CountingPage(int id, const QString& caption) : PropertyPage(id, caption) {}

    int value = 5;
    int stored = -1;
    int creations = 0;
    int inits = 0;
    int okCalls = 0;
    int cancelCalls = 0;

    QLineEdit* Edit() const { return Control<QLineEdit>(2000); }

protected:
    void CreateControls() override {
        ++creations;
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Numbered(new QLineEdit(this), 2000));
        layout->addStretch(1);
    }
    bool OnInitDialog() override {
        ++inits;
        return PropertyPage::OnInitDialog();
    }
    void DoDataExchange(DataExchange& dx) override {
        dx.Text(2000, value);
        dx.MinMax(value, 0, 10);
    }
    void OnOK() override {
        ++okCalls;
        stored = value;
    }
    void OnCancel() override { ++cancelCalls; }
};

struct Sheet {
    Sheet() {
        InTestProgram(sheet);
        for (int i = 0; i < 3; ++i) {
            pages[i] = new CountingPage(106, QString("Raum %1").arg(i + 1));
            sheet.AddPage(pages[i]);
        }
    }
    QTabWidget* Tabs() const { return sheet.findChild<QTabWidget*>(); }
    QAbstractButton* Button(int id) const { return sheet.Control<QAbstractButton>(id); }

    PropertySheet sheet{"Divo-Zovavez 1"};
    CountingPage* pages[3] = {};
};

}  // namespace

TEST(PropertySheet, PagesInitialiseWhenFirstShownAndOnlyTheseApply) {
    Sheet s;
    Soon([&] {
        EXPECT_TRUE(s.pages[0]->IsCreated());
        EXPECT_FALSE(s.pages[1]->IsCreated());
        EXPECT_FALSE(s.pages[2]->IsCreated());
        EXPECT_EQ(s.pages[0]->Edit()->text(), "5");
        s.Tabs()->setCurrentIndex(2);
        EXPECT_EQ(s.sheet.ActiveIndex(), 2);
        s.Tabs()->setCurrentIndex(0);
        s.Tabs()->setCurrentIndex(2);
        s.Button(IDOK)->click();
    });
    EXPECT_EQ(s.sheet.DoModal(), IDOK);
    EXPECT_EQ(s.pages[0]->okCalls, 1);
    EXPECT_EQ(s.pages[2]->okCalls, 1);
    EXPECT_EQ(s.pages[1]->okCalls, 0);
    EXPECT_FALSE(s.pages[1]->IsCreated());
    // Every page's controls are built once for the sheet's size; only shown pages initialise.
    EXPECT_EQ(s.pages[1]->inits, 0);
    for (int i : {0, 1, 2}) EXPECT_EQ(s.pages[i]->creations, 1);
    for (int i : {0, 2}) EXPECT_EQ(s.pages[i]->inits, 1);
}

// A page with a bad entry can be left neither to another page nor by OK.
TEST(PropertySheet, KillActiveVetoKeepsThePage) {
    ScriptedUi ui;
    Sheet s;
    Soon([&] {
        s.pages[0]->Edit()->setText("11");
        s.Tabs()->setCurrentIndex(1);
        EXPECT_EQ(s.sheet.ActiveIndex(), 0);
        EXPECT_EQ(s.Tabs()->currentIndex(), 0);
        EXPECT_FALSE(s.pages[1]->IsCreated());

        s.Button(IDOK)->click();
        EXPECT_TRUE(s.sheet.isVisible());

        s.pages[0]->Edit()->setText("7");
        s.Button(IDOK)->click();
    });
    EXPECT_EQ(s.sheet.DoModal(), IDOK);
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{48103, 48103}));
    EXPECT_EQ(ui.calls[0].text, "Geben Sie bitte eine ganze Zahl zwischen 0 und 10 ein.");
    EXPECT_EQ(s.pages[0]->okCalls, 1);
    EXPECT_EQ(s.pages[0]->stored, 7);
}

TEST(PropertySheet, ApplyWritesCreatedPagesAndStaysOpen) {
    Sheet s;
    bool enabledBefore = true;
    bool enabledAfterModify = false;
    bool enabledAfterApply = true;
    bool openAfterApply = false;
    Soon([&] {
        enabledBefore = s.Button(kIdApply)->isEnabled();
        s.pages[0]->Edit()->setText("9");
        s.pages[0]->SetModified(true);
        enabledAfterModify = s.Button(kIdApply)->isEnabled();
        s.Button(kIdApply)->click();
        enabledAfterApply = s.Button(kIdApply)->isEnabled();
        openAfterApply = s.sheet.isVisible();
        s.Button(IDCANCEL)->click();
    });
    EXPECT_EQ(s.sheet.DoModal(), IDCANCEL);
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfterModify);
    EXPECT_FALSE(enabledAfterApply);
    EXPECT_TRUE(openAfterApply);
    EXPECT_EQ(s.pages[0]->okCalls, 1);
    EXPECT_EQ(s.pages[0]->stored, 9);
    EXPECT_FALSE(s.pages[0]->IsModified());
    EXPECT_EQ(s.pages[0]->cancelCalls, 1);
    EXPECT_EQ(s.pages[1]->cancelCalls, 0);
}

TEST(PropertySheet, CancelWritesNothing) {
    Sheet s;
    Soon([&] {
        s.pages[0]->Edit()->setText("2");
        s.Tabs()->setCurrentIndex(1);
        PressKey(s.pages[1]->Edit(), Qt::Key_Escape);
    });
    EXPECT_EQ(s.sheet.DoModal(), IDCANCEL);
    for (CountingPage* page : s.pages) EXPECT_EQ(page->okCalls, 0);
    EXPECT_EQ(s.pages[0]->stored, -1);
}

// A page shown again shows its members, which leaving it last time stored.
TEST(PropertySheet, PageShownAgainShowsItsMembers) {
    Sheet s;
    Soon([&] {
        s.pages[0]->Edit()->setText("3");
        s.Tabs()->setCurrentIndex(1);
        EXPECT_EQ(s.pages[0]->value, 3);
        s.pages[0]->value = 8;
        s.Tabs()->setCurrentIndex(0);
        EXPECT_EQ(s.pages[0]->Edit()->text(), "8");
        s.Button(IDCANCEL)->click();
    });
    s.sheet.DoModal();
}

TEST(PropertySheet, StartsOnTheChosenPage) {
    Sheet s;
    s.sheet.SetActivePage(2);
    Soon([&] {
        EXPECT_EQ(s.Tabs()->currentIndex(), 2);
        EXPECT_FALSE(s.pages[0]->IsCreated());
        EXPECT_TRUE(s.pages[2]->IsCreated());
        s.Button(IDOK)->click();
    });
    EXPECT_EQ(s.sheet.DoModal(), IDOK);
    EXPECT_EQ(s.pages[0]->okCalls, 0);
    EXPECT_EQ(s.pages[2]->okCalls, 1);
    EXPECT_EQ(s.Tabs()->tabText(2), "Raum 3");
}

namespace {

// A page of a fixed size whose second control shows only in its larger state.
class SizedPage : public PropertyPage {
public:
    SizedPage(const QSize& size, const QSize& extra = QSize(0, 0))
        : PropertyPage(0, "Seite"), size_(size), extra_(extra) {}
    QWidget* Extra() const { return extraBox_; }

protected:
    void CreateControls() override {
        auto* layout = new QVBoxLayout(this);
        auto* box = new QWidget(this);
        box->setMinimumSize(size_);
        layout->addWidget(box);
        extraBox_ = new QWidget(this);
        extraBox_->setMinimumSize(extra_);
        extraBox_->hide();
        layout->addWidget(extraBox_);
    }

private:
    QSize size_;
    QSize extra_;
    QWidget* extraBox_ = nullptr;
};

bool Inside(const QWidget& outer, const QWidget& inner) {
    const QRect place(inner.mapTo(&outer, QPoint(0, 0)), inner.size());
    return outer.rect().contains(place);
}

}  // namespace

// The sheet opens at the size of its largest page in its largest state, whichever page it starts
// on, and keeps that size while pages change and controls show.
TEST(PropertySheet, OneSizeForTheLargestPageKeptAcrossPagesCentredOnItsOwner) {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    PropertySheet sheet("Zentrale", &owner);
    InTestProgram(sheet);
    auto* small = new SizedPage({200, 100});
    auto* growing = new SizedPage({300, 150}, {420, 200});
    auto* wide = new SizedPage({460, 80});
    sheet.AddPage(small);
    sheet.AddPage(growing);
    sheet.AddPage(wide);
    QList<QSize> sizes;
    Soon([&] {
        EXPECT_FALSE(growing->IsCreated());
        const QPoint offCentre = sheet.frameGeometry().center() - owner.frameGeometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 2);
        sizes << sheet.size();
        for (int i : {1, 2, 0}) {
            sheet.SetActivePage(i);
            RunLoop(10);
            const QWidget& page = *sheet.ActivePage();
            EXPECT_GE(page.width(), page.sizeHint().width()) << i;
            EXPECT_GE(page.height(), page.sizeHint().height()) << i;
            const auto* area = qobject_cast<const QScrollArea*>(page.parentWidget()->parentWidget());
            ASSERT_NE(area, nullptr);
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << i;
            EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << i;
            sizes << sheet.size();
        }
        sheet.SetActivePage(1);
        growing->Extra()->show();
        RunLoop(10);
        EXPECT_TRUE(Inside(*growing, *growing->Extra()));
        sizes << sheet.size();
        sheet.Control<QAbstractButton>(IDCANCEL)->click();
    });
    sheet.DoModal();
    ASSERT_EQ(sizes.size(), 5);
    for (const QSize& size : sizes) EXPECT_EQ(size, sizes.front());
    EXPECT_GE(sizes.front().width(), 460);
    EXPECT_GE(sizes.front().height(), 150 + 200);
}

// A page larger than the screen scrolls inside a sheet that fits the screen, with its buttons.
TEST(PropertySheet, PageLargerThanTheScreenScrolls) {
    PropertySheet sheet("Zentrale");
    InTestProgram(sheet);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    auto* huge = new SizedPage(screen + QSize(300, 300));
    sheet.AddPage(new SizedPage({200, 100}));
    sheet.AddPage(huge);
    Soon([&] {
        EXPECT_LE(sheet.width(), screen.width());
        EXPECT_LE(sheet.height(), screen.height());
        for (int id : std::initializer_list<int>{IDOK, IDCANCEL, kIdApply}) {
            EXPECT_TRUE(Inside(sheet, *sheet.Control<QWidget>(id))) << id;
        }
        sheet.SetActivePage(1);
        RunLoop(10);
        auto* scroller = huge->parentWidget()->parentWidget();
        auto* area = qobject_cast<QScrollArea*>(scroller);
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->verticalScrollBar()->isVisible());
        EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
        EXPECT_EQ(area->verticalScrollBar()->maximum(),
                  huge->height() - area->viewport()->height());
        sheet.Control<QAbstractButton>(IDCANCEL)->click();
    });
    sheet.DoModal();
}

namespace {

// Opens a sheet of the key with pages of the sizes given; `look` runs once it is up.
void OpenKeyed(const std::string& key, const QList<QSize>& pages,
               const std::function<void(PropertySheet&)>& look) {
    PropertySheet sheet("Zentrale");
    InTestProgram(sheet);
    sheet.SetSizeKey(key);
    for (const QSize& size : pages) sheet.AddPage(new SizedPage(size));
    Soon([&] {
        look(sheet);
        sheet.Control<QAbstractButton>(IDCANCEL)->click();
    });
    sheet.DoModal();
}

bool Built(const PropertySheet& sheet, int page) {
    return !sheet.Page(page)->findChildren<QWidget*>().isEmpty();
}

}  // namespace

// The first sheet of a key measures every page; the next starts at that size with only its first
// page built, builds a page as it is shown, and grows where one of its pages asks for more.
TEST(PropertySheet, ASheetOfAKeyMeasuredBeforeBuildsItsPagesAsTheyAreShown) {
    const QList<QSize> pages = {{200, 100}, {300, 260}, {460, 80}};
    QSize measured;
    OpenKeyed("keyed-sheet", pages, [&](PropertySheet& sheet) {
        for (int i : {0, 1, 2}) EXPECT_TRUE(Built(sheet, i)) << i;
        measured = sheet.size();
    });
    EXPECT_GE(measured.width(), 460);
    EXPECT_GE(measured.height(), 260);
    OpenKeyed("keyed-sheet", pages, [&](PropertySheet& sheet) {
        EXPECT_TRUE(Built(sheet, 0));
        EXPECT_FALSE(Built(sheet, 1));
        EXPECT_FALSE(Built(sheet, 2));
        EXPECT_EQ(sheet.size(), measured);
        sheet.SetActivePage(1);
        RunLoop(10);
        EXPECT_TRUE(Built(sheet, 1));
        EXPECT_FALSE(Built(sheet, 2));
        EXPECT_EQ(sheet.size(), measured);
    });
    // Pages larger than the measure (their device's texts, say) get their room all the same.
    OpenKeyed("keyed-sheet", {{520, 100}, {300, 260}, {460, 400}}, [&](PropertySheet& sheet) {
        EXPECT_GE(sheet.width(), 520);
        sheet.SetActivePage(2);
        RunLoop(10);
        const QWidget& page = *sheet.ActivePage();
        EXPECT_GE(page.height(), 400);
        EXPECT_GE(sheet.width(), 520);
    });
    // Another key measures its own.
    OpenKeyed("other-sheet", pages, [&](PropertySheet& sheet) {
        for (int i : {0, 1, 2}) EXPECT_TRUE(Built(sheet, i)) << i;
    });
}

namespace {

// A page that builds as every other page of its kind does.
class TwinPage : public SizedPage {
public:
    using SizedPage::SizedPage;
    bool BuildsLike(const PropertyPage& other) const override {
        return dynamic_cast<const TwinPage*>(&other) != nullptr;
    }
};

// Opens a sheet of the key with a small first page and three pages of one size, alike or not.
void OpenWithThreeOfOneSize(const std::string& key, bool alike,
                            const std::function<void(PropertySheet&)>& look) {
    PropertySheet sheet("Zentrale");
    InTestProgram(sheet);
    sheet.SetSizeKey(key);
    sheet.AddPage(new SizedPage({200, 100}));
    for (int i = 0; i < 3; ++i) {
        const QSize size(420, 300);
        sheet.AddPage(alike ? new TwinPage(size) : new SizedPage(size));
    }
    Soon([&] {
        look(sheet);
        sheet.Control<QAbstractButton>(IDCANCEL)->click();
    });
    sheet.DoModal();
}

}  // namespace

// The first sheet of a key builds one of the pages that build alike to measure them all: it takes
// the size a sheet that builds each of them takes, and builds the others as they are shown.
TEST(PropertySheet, OneOfThePagesThatBuildAlikeMeasuresThemAll) {
    QSize eachBuilt;
    OpenWithThreeOfOneSize("three-apart", false, [&](PropertySheet& sheet) {
        for (int i : {1, 2, 3}) EXPECT_TRUE(Built(sheet, i)) << i;
        eachBuilt = sheet.size();
    });
    EXPECT_GE(eachBuilt.height(), 300);
    OpenWithThreeOfOneSize("three-alike", true, [&](PropertySheet& sheet) {
        EXPECT_TRUE(Built(sheet, 1));
        EXPECT_FALSE(Built(sheet, 2));
        EXPECT_FALSE(Built(sheet, 3));
        EXPECT_EQ(sheet.size(), eachBuilt);
        sheet.SetActivePage(3);
        EXPECT_TRUE(Built(sheet, 3));
        EXPECT_TRUE(RunLoopUntil([&] { return sheet.ActivePage()->height() >= 300; }));
        EXPECT_EQ(sheet.size(), eachBuilt);
    });
}

namespace {

// A page that says it is likely among the largest of its sheet.
class LikelyLargePage : public SizedPage {
public:
    using SizedPage::SizedPage;
    bool LikelyLargest() const override { return true; }
};

struct MeasureCase {
    const char* key;
    // The pages' sizes, and whether each says it is likely largest; the sheet opens at the first.
    QList<std::pair<QSize, bool>> pages;
    // Which pages are built once the first sheet of the key is up.
    QList<bool> built;
};

// Opens a sheet (keyed or not) of the case's pages; `look` runs once it is up.
void OpenCase(const MeasureCase& c, bool keyed, const std::function<void(PropertySheet&)>& look) {
    PropertySheet sheet("Zentrale");
    InTestProgram(sheet);
    if (keyed) sheet.SetSizeKey(c.key);
    for (const auto& [size, likely] : c.pages) {
        sheet.AddPage(likely ? new LikelyLargePage(size) : new SizedPage(size));
    }
    Soon([&] {
        look(sheet);
        sheet.Control<QAbstractButton>(IDCANCEL)->click();
    });
    sheet.DoModal();
}

}  // namespace

// The first sheet of a key measures its first page and those likely largest; where these fill the
// screen both ways the others are built only as they are shown, otherwise every page is measured.
// Either way it takes the size a sheet that builds every page takes, and a wrong guess costs only
// time.
TEST(PropertySheet, PagesThatFillTheScreenDecideTheFirstSizeAlone) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSize beyond = screen + QSize(300, 300);
    const MeasureCase cases[] = {
        {"fills-the-screen",
         {{{200, 100}, false}, {beyond, true}, {{460, 80}, false}},
         {true, true, false}},
        {"guess-too-small",
         {{{200, 100}, false}, {{300, 200}, true}, {{600, 500}, false}},
         {true, true, true}},
        {"wide-but-not-tall",
         {{{200, 100}, false}, {{screen.width() + 300, 100}, true}, {{300, 500}, false}},
         {true, true, true}},
        {"no-guess", {{{200, 100}, false}, {{600, 500}, false}}, {true, true}},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.key);
        QSize everyPageBuilt;
        OpenCase(c, false, [&](PropertySheet& sheet) { everyPageBuilt = sheet.size(); });
        OpenCase(c, true, [&](PropertySheet& sheet) {
            for (int i = 0; i < sheet.PageCount(); ++i) EXPECT_EQ(Built(sheet, i), c.built[i]) << i;
            EXPECT_EQ(sheet.size(), everyPageBuilt);
            // A page left unbuilt is built as it is shown, in a sheet that keeps its size.
            const int last = sheet.PageCount() - 1;
            sheet.SetActivePage(last);
            EXPECT_TRUE(Built(sheet, last));
            EXPECT_TRUE(RunLoopUntil([&] {
                return sheet.ActivePage()->height() >= c.pages[last].first.height() ||
                       sheet.height() == RoomForDialog(sheet).height();
            }));
            EXPECT_EQ(sheet.size(), everyPageBuilt);
        });
    }
}

namespace {

// A page whose look depends on when it was measured: a combo box sized by its entries when first
// asked (more come as the page is filled) and a wide field hidden until the user asks for it, both
// inside a group of their own.
class LateFilledPage : public PropertyPage {
public:
    LateFilledPage() : PropertyPage(0, "Gefüllt") {}

protected:
    void CreateControls() override {
        auto* layout = new QVBoxLayout(this);
        auto* group = new QGroupBox("Gruppe", this);
        auto* grid = new QGridLayout(group);
        combo_ = new QComboBox(group);
        combo_->addItems({"Aus", "Ein"});
        grid->addWidget(combo_, 0, 0);
        auto* wide = new QLineEdit(group);
        wide->setMinimumWidth(640);
        wide->hide();
        grid->addWidget(wide, 1, 0);
        layout->addWidget(group);
        layout->addStretch(1);
    }
    bool OnInitDialog() override {
        combo_->addItem("Ein Eintrag, der erst beim Füllen dazukommt");
        return PropertyPage::OnInitDialog();
    }

private:
    QComboBox* combo_ = nullptr;
};

// Opens a sheet (keyed or not) of a small first page, a page beyond the screen that says it is
// likely largest, and the late-filled page; returns the picture of the late-filled page shown.
QImage LateFilledPagePicture(const char* key) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    PropertySheet sheet("Zentrale");
    InTestProgram(sheet);
    if (key) sheet.SetSizeKey(key);
    sheet.AddPage(new SizedPage({200, 100}));
    sheet.AddPage(new LikelyLargePage(screen + QSize(300, 300)));
    sheet.AddPage(new LateFilledPage);
    QImage picture;
    Soon([&] {
        sheet.SetActivePage(2);
        RunLoopUntil([&] { return sheet.ActivePage()->isVisible(); });
        picture = sheet.grab().toImage();
        sheet.Control<QAbstractButton>(IDCANCEL)->click();
    });
    sheet.DoModal();
    return picture;
}

}  // namespace

// A page the first sheet of a key leaves unbuilt, because others fill the screen, looks as it does
// in a sheet that measured every page.
TEST(PropertySheet, APageLeftUnmeasuredDrawsAsAMeasuredOne) {
    const QImage everyPageMeasured = LateFilledPagePicture(nullptr);
    ASSERT_FALSE(everyPageMeasured.isNull());
    EXPECT_TRUE(LateFilledPagePicture("late-filled") == everyPageMeasured);
}
