// "Logikverknüpfungen": operators and rows by version, the operand vocabulary of restricted and
// comparison rows, the fixed value, the targets' actions, the two notices, and what OK and
// "Abbrechen" leave in the configuration.

#include <algorithm>
#include <cstring>
#include <utility>

#include <QAbstractItemView>
#include <QCheckBox>

#include "RmSheetFixture.h"
#include "rmpages/PropPageRMAusgang.h"
#include "rmpages/PropPageRMLogik.h"
#include "rmpages/RmLogicTexts.h"
#include "support/qt/SweepShares.h"
#include "support/qt/UntouchedSweep.h"
#include "ui/FieldName.h"

namespace logik_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMLogik;
namespace lt = rm_logic_text;

class LogikPage : public RmSheetFixture {
protected:
    // A Divo-Zovavez whose further functions are released, so that the sheet has this page; a
    // digital output 1 and an analog output 2 are connected.
    CComp& Zentrale(int version) {
        CComp& rm = PlaceRoomManager(version);
        rm.roomManager.furtherFunctions = 1;
        Target(rm, 120);
        Target(rm, 121);
        rm.roomManager.outputs[1]->analog = 1;
        return rm;
    }
    void OnPage(CComp& rm, std::function<void(Page&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<Page>(rm, act, button);
    }
    static QComboBox* Combo(Page& p, int r, Page::Part part) {
        return p.Control<QComboBox>(Page::RowId(r, part));
    }
    static QLineEdit* Edit(Page& p, int r, Page::Part part) {
        return p.Control<QLineEdit>(Page::RowId(r, part));
    }
    static bool Shown(Page& p, int r, Page::Part part) {
        return p.Control(Page::RowId(r, part))->isVisibleTo(&p);
    }
    static bool Enabled(Page& p, int r, Page::Part part) {
        return p.Control(Page::RowId(r, part))->isEnabled();
    }
    static void Release(Page& p, int r) {
        p.Control<QCheckBox>(Page::RowId(r, Page::kRelease))->click();
    }
    static CRMLogik& Link(CComp& rm, int r) { return *RMElement(rm.roomManager.logicLinks, r); }
    // Two rows in use: room temperature above a fixed value to a shading, an output and a flag
    // to another output.
    static void FillTwoRows(CComp& rm) {
        Link(rm, 0).inUse = 1;
        Link(rm, 0).logicOperator = CRMLogik::kGreater;
        Link(rm, 0).operand1 = CRMVar(CRMVar::kRoomTemperature, 0, 0);
        Link(rm, 0).operand2 = CRMVar(CRMVar::kFixedValue, 0, 0);
        Link(rm, 0).target = CRMVar(CRMVar::kShading, 1, 32);
        Link(rm, 1).inUse = 1;
        Link(rm, 1).operand1 = CRMVar(CRMVar::kOutput, 0, 1);
        Link(rm, 1).operand2 = CRMVar(CRMVar::kFlag, 2, 0);
        Link(rm, 1).target = CRMVar(CRMVar::kOutput, 1, 40);
    }
};

TEST_F(LogikPage, VersionGatesOperatorsRowsAndAnalogOperands) {
    struct Case {
        int version;
        std::vector<int> operators;
        bool full;
        std::vector<int> operandKinds;  // of a row with its default "UND"
        int flags;
    };
    for (const Case& c : {Case{30, {10, 20}, false, {0, 40, 10, 30}, 5},
                          Case{31, {10, 20}, false, {0, 40, 10, 30, 110}, 10},
                          Case{36, {10, 20}, false, {0, 40, 10, 30, 110}, 10},
                          Case{37, {10, 20, 30, 40, 50}, true, {0, 40, 10, 30, 110}, 10}}) {
        SCOPED_TRACE(c.version);
        CComp& rm = Zentrale(c.version);
        Target(rm, 80);
        RMElement(rm.roomManager.logicLinks, 0)->target.kind = CRMVar::kOutput;
        OnPage(
            rm,
            [&](Page& page, PropertySheet&) {
                EXPECT_EQ(ItemData(Combo(page, 0, Page::kOperator)), c.operators);
                EXPECT_EQ(ItemData(Combo(page, 0, Page::kAKind)), c.operandKinds);
                EXPECT_EQ(Items(Combo(page, 0, Page::kAKind)).first(), "Keine");
                for (int r : {3, 4}) EXPECT_EQ(Shown(page, r, Page::kFrame), c.full) << r;
                EXPECT_TRUE(Shown(page, 2, Page::kFrame));
                for (Page::Part part : {Page::kHysteresis, Page::kMinimumTime, Page::kSeconds}) {
                    EXPECT_EQ(Shown(page, 0, part), c.full) << part;
                }
                EXPECT_EQ(page.Control(RmPage::kShowPage)->isVisibleTo(&page), c.full);
                Choose(Combo(page, 0, Page::kAKind), CRMVar::kFlag);
                EXPECT_EQ(Combo(page, 0, Page::kAObject)->count(), c.flags);
                // A restricted row compares switching states only: the analog output is left
                // out of the operands but offered as a target.
                Choose(Combo(page, 0, Page::kAKind), CRMVar::kOutput);
                EXPECT_EQ(ItemData(Combo(page, 0, Page::kAObject)), std::vector<int>{0});
                EXPECT_EQ(ItemData(Combo(page, 0, Page::kAValue)), (std::vector<int>{0, 1}));
                EXPECT_EQ(ItemData(Combo(page, 0, Page::kTargetKind)), (std::vector<int>{10, 30}));
                EXPECT_EQ(ItemData(Combo(page, 0, Page::kTargetObject)), (std::vector<int>{0, 1}));
            },
            IDCANCEL);
    }
}

TEST_F(LogikPage, TheFirstReleaseStartsAComparisonAndWarnsOncePerRow) {
    CComp& rm = Zentrale(37);
    Target(rm, 80);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_FALSE(Enabled(page, 0, Page::kOperator));
        Release(page, 0);
        EXPECT_EQ(SelectedComboData(Combo(page, 0, Page::kOperator)), CRMLogik::kGreater);
        EXPECT_FALSE(page.IsRestricted(0));
        const std::vector<int> kinds = ItemData(Combo(page, 0, Page::kAKind));
        EXPECT_EQ(kinds.front(), CRMVar::kRoomTemperature);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), CRMVar::kNone), 0);
        EXPECT_TRUE(Enabled(page, 0, Page::kOperator));
        // Comparisons are between values: no states to choose.
        EXPECT_EQ(Combo(page, 0, Page::kAValue)->count(), 0);
        EXPECT_FALSE(Enabled(page, 0, Page::kAValue));

        Choose(Combo(page, 0, Page::kOperator), CRMLogik::kAnd);
        Release(page, 0);
        Release(page, 0);  // released again: no second hint, the operator stays
        EXPECT_EQ(SelectedComboData(Combo(page, 0, Page::kOperator)), CRMLogik::kAnd);
        Release(page, 1);
    });
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{lt::kFirstReleaseHint, lt::kFirstReleaseHint}));
    EXPECT_EQ(Link(rm, 0).inUse, 1);
    EXPECT_EQ(Link(rm, 0).logicOperator, CRMLogik::kAnd);
    EXPECT_EQ(Link(rm, 1).logicOperator, CRMLogik::kGreater);
    EXPECT_EQ(Link(rm, 0).changed, 1);
    EXPECT_EQ(Link(rm, 2).changed, 0);
}

