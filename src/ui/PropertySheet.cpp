#include "ui/PropertySheet.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/UndoHistory.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "ui/LengthSizedCombo.h"
#include "ui/ScreenRoom.h"
#include "ui/UiStrings.h"
#include "ui/UserTouch.h"

// --- PropertyPage -------------------------------------------------------------------------------

PropertyPage::PropertyPage(int resourceId, const QString& caption)
    : WindowBase(this), caption_(caption) {
    if (resourceId != 0) SetControlId(this, resourceId);
}

PropertyPage::~PropertyPage() = default;

void PropertyPage::SetCaption(const QString& caption) {
    caption_ = caption;
}

void PropertyPage::SetModified(bool modified) {
    modified_ = modified;
    if (sheet_) sheet_->RefreshApplyButton();
}

void PropertyPage::BuildControls() {
    if (built_) return;
    built_ = true;
    CreateControls();
}

void PropertyPage::Create() {
    if (created_) return;
    created_ = true;
    if (measureWhenBuilt_) BuildAsMeasured();
    BuildControls();
    OnInitDialog();
    RegisterOpeningStates(this);
    MeasureCombosAgain();
}

// A page the first sheet of its key did not need to measure is built as the measure of every
// page builds it, so that it looks the same whichever sheet of the key shows it first: out of
// sight, and measured with all its controls shown before it is filled (a combo box keeps the size
// it first worked out, a layout what it first measured).
void PropertyPage::BuildAsMeasured() {
    measureWhenBuilt_ = false;
    if (built_) return;
    const bool shown = isVisible();
    if (shown) hide();
    BuildControls();
    Dialog::HintWithHiddenControlsShown(*this);
    if (shown) show();
}

// A combo box sized by its contents on first show keeps the size it first worked out; the sheet
// asked for it while measuring its pages, before OnInitDialog filled the box. One that adjusts to
// its contents all along needs nothing, nor does one sized by a minimum length alone (by its
// policy or as a LengthSizedCombo). Changing the policy builds the box's list, so it is done only
// where the size may be wrong.
void PropertyPage::MeasureCombosAgain() {
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        if (dynamic_cast<const LengthSizedCombo*>(combo)) continue;
        const QComboBox::SizeAdjustPolicy policy = combo->sizeAdjustPolicy();
        if (policy != QComboBox::AdjustToContentsOnFirstShow) continue;
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setSizeAdjustPolicy(policy);
    }
}

// A page larger than the room the sheet has scrolls rather than squeezing its controls.
QSize PropertyPage::minimumSizeHint() const {
    return sizeHint();
}

bool PropertyPage::OnInitDialog() {
    UpdateData(false);
    return true;
}

// The first activation follows OnInitDialog, which has filled the controls; a later one shows the
// members again, which the page's last OnKillActive stored. What the user changed before leaving
// the page stays changed: showing it again is no fill from the stored values.
bool PropertyPage::OnSetActive() {
    if (shownBefore_) {
        std::vector<QWidget*> touched;
        for (QWidget* control : findChildren<QWidget*>()) {
            if (UserTouched(control)) touched.push_back(control);
        }
        UpdateData(false);
        for (QWidget* control : touched) MarkTouched(control);
    }
    shownBefore_ = true;
    return true;
}

bool PropertyPage::OnKillActive() {
    return UpdateData(true);
}

bool PropertyPage::OnApply() {
    OnOK();
    return true;
}

// --- PropertySheet ------------------------------------------------------------------------------

namespace {

// A page's place in the sheet: it scrolls when the sheet is smaller than the page. Its size hint
// is the whole page's (a scroll area's own is capped), so that the tabs' hint, which is that of
// their largest page, tells the sheet the size it wants.
class PageScroller : public QScrollArea {
public:
    explicit PageScroller(PropertyPage* page) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(page);
        // The tab's pane shows through, as it does around a page without scrolling.
        viewport()->setAutoFillBackground(false);
        page->setAutoFillBackground(false);
    }
    QSize sizeHint() const override {
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    }
};

}  // namespace

PropertySheet::PropertySheet(const QString& title, QWidget* parent)
    : Dialog(0, parent), tabs_(new QTabWidget(this)) {
    setWindowTitle(title);
    tabs_->setUsesScrollButtons(true);
    connect(tabs_, &QTabWidget::currentChanged, this, &PropertySheet::OnTabChanged);

    auto* ok = CommandButton(new QPushButton(QStr(LoadString(kStrButtonOk)), this), IDOK);
    ok->setDefault(true);
    auto* cancel =
        CommandButton(new QPushButton(QStr(LoadString(kStrButtonCancel)), this), IDCANCEL);
    applyButton_ =
        CommandButton(new QPushButton(QStr(LoadString(kStrButtonApply)), this), kIdApply);
    applyButton_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(applyButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);
}

