/*
 * Runs the window that records a gateway's traffic: rows come from the document's message log
 * through feed_ into a list that can be filtered, formatted and saved. Ticks drive it: a tick
 * polls the gateway, appends new rows, sees to the automatic save and schedules the next tick, by
 * timer or by a notifier on the port. The dialog works on copies of the options and moves them to
 * and from the controls with UpdateData; a changed format, filter or display option rebuilds the
 * list. OnInitDialog sets up the columns before rows go in, and OnOK stops the ticks before the
 * dialog ends.
 */
#include "tools/MonitorDlg.h"

#include <algorithm>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "comm/MonitorStringIds.h"
#include "comm/ReceivePoll.h"
#include "comm/ServiceStringIds.h"
#include "model/DocStringIds.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/FileDialogs.h"
#include "ui/ReportList.h"

namespace {

// The one timer of the dialog. Every period is set under this id, so a single KillTimer ends
// whichever is running.
constexpr int kTimerId = 1;

// Column headings in column order; the message column opens wide.
const char* const kHeadings[kMonitorColumns] = {
    "Datum", "Uhrzeit", "Stempel", "Differenz", "Zeit zw. MSG", "Nachricht", "Empfangsqualität "};
// Blanks added to the message heading when its column goes in. The width the column then has
// becomes messageOpenWidth_, the least that FitMessageColumn gives it.
constexpr int kMessageHeadingBlanks = 64;

// The entries of the automatic-save combo and the modes they stand for (mode 1 is understood
// by the tick but not offered).
const std::pair<const char*, int> kAutoSaveEntries[] = {{"AUS", 0},
                                                        {"jede Stunde", 2},
                                                        {"alle 6 Stunden", 3},
                                                        {"alle 12 Stunden", 4},
                                                        {"alle 24 Stunden", 5}};

// The save dialog ("Monitordaten (*.txt)", default name "Monitor"): the chosen path, nothing
// when cancelled.
std::optional<std::string> AskSavePath(QWidget* parent) {
    FileDialogOptions options;
    options.defaultSuffix = "txt";
    const QString file = SaveFileName(parent, QString(), "Monitor",
                                      "Monitordaten (*.txt);;All Files (*.*)", {}, options);
    // An empty name is how a cancelled dialog comes back; callers see it as nullopt and leave
    // without writing.
    if (file.isEmpty()) return std::nullopt;
    return StdStr(file);
}

// The id given here is the one DoDataExchange uses to find the box.
QCheckBox* Check(QWidget* parent, const char* text, int id) {
    return Numbered(new QCheckBox(QString::fromUtf8(text), parent), id);
}

QPushButton* Button(QWidget* parent, const QString& text) {
    auto* button = new QPushButton(text, parent);
    // A Qt dialog lets a focused auto-default button take the Enter key. Here the default is set
    // by hand: the hide button at first, the filter's apply button while a filter is typed.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* ReadOnly(QWidget* parent, int id) {
    auto* edit = Numbered(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

// Only the controls are made here; the columns, option values and rows follow in OnInitDialog.
CMonitorDlg::CMonitorDlg(CZinkoDoc& doc, QWidget* parent) : Dialog(kResource, parent), doc_(doc) {
    setWindowTitle("Aufzeichnen");
    BuildControls();
}

CMonitorDlg::~CMonitorDlg() = default;

ProgramServices& CMonitorDlg::Program() const {
    return doc_.Services();
}

// The handlers hang on signals that Qt sends for user actions only (clicked, textEdited,
// activated). Signals that also follow changes made by the program would call the handlers back
// whenever UpdateData(false) fills the controls.
void CMonitorDlg::BuildControls() {
    list_ = Numbered(new QTreeWidget(this), kList);
    list_->setRootIsDecorated(false);
    // Spares Qt from measuring every row, which counts in a list that keeps growing; it requires
    // that all rows have the same height.
    list_->setUniformRowHeights(true);
    list_->setMinimumSize(760, 300);
    // The message column takes the room the others leave; every column can be dragged wider or
    // narrower, and a message cut short keeps its end (where "CRC Error" stands) in view.
    list_->header()->setStretchLastSection(false);
    // Keeps the columns on screen in the order of kHeadings, which is also the order WriteListTo
    // saves them in.
    list_->header()->setSectionsMovable(false);
    list_->setTextElideMode(Qt::ElideMiddle);
    // The viewport is watched and not the list, because a scroll bar that appears narrows the
    // viewport while the list keeps its size.
    list_->viewport()->installEventFilter(this);
    connect(list_->header(), &QHeaderView::sectionResized, this,
            [this](int column) { OnColumnResized(column); });

    auto* formats = new QGroupBox(this);
    auto* text = Numbered(new QRadioButton("Text", formats), kRadioText);
    auto* bytes = Numbered(new QRadioButton("Byte's", formats), kRadioBytes);
    auto* protocol = Numbered(new QRadioButton("Protokoll", formats), kRadioProtocol);
    MakeRadioGroup(this, {text, bytes, protocol});
    auto* formatRow = new QVBoxLayout(formats);
    for (QRadioButton* radio : {text, bytes, protocol}) {
        formatRow->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this] { OnFormatChosen(); });
    }

    auto* filterEdit = Numbered(new QLineEdit(this), kEditFilter);
    connect(filterEdit, &QLineEdit::textEdited, this, [this] { OnFilterEdited(); });
    auto* apply = CommandButton(Button(this, QString::fromUtf8("Übernehmen")), kApplyFilter);

    auto* options = new QGridLayout;
    // Two sorts of option: those that show or hide columns stay in the dialog's copy until OnOK,
    // while the program flags take effect for the whole program at once.
    const std::pair<QCheckBox*, void (CMonitorDlg::*)()> checks[] = {
        {Check(this, "Uhrzeit", kCheckTime), &CMonitorDlg::OnColumnOptionChanged},
        {Check(this, "Datum", kCheckDate), &CMonitorDlg::OnColumnOptionChanged},
        {Check(this, "farbig ", kCheckColoured), &CMonitorDlg::OnProgramFlagChanged},
        {Check(this, "hexadezimal", kCheckHex), &CMonitorDlg::OnProgramFlagChanged},
        {Check(this, "Zeitdiff. Msg - Msg", kCheckTimeDifference),
         &CMonitorDlg::OnColumnOptionChanged},
        {Check(this, "Zeit zw. 2 Msg", kCheckTimeBetween), &CMonitorDlg::OnColumnOptionChanged},
        {Check(this, "Beep on error", kCheckBeep), &CMonitorDlg::OnProgramFlagChanged},
        {Check(this, "Errors anzeigen", kCheckErrors), &CMonitorDlg::OnProgramFlagChanged},
    };
    int n = 0;
    for (const auto& [box, handler] : checks) {
        // Fills two boxes to a row: the sixth box has n = 5 and goes to row 2, column 1.
        options->addWidget(box, n / 2, n % 2);
        // The capture names handler anew because a structured binding cannot be captured by its
        // plain name before C++20.
        connect(box, &QCheckBox::clicked, this, [this, handler = handler] { (this->*handler)(); });
        ++n;
    }

    auto* autoSave = new QGroupBox("Autom. Speichern", this);
    auto* combo = Numbered(new QComboBox(autoSave), kComboAutoSave);
    connect(combo, &QComboBox::activated, this, [this] { OnAutoSaveChosen(); });
    (new QVBoxLayout(autoSave))->addWidget(combo);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel("Nachrichtenfilter:", this));
    filterRow->addWidget(filterEdit);
    filterRow->addWidget(new QLabel("[ ID's in hex ]", this));
    filterRow->addWidget(apply);