TEST_F(LogikPage, AFixedValueOperandIsTypedAndStored) {
    CComp& rm = Zentrale(37);
    Feed(rm, 24, 10, "Außenfühler");
    Link(rm, 0).inUse = 1;
    Link(rm, 0).logicOperator = CRMLogik::kGreater;
    Link(rm, 0).fixedValue = 3.5F;
    OnPage(rm, [&](Page& page, PropertySheet&) {
        Choose(Combo(page, 0, Page::kAKind), CRMVar::kOutsideTemperature);
        EXPECT_EQ(Combo(page, 0, Page::kAObject)->count(), 0);
        EXPECT_FALSE(Enabled(page, 0, Page::kAObject));
        Choose(Combo(page, 0, Page::kBKind), CRMVar::kFixedValue);
        EXPECT_FALSE(Shown(page, 0, Page::kBObject));
        EXPECT_TRUE(Shown(page, 0, Page::kValueEdit));
        EXPECT_TRUE(Enabled(page, 0, Page::kHysteresis));
        Type(Edit(page, 0, Page::kValueEdit), "-12.5");
        Type(Edit(page, 0, Page::kHysteresis), "0.6");
        Type(Edit(page, 0, Page::kMinimumTime), "90");
    });
    const CRMLogik& link = Link(rm, 0);
    EXPECT_EQ(link.operand1.kind, CRMVar::kOutsideTemperature);
    EXPECT_EQ(link.operand2.kind, CRMVar::kFixedValue);
    EXPECT_FLOAT_EQ(link.fixedValue, -12.5F);
    EXPECT_EQ(link.hysteresis, 6);
    EXPECT_EQ(link.minimumTime, 90);
}