PropertySheet::~PropertySheet() = default;

ProgramServices& PropertyPage::Program() const {
    return sheet_ ? sheet_->Program() : WindowBase::Program();
}

void PropertySheet::AddPage(PropertyPage* page) {
    page->sheet_ = this;
    pages_.push_back(page);
    const QSignalBlocker blocker(tabs_);
    tabs_->addTab(new PageScroller(page), page->Caption());
}

PropertyPage* PropertySheet::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

bool PropertySheet::SetActivePage(int index) {
    if (active_ < 0) {
        startPage_ = index;
        return true;
    }
    return ActivatePage(index);
}

bool PropertySheet::ActivatePage(int index) {
    PropertyPage* page = Page(index);
    auto showActiveTab = [this] {
        const QSignalBlocker blocker(tabs_);
        tabs_->setCurrentIndex(active_);
    };
    if (!page || index == active_) {
        showActiveTab();
        return page != nullptr;
    }
    if (PropertyPage* current = ActivePage(); current && !current->OnKillActive()) {
        showActiveTab();
        return false;
    }
    const int previous = active_;
    const bool firstShown = !page->IsCreated();
    page->Create();
    active_ = index;
    showActiveTab();
    if (firstShown) GrowForPage(*page);
    if (!page->OnSetActive()) {
        active_ = previous;
        showActiveTab();
        if (PropertyPage* back = ActivePage()) back->OnSetActive();
        return false;
    }
    return true;
}

// The sheet measured its pages before their OnInitDialog filled them; a page filled with longer
// texts may want more room. The sheet grows for it as far as the screen allows, stays on the
// screen, and keeps the larger size from then on.
void PropertySheet::GrowForPage(const PropertyPage& page) {
    if (!testAttribute(Qt::WA_Resized)) return;  // not sized yet: the sizing measures the page
    const QWidget* scroller = page.parentWidget() ? page.parentWidget()->parentWidget() : nullptr;
    if (!scroller) return;
    const QSize room = RoomForDialog(*this);
    const QSize missing = page.sizeHint().expandedTo(page.minimumSizeHint()) - scroller->size();
    // A page that scrolls one way loses the scroll bar's width the other way.
    const QSize needed = WithScrollBarRoom(
        size() + missing, room,
        scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller));
    const QSize wanted = needed.boundedTo(room).expandedTo(size());
    if (wanted == size()) return;
    resize(wanted);
    KeepOnScreen();
}