    auto* status = new QHBoxLayout;
    status->addWidget(ReadOnly(this, kVersion), 1);
    status->addWidget(new QLabel(QString::fromUtf8("Zähler:"), this));
    auto* counter = ReadOnly(this, kCounter);
    counter->setMaximumWidth(80);
    status->addWidget(counter);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandButton(Button(this, "Speichern..."), kSave));
    buttons->addWidget(CommandButton(Button(this, QString::fromUtf8("Löschen")), kClear));
    buttons->addWidget(CommandButton(Button(this, QStr(LoadString(monitor_text::kStop))), kStop));
    buttons->addStretch(1);
    // IDOK is not among the cases of OnCommand and so goes on to the base class.
    auto* hide = CommandButton(Button(this, "Ausblenden"), IDOK);
    hide->setDefault(true);
    buttons->addWidget(hide);

    auto* controls = new QHBoxLayout;
    controls->addWidget(formats);
    auto* middle = new QVBoxLayout;
    middle->addLayout(filterRow);
    middle->addLayout(options);
    controls->addLayout(middle, 1);
    controls->addWidget(autoSave);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(status);
    layout->addLayout(controls);
    layout->addLayout(buttons);
}

// --- life cycle -------------------------------------------------------------------------------

bool CMonitorDlg::OnInitDialog() {
    // From here on the dialog changes its own copy, so a column choice does not touch the
    // program's options before OnOK.
    options_ = ProgramMonitorOptions(doc_.State());
    hex_ = AddressNamesInHex(doc_.State());
    beep_ = BeepOnError(doc_.Services());
    list_->clear();
    list_->setColumnCount(0);
    messageOpenWidth_ = 0;  // no fitting while the columns go in
    for (int i = 0; i < kMonitorColumns; ++i) {
        QString heading = QString::fromUtf8(kHeadings[i]);
        if (i == kColumnMessage) heading += QString(kMessageHeadingBlanks, ' ');
        InsertListColumn(list_, heading, i);
    }
    for (int i = 0; i < kMonitorColumns; ++i)
        list_->header()->setSectionResizeMode(i, QHeaderView::Interactive);
    // Read once all columns are in and before any fitting. A value above 0 also switches on
    // FitMessageColumn and lets OnColumnResized recognise a drag.
    messageOpenWidth_ = list_->columnWidth(kColumnMessage);
    messageSizedByUser_ = false;
    ApplyColumnWidths();
    FillAutoSaveCombo();
    // The text is derived from the filter in force before the controls are filled, so the field
    // shows what the list is filtered by.
    filterText_ = MonitorFilterText(filter_);
    Dialog::OnInitDialog();
    AppendEntries(true);
    ScheduleNextTick();
    return true;
}

