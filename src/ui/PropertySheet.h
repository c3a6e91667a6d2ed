#pragma once
// Property sheets: a modal dialog of tabbed pages with "OK", "Abbrechen" and "Übernehmen".
//
// Pages are added before the sheet runs. When the sheet opens, every page builds its controls (one
// of pages that build alike stands for the others) and the sheet takes one size large enough for
// its largest page and its row of tabs (within the screen; a page that needs more scrolls) and
// keeps it while the user goes from page to page; a page that needs more once its OnInitDialog
// filled it makes the sheet grow, within the screen.
// A sheet given a size key measures its pages only the first time a sheet of that key opens on a
// screen of its room: later ones start at that size (or larger, where their first page asks for
// more) and build a page's controls when it is first shown. The first one measures its first page
// and the pages likely to be largest; only where these leave room on the screen does it build and
// measure the others (the sheet never grows past the screen, so pages that already fill it decide).
// A page it leaves so is built when first shown as the measure would have built it (out of sight,
// measured with its hidden controls shown, then filled), so that a tab shows it as a sheet that
// measured every page does.
// A page runs OnInitDialog only when it is first shown ("created"), so a page the user never
// opens writes nothing. Leaving a page asks its OnKillActive (the base validates with
// UpdateData(true)); false keeps the page. A page shown again refreshes its controls from its
// members (OnSetActive).
// SetModified(true) lights the apply button. OK and apply first ask the current page's
// OnKillActive, then call OnApply (the base calls OnOK) on every created page; OK then ends the
// sheet with IDOK. Cancel calls OnCancel on every created page and ends with IDCANCEL.
// What a page asks to run after all pages applied runs then, in the order asked.
// Pages that edit the project ask for an undo copy while they apply; the sheet takes one copy
// after the pages applied, so that one undo step takes back the whole OK or apply.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

#include "ui/Dialog.h"

class PropertySheet;
class QPushButton;
class QTabWidget;

class PropertyPage : public QWidget, public WindowBase {
    Q_OBJECT
public:
    // `resourceId` numbers the page; `caption` is its tab's text.
    PropertyPage(int resourceId, const QString& caption);
    ~PropertyPage() override;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // Whether the page's controls exist (it has been shown during this run of its sheet).
    bool IsCreated() const { return created_; }
    bool IsModified() const { return modified_; }
    // Marks the page changed (lights the sheet's apply button) or unchanged.
    void SetModified(bool modified = true);
    PropertySheet* Sheet() const { return sheet_; }
    // Its sheet's program once it is added to one.
    ProgramServices& Program() const override;

    QSize minimumSizeHint() const override;
    // Whether the page builds the same controls as `other`, a page of the same sheet, so that it
    // measures as that one does before either is filled.
    virtual bool BuildsLike(const PropertyPage& /*other*/) const { return false; }
    // Whether the page is likely to be among the largest of its sheet: such pages are measured
    // first, and where they already fill the screen the others are built only when shown. A
    // guess that is wrong costs time, never size.
    virtual bool LikelyLargest() const { return false; }

    // The page interface the sheet calls.
    virtual bool OnSetActive();
    virtual bool OnKillActive();
    virtual bool OnApply();
    virtual void OnOK() {}
    virtual void OnCancel() {}

protected:
    // Builds the page's controls; runs once, when the sheet opens or, in a sheet of a size key
    // measured before, when the page is first shown (before OnInitDialog).
    virtual void CreateControls() {}
    virtual bool OnInitDialog();

private:
    friend class PropertySheet;
    void BuildControls();
    void Create();
    void MeasureCombosAgain();
    void BuildAsMeasured();

    PropertySheet* sheet_ = nullptr;
    QString caption_;
    bool built_ = false;
    // The first sheet of the page's key left it unbuilt where a measure of every page builds it.
    bool measureWhenBuilt_ = false;
    bool created_ = false;
    bool shownBefore_ = false;
    bool modified_ = false;
};

class PropertySheet : public Dialog {
    Q_OBJECT
public:
    explicit PropertySheet(const QString& title, QWidget* parent = nullptr);
    ~PropertySheet() override;

    // The sheet takes ownership of the page.
    void AddPage(PropertyPage* page);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* Page(int index) const;
    PropertyPage* ActivePage() const { return Page(active_); }
    int ActiveIndex() const { return active_; }
    // Before the sheet runs: the page to open with. While it runs: switches pages as a tab click
    // does; returns false when the current page refused to be left or the new one to be shown.
    bool SetActivePage(int index);

    // Before the sheet runs: sheets of one key build pages of one size (the same kinds of pages of
    // the same kind of device at the same version), so their measure is taken once.
    void SetSizeKey(std::string key) { sizeKey_ = std::move(key); }
    // Builds the controls of every page not built yet without showing it, as measuring does.
    void BuildEveryPage();

    // Asks every page whether it is modified and sets the apply button accordingly.
    void RefreshApplyButton();
    // Called by a page while it applies: one undo copy follows once the pages applied.
    void RequestUndoSnapshot() { snapshotRequested_ = true; }
    // The owner found that the pages' apply changed nothing: no undo copy follows.
    void DropUndoSnapshot() { snapshotRequested_ = false; }
    // Runs after pages applied (by OK or apply), before the undo copy: the owner marks there
    // what the pages' changes ask for, so that the copy holds the marks too.
    void SetAppliedHandler(std::function<void()> handler) { appliedHandler_ = std::move(handler); }
    // Called by a page while it applies: `action` runs once every page has applied (before the
    // undo copy), so that what it undoes in data another page writes back holds in any page order.
    void AfterPagesApplied(std::function<void()> action) {
        afterApply_.push_back(std::move(action));
    }

    bool OnCommand(int id) override;
    QSize sizeHint() const override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The apply button: true when every page accepted.
    bool Apply();

private:
    bool ActivatePage(int index);
    bool ApplyAllPages();
    void OnTabChanged(int index);
    void GrowForPage(const PropertyPage& page);
    void KeepOnScreen();
    void BuildPagesToMeasure(bool likelyLargestOnly);
    void TakeFirstSize();
    void ForgetMeasures();
    void MarkPagesLeftUnmeasured();
    std::string MeasureKey() const;

    std::vector<PropertyPage*> pages_;
    QTabWidget* tabs_;
    QPushButton* applyButton_;
    int active_ = -1;
    int startPage_ = 0;
    std::string sizeKey_;
    // The sheet measures its pages while it opens (the first of its key, or one without a key).
    bool measuring_ = false;
    bool switching_ = false;
    bool snapshotRequested_ = false;
    std::function<void()> appliedHandler_;
    std::vector<std::function<void()>> afterApply_;
};

// The command number of a sheet's apply button.
inline constexpr int kIdApply = 12321;