// Every stored hysteresis from 0 to 3276 tenths comes back from an untouched OK as it was, five
// rows per opening, and the links stay unmarked; so does a fixed value with all its digits. Each
// opening is a sheet of its own: the walk runs in shares, each its own test, every n-th opening
// from the share's own on.
constexpr int kHysteresisShares = 8;

class LogikPageHysteresis : public LogikPage, public ::testing::WithParamInterface<int> {};

TEST_P(LogikPageHysteresis, AnUntouchedOkKeepsEveryStoredValue) {
    constexpr std::int32_t kMaxTenths = 3276;
    CComp& rm = Zentrale(37);
    Link(rm, 0).operand2.kind = CRMVar::kFixedValue;
    Link(rm, 0).fixedValue = 1234.567F;
    int walked = 0;
    for (std::int32_t first = 0; first <= kMaxTenths; first += Page::kRows) {
        if (!sweepshares::InShare(walked++, GetParam(), kHysteresisShares)) continue;
        for (int r = 0; r < Page::kRows; ++r) {
            Link(rm, r).hysteresis = std::min(first + r, kMaxTenths);
            Link(rm, r).changed = 0;
        }
        OnPage(rm, [](Page&, PropertySheet&) {});
        for (int r = 0; r < Page::kRows; ++r) {
            ASSERT_EQ(Link(rm, r).hysteresis, std::min(first + r, kMaxTenths)) << r;
            ASSERT_EQ(Link(rm, r).changed, 0) << first + r;
        }
    }
    EXPECT_EQ(Link(rm, 0).fixedValue, 1234.567F);
}

INSTANTIATE_TEST_SUITE_P(Shares, LogikPageHysteresis, ::testing::Range(0, kHysteresisShares));

// A fixed value read in from the device is kept bit for bit by an untouched OK, whatever float
// the memory holds: a signalling NaN, infinities, a negative zero, the smallest float.
TEST_F(LogikPage, AnUntouchedFixedValueKeepsItsBits) {
    for (std::uint32_t bits :
         {0x7F800001u, 0xFFFFFFFFu, 0xFF800000u, 0x80000000u, 0x00000001u, 0x7F7FFFFFu}) {
        SCOPED_TRACE(bits);
        CComp& rm = Zentrale(37);
        Link(rm, 0).inUse = 1;
        Link(rm, 0).operand2.kind = CRMVar::kFixedValue;
        std::memcpy(&Link(rm, 0).fixedValue, &bits, sizeof bits);
        const untouched::Bytes before = untouched::Record(rm);
        ui.calls.clear();
        OnPage(rm, [](Page&, PropertySheet&) {});
        EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{});
    }
}