void CMonitorDlg::DoDataExchange(DataExchange& dx) {
    // Pairs each control with its member for both directions of UpdateData. filterText_ is only
    // the text in the field; the filter in force is filter_, which changes in OnApplyFilter alone.
    // Reading the controls for another option therefore does not apply a half-typed filter.
    dx.Radio(kRadioText, format);
    dx.Text(kEditFilter, filterText_);
    const std::pair<int, bool*> checks[] = {
        {kCheckTime, &options_.showTime},
        {kCheckDate, &options_.showDate},
        {kCheckColoured, &options_.coloured},
        {kCheckHex, &hex_},
        {kCheckTimeDifference, &options_.timeDifference},
        {kCheckTimeBetween, &options_.timeBetween},
        {kCheckBeep, &beep_},
        {kCheckErrors, &options_.showErrors},
    };
    for (const auto& [id, flag] : checks) dx.Check(id, *flag);
    dx.Text(kVersion, versionLine);
    dx.Text(kCounter, rowCount_);
}

// The column choices reach the program's options here. The other flags were written when they were
// clicked, and the automatic save when it was chosen.
void CMonitorDlg::OnOK() {
    UpdateData(true);
    MonitorOptions& program = ProgramMonitorOptions(doc_.State());
    program.showTime = options_.showTime;
    program.showDate = options_.showDate;
    program.timeDifference = options_.timeDifference;
    program.timeBetween = options_.timeBetween;
    StopTicks();
    EndDialog(IDOK);
}