// Moves the window back onto the screen's available area where a larger size pushed it over an
// edge (its frame counted as far as it is known).
void PropertySheet::KeepOnScreen() {
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.setSize(frame.size().expandedTo(size()));
    const QPoint inside(
        std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
        std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    if (inside != frame.topLeft()) move(pos() + (inside - frame.topLeft()));
}

// The tabs take the room to show all their captions where the screen allows: the tab widget's own
// hint allows its bar little, and scroll arrows would cut the last caption.
QSize PropertySheet::sizeHint() const {
    QSize hint = Dialog::sizeHint();
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int tabsWidth =
        tabs_->tabBar()->sizeHint().width() + margins.left() + margins.right() + 2 * frameWidth;
    hint.setWidth(std::max(hint.width(), tabsWidth));
    return hint;
}

void PropertySheet::OnTabChanged(int index) {
    ActivatePage(index);
}

void PropertySheet::RefreshApplyButton() {
    bool any = false;
    for (const PropertyPage* page : pages_) any = any || page->IsModified();
    applyButton_->setEnabled(any);
}

void PropertySheet::BuildEveryPage() {
    for (PropertyPage* page : pages_) page->BuildControls();
}

// The pages the sheet's size is measured on (all, or those likely largest): one of every set of
// pages that build alike stands for the others, which are built when first shown.
void PropertySheet::BuildPagesToMeasure(bool likelyLargestOnly) {
    std::vector<const PropertyPage*> built;
    for (PropertyPage* page : pages_) {
        const bool twin = std::any_of(built.begin(), built.end(), [page](const PropertyPage* b) {
            return page->BuildsLike(*b);
        });
        if (twin) continue;
        if (page->built_) {
            built.push_back(page);
            continue;
        }
        if (likelyLargestOnly && !page->LikelyLargest()) continue;
        page->BuildControls();
        built.push_back(page);
    }
}

// The layouts keep the sizes they measured: pages built since then (hidden, so their layouts
// were not told) count only once those are forgotten.
void PropertySheet::ForgetMeasures() {
    for (PropertyPage* page : pages_) {
        if (QWidget* viewport = page->parentWidget()) {
            if (QWidget* scroller = viewport->parentWidget()) scroller->updateGeometry();
        }
    }
    tabs_->updateGeometry();
    if (layout()) layout()->invalidate();
}

// The pages a measure of every page would have built but which the first sheet of the key left
// for when they are shown (see BuildPagesToMeasure).
void PropertySheet::MarkPagesLeftUnmeasured() {
    std::vector<const PropertyPage*> measured;
    for (PropertyPage* page : pages_) {
        const bool twin =
            std::any_of(measured.begin(), measured.end(),
                        [page](const PropertyPage* b) { return page->BuildsLike(*b); });
        if (twin) continue;
        measured.push_back(page);
        if (!page->built_) page->measureWhenBuilt_ = true;
    }
}

namespace {

// The sizes sheets of a key took when they first measured their pages, by key and room.
std::map<std::string, QSize>& MeasuredSheets() {
    // A cache of measurements: the same pages in the same room measure the same.
    static std::map<std::string, QSize> sizes;
    return sizes;
}

}  // namespace

// The sheet's key with the page it opens at and the room the screen gives it.
std::string PropertySheet::MeasureKey() const {
    const QSize room = RoomForDialog(*this);
    return sizeKey_ + '|' + std::to_string(startPage_) + '|' + std::to_string(room.width()) + 'x' +
           std::to_string(room.height());
}

// Measured before: the size then, grown where what is built now (the first page, filled) asks
// for more; a page shown later grows the sheet as any page does. Not measured yet: the pages are
// measured, and the size is kept for the next sheet of the key. The sheet's size only grows with
// every page built and stops at the screen's room: where the pages built so far fill it both ways,
// the others cannot change it and are built when shown; otherwise every page is built and
// measured. A sheet without a key, or one its owner sized, is sized as any dialog is.
void PropertySheet::TakeFirstSize() {
    if (sizeKey_.empty() || testAttribute(Qt::WA_Resized)) return;
    const std::string key = MeasureKey();
    QSize wanted = LargestStateHint();
    const QSize room = RoomForDialog(*this);
    if (measuring_ && !(wanted.width() >= room.width() && wanted.height() >= room.height())) {
        BuildPagesToMeasure(false);
        ForgetMeasures();
        wanted = LargestStateHint();
    }
    if (measuring_) MarkPagesLeftUnmeasured();
    TakeSize(wanted);
    if (!testAttribute(Qt::WA_Resized)) return;
    auto [known, added] = MeasuredSheets().try_emplace(key, size());
    if (!added) resize(size().expandedTo(known->second).boundedTo(RoomForDialog(*this)));
}

bool PropertySheet::OnInitDialog() {
    active_ = -1;
    measuring_ = sizeKey_.empty() || !MeasuredSheets().contains(MeasureKey());
    // A sheet of a key measures the pages likely largest first, the rest only where needed.
    if (measuring_) BuildPagesToMeasure(!sizeKey_.empty());
    const int start = startPage_ >= 0 && startPage_ < PageCount() ? startPage_ : 0;
    if (PageCount() > 0) ActivatePage(start);
    TakeFirstSize();
    return true;
}

bool PropertySheet::ApplyAllPages() {
    snapshotRequested_ = false;
    bool applied = true;
    bool anyWritten = false;
    for (PropertyPage* page : pages_) {
        if (!page->IsCreated()) continue;
        if (!page->OnApply()) {
            applied = false;
            break;
        }
        anyWritten = true;
    }
    // The pages before a refusing one have written already; what they asked to follow runs, and
    // their marks and copy are taken all the same.
    for (auto& action : std::exchange(afterApply_, {})) action();
    if (anyWritten && appliedHandler_) appliedHandler_();
    if (snapshotRequested_) PushUndoSnapshot(Program(), false);
    snapshotRequested_ = false;
    if (!applied) return false;
    // What the pages show is stored now: a control brought back to how the sheet opened changes
    // the stored value again, as the user sees it.
    for (PropertyPage* page : pages_) {
        if (page->IsCreated()) StartOverFromShown(page);
        page->modified_ = false;
    }
    RefreshApplyButton();
    return true;
}

bool PropertySheet::Apply() {
    if (PropertyPage* current = ActivePage(); current && !current->OnKillActive()) return false;
    return ApplyAllPages();
}

void PropertySheet::OnOK() {
    if (Apply()) EndDialog(IDOK);
}

void PropertySheet::OnCancel() {
    for (PropertyPage* page : pages_) {
        if (page->IsCreated()) page->OnCancel();
    }
    EndDialog(IDCANCEL);
}

bool PropertySheet::OnCommand(int id) {
    if (id == kIdApply) {
        Apply();
        return true;
    }
    return Dialog::OnCommand(id);
}