// What is typed with one decimal is stored as typed; more decimals go to the nearest tenth.
// The hysteresis is kept in tenths: a typed tenth is stored as typed; a finer value is neither
// rounded nor cut but refused with the tenths beside it, and the link keeps its hysteresis.
TEST_F(LogikPage, ATypedHysteresisIsStoredAsTypedOrRefusedWithItsNeighbours) {
    struct Case {
        const char* typed;
        const char* nearest;  // null: taken
        std::int32_t tenths;
    };
    const Case cases[] = {
        {"0.7", nullptr, 7},       {"2.3", nullptr, 23},        {"12,7", nullptr, 127},
        {"409.9", nullptr, 4099},  {"3276", nullptr, 32760},    {"0.04", "0 oder 0,1", 0},
        {"0,05", "0 oder 0,1", 0}, {"1.26", "1,2 oder 1,3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.calls.clear();
        CComp& rm = Zentrale(37);
        Feed(rm, 24, 10, "Außenfühler");
        Link(rm, 0).inUse = 1;
        Link(rm, 0).logicOperator = CRMLogik::kGreater;
        Link(rm, 0).operand2.kind = CRMVar::kFixedValue;
        const std::int32_t before = Link(rm, 0).hysteresis;
        QString name;
        OnPage(rm, [&](Page& page, PropertySheet&) {
            ASSERT_TRUE(Enabled(page, 0, Page::kHysteresis));
            Type(Edit(page, 0, Page::kHysteresis), c.typed);
            name = NamedFieldMessage(Edit(page, 0, Page::kHysteresis), {});
        });
        EXPECT_EQ(stayedOpen, c.nearest != nullptr);
        if (c.nearest) {
            ExpectRefusedAsInexact(name, c.nearest);
            EXPECT_EQ(Link(rm, 0).hysteresis, before);
        } else {
            EXPECT_TRUE(ui.MessageIds().empty());
            EXPECT_EQ(Link(rm, 0).hysteresis, c.tenths);
        }
    }
}

// The fixed value is kept as a float: digits the float holds are stored and shown as typed, more
// digits than it holds keep the page with the floats beside them named and store nothing.
TEST_F(LogikPage, TheFixedValueTakesOnlyDigitsAFloatHolds) {
    struct Case {
        const char* typed;
        const char* nearest;  // null: taken
        float stored;
    };
    const Case cases[] = {{"12345,679", nullptr, 12345.679F},
                          {"-3276", nullptr, -3276.0F},
                          {"0,1", nullptr, 0.1F},
                          {"12345,6787109375", nullptr, 12345.6787109375F},
                          {"12345,6789", "12345,679 oder 12345,68", 3.5F},
                          {"999999,99", "999999,94 oder 1000000", 3.5F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.calls.clear();
        CComp& rm = Zentrale(37);
        Link(rm, 0).inUse = 1;
        Link(rm, 0).logicOperator = CRMLogik::kGreater;
        Link(rm, 0).operand2.kind = CRMVar::kFixedValue;
        Link(rm, 0).fixedValue = 3.5F;
        QString name;
        OnPage(rm, [&](Page& page, PropertySheet&) {
            ASSERT_TRUE(Shown(page, 0, Page::kValueEdit));
            Type(Edit(page, 0, Page::kValueEdit), c.typed);
            name = NamedFieldMessage(Edit(page, 0, Page::kValueEdit), {});
        });
        EXPECT_EQ(stayedOpen, c.nearest != nullptr);
        if (c.nearest) ExpectRefusedAsInexact(name, c.nearest);
        else EXPECT_TRUE(ui.MessageIds().empty());
        EXPECT_EQ(Link(rm, 0).fixedValue, c.stored);
    }
}

TEST_F(LogikPage, TargetsOfferTheirActions) {
    CComp& rm = Zentrale(37);
    Target(rm, 51);
    Link(rm, 2).inUse = 1;
    OnPage(rm, [&](Page& page, PropertySheet&) {
        QComboBox* kinds = Combo(page, 2, Page::kTargetKind);
        EXPECT_EQ(ItemData(kinds), (std::vector<int>{10, 50, 30}));
        Choose(kinds, CRMVar::kShading);
        EXPECT_EQ(ItemData(Combo(page, 2, Page::kTargetObject)), std::vector<int>{1});
        EXPECT_EQ(Items(Combo(page, 2, Page::kAction)),
                  (QStringList{"Stop", "Öffnen", "Schließen"}));
        EXPECT_EQ(ItemData(Combo(page, 2, Page::kAction)), (std::vector<int>{0, 16, 32}));
        Choose(kinds, CRMVar::kOutput);
        Choose(Combo(page, 2, Page::kTargetObject), 1);
        QComboBox* actions = Combo(page, 2, Page::kAction);
        ASSERT_EQ(actions->count(), 101);
        EXPECT_EQ(actions->itemText(100), "100 %");
        Choose(actions, 55);
    });
    EXPECT_EQ(Link(rm, 2).target.kind, CRMVar::kOutput);
    EXPECT_EQ(Link(rm, 2).target.index, 1);
    EXPECT_EQ(Link(rm, 2).target.sub, 55);
}

TEST_F(LogikPage, OperandVocabularyOfRestrictedAndComparisonRows) {
    CComp& rm = Zentrale(37);
    Feed(rm, 19, 100, "Kontakt");
    Feed(rm, 24, 101, "Helligkeit");
    Target(rm, 194 + 6);  // the tariff of energy input 2
    CRoomManager& m = rm.roomManager;
    m.inputs[0]->SetOnText("offen");
    m.inputs[0]->SetOffText("zu");
    m.inputs[1]->analog = 1;
    m.energyInputs[1]->SetName("Strom");
    Link(rm, 0).inUse = 1;
    Link(rm, 0).logicOperator = CRMLogik::kOr;
    Link(rm, 0).operand1 = CRMVar(CRMVar::kInput, 0, 1);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_TRUE(page.IsRestricted(0));
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kAKind)),
                  (std::vector<int>{0, 20, 40, 10, 30, 110, 100}));
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kAObject)), std::vector<int>{0});
        EXPECT_EQ(Items(Combo(page, 0, Page::kAValue)), (QStringList{"zu", "offen"}));
        EXPECT_EQ(SelectedComboData(Combo(page, 0, Page::kAValue)), 1);
        Choose(Combo(page, 0, Page::kBKind), CRMVar::kEnergyInput);
        EXPECT_EQ(Items(Combo(page, 0, Page::kBObject)), QStringList{"Strom"});
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kBObject)), std::vector<int>{1});
        EXPECT_EQ(Items(Combo(page, 0, Page::kBValue)),
                  (QStringList{"Tarif 1", "Tarif 2", "Tarif 3", "Tarif 4"}));
        Choose(Combo(page, 0, Page::kBValue), 3);

        // As a comparison the row offers analog objects and the fixed value, kept kinds stay.
        Choose(Combo(page, 0, Page::kOperator), CRMLogik::kEqual);
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kBKind)),
                  (std::vector<int>{130, 20, 40, 10, 30, 110, 100, 120}));
        EXPECT_EQ(SelectedComboData(Combo(page, 0, Page::kBKind)), CRMVar::kEnergyInput);
        EXPECT_EQ(SelectedComboData(Combo(page, 0, Page::kAKind)), CRMVar::kInput);
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kAObject)), (std::vector<int>{0, 1}));
        EXPECT_EQ(Combo(page, 0, Page::kBValue)->count(), 0);
        Choose(Combo(page, 0, Page::kAObject), 1);
        EXPECT_FALSE(Enabled(page, 0, Page::kHysteresis));  // the tariff is no analog value
    });
    const CRMLogik& link = Link(rm, 0);
    EXPECT_EQ(link.logicOperator, CRMLogik::kEqual);
    EXPECT_EQ(link.operand1.kind, CRMVar::kInput);
    EXPECT_EQ(link.operand1.index, 1);
    // Value combos without entries keep the stored states.
    EXPECT_EQ(link.operand1.sub, 1);
    EXPECT_EQ(link.operand2.kind, CRMVar::kEnergyInput);
    EXPECT_EQ(link.operand2.sub, 0);
}