bool CMonitorDlg::OnCommand(int id) {
    switch (id) {
        case kApplyFilter:
            OnApplyFilter();
            return true;
        case kSave:
            OnSave();
            return true;
        case kClear:
            OnClear();
            return true;
        case kStop:
            OnStop();
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

// --- the tick ---------------------------------------------------------------------------------

void CMonitorDlg::OnTimer(int id) {
    if (id == kTimerId) Tick();
}

// A tick can be entered again: a message shown during it, such as the one for a failed automatic
// save, can let timer and port events through. ticking_ turns such a call away, so that polling
// and appending do not run inside themselves.
void CMonitorDlg::Tick() {
    if (ticking_) {
        KillTimer(kTimerId);  // the tick under way schedules the next one as it ends
        return;
    }
    ticking_ = true;
    PollGateway(doc_);
    // A gateway that went away is told once; what was recorded stays in the list. A test
    // operation that it ended says so first, since that is what the user must start again.
    doc_.TestOperationStep();
    if (doc_.gateway) doc_.gateway->TellOfLoss(LostDuring::Monitor);
    // Rows are added before the automatic save looks at the list, because the save writes the
    // list's rows and then clears them.
    AppendEntries(false);
    RunAutoSave();
    ticking_ = false;
    ScheduleNextTick();
}

// The next tick comes when something can have happened, and not before.
void CMonitorDlg::ScheduleNextTick() {
    // The old timer goes first, as some of the cases below set none. An open gateway with a
    // descriptor, no unread input, no test operation and no automatic save leaves only the
    // notifier to wake the dialog.
    KillTimer(kTimerId);
    const bool open = GatewayIsOpen(doc_.State());
    const int fd = open ? GatewayInputDescriptor(doc_.State()) : -1;
    WatchPort(fd);
    // Input already waiting gets a tick as soon as the event loop is free, without relying on the
    // notifier.
    if (open && GatewayHasUnreadInput(doc_.State())) {
        SetTimer(kTimerId, 0);
    } else if ((open && fd < 0) || doc_.HasCompsInTestOperation()) {
        // Without a descriptor there is nothing to watch, and a test operation needs its steps
        // even when no frame arrives, so both are polled at a fixed period.
        SetTimer(kTimerId, kTickMs);
    } else if (ProgramMonitorOptions(doc_.State()).autoSaveMode != 0) {
        // Only the clock matters to the automatic save, so this look has a period of its own.
        SetTimer(kTimerId, kAutoSaveLookMs);
    }
}

// A frame arriving, or the line closing, makes the port's descriptor readable.
void CMonitorDlg::WatchPort(int fd) {
    // A negative descriptor means that no port can be watched, and the notifier for the former one
    // is dropped.
    if (fd < 0) {
        portWatch_.reset();
        return;
    }
    // A notifier is bound to its descriptor for life: a changed number needs a new one, while the
    // same number keeps the one there is.
    if (!portWatch_ || portWatch_->socket() != fd) {
        portWatch_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(portWatch_.get(), &QSocketNotifier::activated, this, [this] {
            // Until the tick has read what came, the descriptor stays readable.
            portWatch_->setEnabled(false);
            Tick();
        });
    }
    // Undoes the switching off in the handler above, once the tick has polled the port.
    portWatch_->setEnabled(true);
}

// Ends both sources of ticks, the timer and the port notifier. Nothing ticks again until
// ScheduleNextTick is called.
void CMonitorDlg::StopTicks() {
    KillTimer(kTimerId);
    portWatch_.reset();
}

// With rebuild the list is made anew, as needed when format, filter or options change the rows
// already shown; without it only new rows are added at the end.
void CMonitorDlg::AppendEntries(bool rebuild) {
    if (rebuild) {
        list_->clear();
        rowCount_ = 0;
    }
    const MonitorView view{format, filter_};
    const std::vector<MonitorRow> rows = feed_.NewRows(doc_, options_, view, rebuild, stopped_);
    // An empty rebuild still goes on, so that the counter falls to 0 when a filter matches
    // nothing.
    if (rows.empty() && !rebuild) return;  // nothing new: the window stays as it is
    AppendRows(rows);
    RefreshControls();
}

// Adds the rows in one call, which is cheaper than one by one; the list then owns the items. The
// count is read back from the list, so it includes rows from earlier ticks, and the view moves to
// the newest row.
void CMonitorDlg::AppendRows(const std::vector<MonitorRow>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const MonitorRow& row : rows) {
        QStringList texts;
        for (const std::string& cell : row.cells) texts << QStr(cell);
        auto* item = new QTreeWidgetItem(texts);
        if (row.colour) {
            const QColor colour(row.colour->red, row.colour->green, row.colour->blue);
            item->setData(0, Qt::UserRole, colour);
            for (int i = 0; i < kMonitorColumns; ++i) item->setForeground(i, colour);
        }
        items << item;
    }
    list_->addTopLevelItems(items);
    rowCount_ = list_->topLevelItemCount();
    if (!items.isEmpty()) list_->scrollToItem(items.back());
}

// UpdateData moves all controls together, so the row counter in the window also waits until a
// valid filter has been applied.
void CMonitorDlg::RefreshControls() {
    // While the user types a filter, the controls keep what is typed.
    if (!typing_) UpdateData(false);
}

// --- options ----------------------------------------------------------------------------------

// A shown column opens at its usual width, or wider where the fonts need it for its heading or
// for the longest text it can show; a column not shown gets 0.
int CMonitorDlg::TextColumnWidth(int column, bool shown, int usual, const char* widestText) const {
    if (!shown) return 0;
    constexpr int kCellMargins = 12;
    const QHeaderView* header = list_->header();
    const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Trimmed because the quality heading ends in a blank that should not widen its column.
    const QString heading = QString::fromUtf8(kHeadings[column]).trimmed();
    const int headingWidth = header->fontMetrics().horizontalAdvance(heading) + 2 * headerMargin;
    const int textWidth =
        widestText ? list_->fontMetrics().horizontalAdvance(widestText) + kCellMargins : 0;
    // The largest need wins. With a usual width of 65, a heading that needs 48 and a sample text
    // of 70 plus 12 for margins, the column gets 82.
    return std::max({usual, headingWidth, textWidth});
}

void CMonitorDlg::ApplyColumnWidths() {
    const auto width = [this](int column, bool shown, int usual, const char* widest = nullptr) {
        SetListColumnWidth(list_, column, TextColumnWidth(column, shown, usual, widest));
    };
    // The sample texts stand for the longest date and time; columns without one go by their
    // heading and usual width.
    width(kColumnDate, options_.showDate, 65, "30.12.2088");
    width(kColumnTime, options_.showTime, 55, "23:59:58");
    // One check box governs two columns, the stamp and the difference.
    width(kColumnStamp, options_.timeDifference, 55);
    width(kColumnDifference, options_.timeDifference, 55);
    width(kColumnBetween, options_.timeBetween, 55);
    width(kColumnQuality, true, 55);
    // Comes last because the room left for the message depends on the widths set above. The call
    // is needed even though resized columns trigger a fit, since a width that stays the same sends
    // no signal.
    FitMessageColumn();
}

// The message column fills the list's width beside the other visible columns (never narrower
// than it opens), until the user sizes it by hand.
void CMonitorDlg::FitMessageColumn() {
    // An opening width of 0 means the columns are still being inserted.
    if (messageSizedByUser_ || messageOpenWidth_ == 0) return;
    int room = list_->viewport()->width();
    for (int i = 0; i < kMonitorColumns; ++i) {
        // With a viewport of 760 and date, time and quality shown at 65, 55 and 55, 585 remain for
        // the message. If the column opened at 600, it keeps 600 and the list scrolls sideways.
        if (i != kColumnMessage && !list_->isColumnHidden(i)) room -= list_->columnWidth(i);
    }
    // setColumnWidth sends sectionResized before it returns. Without the flag, OnColumnResized
    // would take the fit for a drag and end the fitting for good.
    fittingMessage_ = true;
    list_->setColumnWidth(kColumnMessage, std::max(messageOpenWidth_, room));
    fittingMessage_ = false;
}

void CMonitorDlg::OnColumnResized(int column) {
    if (fittingMessage_) return;
    if (column == kColumnMessage) {
        // Our own fit runs with the flag up; any other change of this column is the user's drag.
        messageSizedByUser_ = messageOpenWidth_ > 0;
        return;
    }
    // Another column changed, by a drag or by ApplyColumnWidths, so the message column takes up or
    // gives back the difference.
    FitMessageColumn();
}

bool CMonitorDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only looks on: the event still goes to the base class, so the list handles its own resize.
    if (watched == list_->viewport() && event->type() == QEvent::Resize) FitMessageColumn();
    return Dialog::eventFilter(watched, event);
}

// The format shapes the text of the rows, so those already listed are made again as well.
void CMonitorDlg::OnFormatChosen() {
    UpdateData(true);
    AppendEntries(true);
}

// The controls are read first, since both the widths and the new rows follow options_.
void CMonitorDlg::OnColumnOptionChanged() {
    UpdateData(true);
    ApplyColumnWidths();
    AppendEntries(true);
}

// Copies only its own flags to the program. The column choices that UpdateData may have read along
// with them stay in options_.
void CMonitorDlg::OnProgramFlagChanged() {
    UpdateData(true);
    MonitorOptions& program = ProgramMonitorOptions(doc_.State());
    program.coloured = options_.coloured;
    program.showErrors = options_.showErrors;
    SetAddressNamesInHex(doc_.State(), hex_);
    SetBeepOnError(doc_.Services(), beep_);
    AppendEntries(true);
}

// From the first typed character until a valid filter is applied, typing_ protects the field from
// the refreshes that arriving rows cause. Enter now applies the filter; with the hide button still
// the default it would close the dialog.
void CMonitorDlg::OnFilterEdited() {
    typing_ = true;
    for (QPushButton* button : findChildren<QPushButton*>()) button->setDefault(false);
    Control<QPushButton>(kApplyFilter)->setDefault(true);
}