TEST_F(LogikPage, ATimeSwitchWithoutItsPageIsNotedOnceAndMarkedChanged) {
    CComp& rm = Zentrale(37);
    rm.roomManager.timeSwitches[2]->SetName("Abends");
    OnPage(rm, [&](Page& page, PropertySheet&) {
        Release(page, 0);
        Choose(Combo(page, 0, Page::kAKind), CRMVar::kTimeSwitch);
        EXPECT_EQ(Items(Combo(page, 0, Page::kAObject)).last(), "Abends");
        Choose(Combo(page, 0, Page::kAObject), 2);
        Choose(Combo(page, 1, Page::kBKind), CRMVar::kTimeSwitch);
    });
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{lt::kFirstReleaseHint, lt::kTimeSwitchNotice}));
    EXPECT_EQ(rm.roomManager.timeSwitches[2]->changed, 1);
    // Row 2's operand B marks the first time switch as well, but a load would write its bytes
    // alike: the OK gives its word back.
    EXPECT_EQ(rm.roomManager.timeSwitches[0]->changed, 0);
    EXPECT_EQ(rm.roomManager.timeSwitches[1]->changed, 0);
    // Now that a released link uses it, the time switch has its page.
    OpenSheet(rm, [](PropertySheet&) {});
    EXPECT_TRUE(captions.contains("Schaltuhren"));

    // With the time-switch page in the sheet nothing needs saying.
    CComp& other = Zentrale(37);
    Target(other, 40);
    ui.calls.clear();
    OnPage(other, [&](Page& page, PropertySheet&) {
        Choose(Combo(page, 0, Page::kAKind), CRMVar::kTimeSwitch);
    });
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(LogikPage, WhatAVersionDoesNotOfferIsKept) {
    CComp& rm = Zentrale(36);
    CRMLogik& link = Link(rm, 0);
    link.inUse = 1;
    link.logicOperator = CRMLogik::kGreater;
    link.operand1 = CRMVar(CRMVar::kOutput, 1, 0);  // analog: not offered below 37
    Link(rm, 3).name = "Vier";
    Link(rm, 3).logicOperator = CRMLogik::kLess;
    Link(rm, 3).operand2 = CRMVar(CRMVar::kFixedValue, 0, 0);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_EQ(Combo(page, 0, Page::kOperator)->currentIndex(), -1);
        Type(Edit(page, 0, Page::kName), "Licht");
    });
    EXPECT_EQ(link.name, "Licht");
    EXPECT_EQ(link.logicOperator, CRMLogik::kGreater);
    // The shown kind is what the page offers in place of the analog output; the row's hidden
    // link 4 is left as it was.
    EXPECT_EQ(Link(rm, 3).name, "Vier");
    EXPECT_EQ(Link(rm, 3).logicOperator, CRMLogik::kLess);
    EXPECT_EQ(Link(rm, 3).operand2.kind, CRMVar::kFixedValue);
}