void CMonitorDlg::OnApplyFilter() {
    UpdateData(true);
    const std::optional<int> filter = ParseMonitorFilter(filterText_);
    if (!filter) {
        RefuseFilterText();
        return;
    }
    // Cleared before the rebuild, because RefreshControls does nothing while it is set.
    typing_ = false;
    filter_ = *filter;
    UpdateData(false);
    AppendEntries(true);
}

// A filter that names no message type is refused: the user learns which field and what it takes,
// the text stays as typed, and the list keeps the filter it had.
void CMonitorDlg::RefuseFilterText() {
    // Set here too, since the apply button can be pressed without an edit, and the next tick with
    // rows would then overwrite the refused text.
    typing_ = true;
    ShowMessage(UiOf(doc_.Services()), service_text::kBadFilter, MB_OK | MB_ICONWARNING,
                "Nachrichtenfilter", "0x01", FormatV("0x%x", kMonitorFilterLargest).c_str());
    auto* edit = Control<QLineEdit>(kEditFilter);
    edit->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the next key typed replaces it.
    edit->selectAll();
}

// Stopping holds back only the display: ticks go on and the gateway is still polled. The button
// names what the next press will do.
void CMonitorDlg::OnStop() {
    stopped_ = !stopped_;
    Control<QPushButton>(kStop)->setText(
        QStr(LoadString(stopped_ ? monitor_text::kStart : monitor_text::kStop)));
    // Entries held back while stopped come now.
    if (!stopped_) AppendEntries(false);
}

// --- clearing and saving ----------------------------------------------------------------------