TEST_F(LogikPage, CancelLeavesTheLinksAndTheirChangedWords) {
    CComp& rm = Zentrale(37);
    OnPage(
        rm,
        [&](Page& page, PropertySheet&) {
            Release(page, 1);
            Choose(Combo(page, 1, Page::kAKind), CRMVar::kFlag);
            Type(Edit(page, 1, Page::kName), "Neu");
        },
        IDCANCEL);
    EXPECT_EQ(Link(rm, 1).inUse, 0);
    EXPECT_EQ(Link(rm, 1).logicOperator, CRMLogik::kAnd);
    EXPECT_EQ(Link(rm, 1).operand1.kind, CRMVar::kNone);
    EXPECT_EQ(Link(rm, 1).name, CRMLogik::DefaultName(1));
    EXPECT_EQ(Link(rm, 1).changed, 0);  // set at the click, given back by the Cancel
}

TEST_F(LogikPage, NamesAppliedOnOtherPagesAppear) {
    CComp& rm = Zentrale(37);
    Link(rm, 0).operand1 = CRMVar(CRMVar::kOutput, 0, 1);
    OpenSheet(rm, [&](PropertySheet& sheet) {
        Page* page = ShowPage<Page>(sheet, Page::kResource);
        auto* outputs = ShowPage(sheet, CPropPageRMAusgang::kResource);
        Type(outputs->Control<QLineEdit>(CPropPageRMAusgang::kRows[0].name), "Flur");
        Button(sheet, kIdApply);
        ShowPage(sheet, Page::kResource);
        EXPECT_EQ(Items(Combo(*page, 0, Page::kAObject)), QStringList{"Flur"});
        EXPECT_EQ(SelectedComboData(Combo(*page, 0, Page::kAObject)), 0);
    });
}

TEST_F(LogikPage, OutOfRangeValuesKeepThePageOpen) {
    CComp& rm = Zentrale(37);
    Link(rm, 0).inUse = 1;
    OpenSheet(rm, [&](PropertySheet& sheet) {
        Page* page = ShowPage<Page>(sheet, Page::kResource);
        Type(Edit(*page, 0, Page::kMinimumTime), "65536");
        Button(sheet, IDOK);
        EXPECT_TRUE(sheet.isVisible());
    });
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{48103});
    EXPECT_EQ(ui.calls.back().text,
              "Mindestzeit, Zeile 1:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 65535 ein.");
    EXPECT_EQ(Link(rm, 0).minimumTime, 0);
}

TEST_F(LogikPage, Draws) {
    CComp& rm = Zentrale(37);
    Target(rm, 80);
    Target(rm, 51);
    FillTwoRows(rm);
    Link(rm, 0).fixedValue = 21.5F;
    OnPage(
        rm, [&](Page&, PropertySheet& sheet) { ExpectPageDrawn(sheet, "sheet269.png"); }, IDCANCEL);
}