void CMonitorDlg::ClearLogAndList() {
    // Log, list, count and feed are reset together. The feed draws its rows from the log and must
    // not carry on from a place in the one just deleted.
    doc_.DeleteMessageLog();
    list_->clear();
    rowCount_ = 0;
    feed_.Restart();
    RefreshControls();
}

void CMonitorDlg::OnClear() {
    ClearLogAndList();
}

// Takes the cells from the list and not from the log, so the file has the rows in the format and
// with the filter on screen. Columns that are switched off are written too, since their cells keep
// their text. False means the file was not written.
bool CMonitorDlg::WriteListTo(const std::string& path) {
    std::vector<std::array<std::string, kMonitorColumns>> rows;
    rows.reserve(static_cast<std::size_t>(list_->topLevelItemCount()));
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list_->topLevelItem(r);
        std::array<std::string, kMonitorColumns> cells;
        for (int c = 0; c < kMonitorColumns; ++c)
            cells[static_cast<std::size_t>(c)] = StdStr(item->text(c));
        rows.push_back(std::move(cells));
    }
    return WriteMonitorFile(path, rows);
}

void CMonitorDlg::OnSave() {
    const std::optional<std::string> path = AskSavePath(this);
    if (!path) return;
    Ui& ui = UiOf(doc_.Services());
    bool written = false;
    {
        // The inner block ends the wait cursor before a failure message appears.
        const WaitCursor wait(ui);
        written = WriteListTo(*path);
    }
    if (!written) ShowMessage(ui, doc_text::kFileNotSaved, MB_OK | MB_ICONWARNING, *path);
}

void CMonitorDlg::FillAutoSaveCombo() {
    auto* combo = Control<QComboBox>(kComboAutoSave);
    combo->clear();
    // Each entry carries its mode as data, because position and mode differ: "alle 6 Stunden" is
    // at position 2 but stands for mode 3.
    for (const auto& [text, mode] : kAutoSaveEntries)
        AddComboItem(combo, QString::fromUtf8(text), mode);
    SelectComboByData(combo, ProgramMonitorOptions(doc_.State()).autoSaveMode);
}

void CMonitorDlg::OnAutoSaveChosen() {
    // The save dialog below keeps events running. With ticks stopped, no automatic save can look
    // at a mode that is set while its name is still empty.
    StopTicks();
    MonitorOptions& program = ProgramMonitorOptions(doc_.State());
    program.autoSaveMode = SelectedComboData(Control<QComboBox>(kComboAutoSave));
    // The name is asked for only when there is none yet; going from hourly to every six hours
    // keeps the earlier one.
    if (program.autoSaveMode != 0 && program.autoSaveBase.empty()) {
        program.autoSaveBase = AskSavePath(this).value_or("");
        // Without a name there is nothing to save under: the automatic save stays off.
        if (program.autoSaveBase.empty()) {
            program.autoSaveMode = 0;
            SelectComboByData(Control<QComboBox>(kComboAutoSave), 0);
        }
    }
    // RunAutoSave reads the program's options; the dialog's copy is only kept in step with them.
    options_.autoSaveMode = program.autoSaveMode;
    options_.autoSaveBase = program.autoSaveBase;
    ScheduleNextTick();
}

void CMonitorDlg::RunAutoSave() {
    // Due decides from mode, base name and local time whether a save is called for and under which
    // path; no path means nothing to do in this tick.
    const MonitorOptions& program = ProgramMonitorOptions(doc_.State());
    const std::optional<std::string> path =
        autoSave_.Due(program.autoSaveMode, program.autoSaveBase, MonitorLocalNow(doc_.Services()));
    if (!path) return;
    // The log goes only once its rows are safely in the file; a failure is told once for the
    // period, and the rows stay for the next one.
    if (WriteListTo(*path)) {
        // The next file then starts with rows added after this save, and the log does not grow
        // without end.
        ClearLogAndList();
    } else {
        ShowMessage(UiOf(doc_.Services()), doc_text::kFileNotSaved, MB_OK | MB_ICONWARNING, *path);
    }
}