// Every list of a filled row opens at least as wide as its box and shows its entries whole;
// with ZK_SNAPSHOT_DIR set the screen with each open list is saved to be looked at.
TEST_F(LogikPage, EveryListOfAFilledRowOpensWithItsEntriesWhole) {
    CComp& rm = Zentrale(37);
    Target(rm, 80);
    Target(rm, 51);
    Feed(rm, 19, 100, "Fensterkontakt Wohnzi");
    Feed(rm, 62, 208, "Zählerschnittstelle K", 17);
    FillTwoRows(rm);
    OnPage(
        rm,
        [&](Page& page, PropertySheet& sheet) {
            const QString folder = qEnvironmentVariable("ZK_SNAPSHOT_DIR");
            for (int r : {0, 1}) {
                for (Page::Part part :
                     {Page::kAKind, Page::kAObject, Page::kAValue, Page::kOperator, Page::kBKind,
                      Page::kBObject, Page::kBValue, Page::kTargetKind, Page::kTargetObject,
                      Page::kAction}) {
                    QComboBox* combo = Combo(page, r, part);
                    if (!combo || !combo->isVisibleTo(&page) || combo->count() == 0) continue;
                    SCOPED_TRACE(testing::Message() << "row " << r << " part " << part);
                    combo->showPopup();
                    QWidget* list = combo->view()->window();
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
                    EXPECT_GE(list->width(), combo->width());
                    int widest = 0;
                    for (int i = 0; i < combo->count(); ++i) {
                        widest = std::max(widest, combo->view()->fontMetrics().horizontalAdvance(
                                                      combo->itemText(i)));
                    }
                    EXPECT_GE(combo->view()->viewport()->width(), widest)
                        << combo->currentText().toStdString();
                    if (!folder.isEmpty()) {
                        sheet.screen()->grabWindow(0).save(
                            QString("%1/logic-list-%2-%3.png").arg(folder).arg(r).arg(part));
                    }
                    combo->hidePopup();
                }
            }
        },
        IDCANCEL);
}

// Links read in with codes the lists lack (an operator, an output no longer connected, a flag
// beyond the tenth, a state) are shown by their numbers; an untouched OK keeps every byte and
// marks no time switch an operand names.
TEST_F(LogikPage, CodesTheListsLackAreShownAsNumbersAndKept) {
    CComp& rm = Zentrale(37);
    CRMLogik& first = Link(rm, 0);
    first.inUse = 1;
    first.logicOperator = 99;
    first.operand1 = CRMVar(CRMVar::kOutput, 6, 0);
    first.target = CRMVar(CRMVar::kFlag, 12, 1);
    CRMLogik& second = Link(rm, 1);
    second.inUse = 1;
    second.logicOperator = CRMLogik::kOr;
    second.operand1 = CRMVar(CRMVar::kTimeSwitch, 1, 1);
    second.operand2 = CRMVar(CRMVar::kFlag, 0, 7);
    VersionIntoText(rm);
    const untouched::Bytes before = untouched::Record(rm);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        const std::pair<QComboBox*, const char*> shown[] = {
            {Combo(page, 0, Page::kOperator), "99"},
            {Combo(page, 0, Page::kAObject), "6"},
            {Combo(page, 0, Page::kTargetObject), "12"},
            {Combo(page, 1, Page::kBValue), "7"},
        };
        for (const auto& [combo, number] : shown) {
            EXPECT_EQ(combo->currentIndex(), -1) << number;
            EXPECT_EQ(combo->placeholderText(), number);
        }
    });
    EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
    EXPECT_EQ(rm.roomManager.timeSwitches[1]->changed, 0);
}

// One action chosen for a link's target: only that action and the link's changed word are new;
// the operands' codes no list holds stay, and the time switch an operand names is not marked.
TEST_F(LogikPage, OneChosenActionIsTheOnlyChange) {
    CComp& rm = Zentrale(37);
    CRMLogik& link = Link(rm, 1);
    link.inUse = 1;
    link.logicOperator = CRMLogik::kOr;
    link.operand1 = CRMVar(CRMVar::kTimeSwitch, 1, 1);
    link.operand2 = CRMVar(CRMVar::kFlag, 0, 7);
    link.target = CRMVar(CRMVar::kOutput, 0, 1);
    VersionIntoText(rm);
    const untouched::Bytes before = untouched::Record(rm);
    OnPage(rm, [&](Page& page, PropertySheet&) { Choose(Combo(page, 1, Page::kAction), 0); });
    EXPECT_EQ(link.target.sub, 0);
    EXPECT_EQ(link.changed, 1);
    link.target.sub = 1;
    link.changed = 0;
    EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
}

}  // namespace

}  // namespace logik_page_test
