#include "app/TransferProgressDlg.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/MainFrame.h"
#include "app/ProgressBarAdapter.h"
#include "app/TextDialogs.h"
#include "app/TextLabels.h"
#include "model/ProgressEciText.h"
#include "platform/Ui.h"
#include "tools/NetworkTestDlg.h"
#include "ui/QtUi.h"
#include "ui/ScreenRoom.h"
#include "ui/UiState.h"

namespace {

// The progress window's texts, one bit each.
constexpr unsigned kHeadingText = 1;
constexpr unsigned kCounterText = 2;
constexpr unsigned kStatusText = 4;
constexpr unsigned kCounter2Text = 8;
constexpr unsigned kExplanationText = 16;
constexpr unsigned kAllProgressTexts = ~0u;
// The texts that a turn counts on: written at most once a second.
constexpr unsigned kTurnCounters = kCounterText | kCounter2Text;
// The calm refresh of the window: once a second. Laying out and painting the counters a few
// times a second took half of the processor time of a search that finds nothing.
constexpr int kCalmRefreshMs = 1000;
// The fillings a tree remembers: the two views a search turn switches between.
constexpr std::size_t kRecentFillings = 2;

// Whether the tree shows the rows as a filling with `items` would leave it: the same texts and
// data in plain type, scrolled to the top, with no current row.
bool ShowsExactly(const QTreeWidget& tree, const std::vector<ProgressTreeItem>& items) {
    if (tree.topLevelItemCount() != static_cast<int>(items.size()) || tree.currentItem() ||
        tree.verticalScrollBar()->value() != 0 || tree.horizontalScrollBar()->value() != 0) {
        return false;
    }
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = tree.topLevelItem(i);
        const ProgressTreeItem& item = items[static_cast<std::size_t>(i)];
        if (row->columnCount() != 1 || row->childCount() != 0 || row->font(0).bold() ||
            row->text(0) != QStr(item.text) || row->data(0, Qt::UserRole) != QVariant(item.data)) {
            return false;
        }
    }
    return true;
}

unsigned ChangedTexts(const ProgressTexts& a, const ProgressTexts& b) {
    return (a.heading != b.heading ? kHeadingText : 0) |
           (a.counter != b.counter ? kCounterText : 0) |
           (a.status != b.status ? kStatusText : 0) |
           (a.counter2 != b.counter2 ? kCounter2Text : 0) |
           (a.explanation != b.explanation ? kExplanationText : 0);
}

constexpr int kPictureSize = 48;
constexpr int kBitmapMains = 240;
constexpr int kBitmapBattery = 236;
constexpr int kBitmapStop = 238;
constexpr int kBitmapGateway = 255;

void DrawMains(QPainter& p, int s) {
    // A plug with a flash.
    p.setPen(QPen(QColor(60, 60, 60), s / 16.0));
    p.setBrush(QColor(250, 210, 40));
    QPolygonF flash;
    flash << QPointF(s * 0.55, s * 0.08) << QPointF(s * 0.25, s * 0.55)
          << QPointF(s * 0.48, s * 0.55) << QPointF(s * 0.40, s * 0.92)
          << QPointF(s * 0.75, s * 0.40) << QPointF(s * 0.52, s * 0.40)
          << QPointF(s * 0.62, s * 0.08);
    p.drawPolygon(flash);
}

void DrawBattery(QPainter& p, int s) {
    p.setPen(QPen(QColor(40, 40, 40), s / 16.0));
    p.setBrush(QColor(230, 230, 230));
    p.drawRoundedRect(QRectF(s * 0.18, s * 0.28, s * 0.58, s * 0.44), s * 0.05, s * 0.05);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(s * 0.76, s * 0.40, s * 0.08, s * 0.20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 170, 70));
    p.drawRect(QRectF(s * 0.23, s * 0.34, s * 0.34, s * 0.32));
}

void DrawStop(QPainter& p, int s) {
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        const double a = (22.5 + 45.0 * i) * 3.14159265358979 / 180.0;
        octagon << QPointF(s / 2.0 + s * 0.44 * std::cos(a), s / 2.0 + s * 0.44 * std::sin(a));
    }
    p.setPen(QPen(Qt::white, s / 20.0));
    p.setBrush(QColor(200, 30, 30));
    p.drawPolygon(octagon);
    QFont font = p.font();
    font.setPixelSize(s / 4);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "STOP");
}

void DrawGateway(QPainter& p, int s) {
    // A gateway box sending radio waves.
    p.setPen(QPen(QColor(40, 40, 40), s / 20.0));
    p.setBrush(QColor(90, 120, 180));
    p.drawRoundedRect(QRectF(s * 0.10, s * 0.55, s * 0.45, s * 0.35), s * 0.04, s * 0.04);
    p.drawLine(QPointF(s * 0.45, s * 0.55), QPointF(s * 0.45, s * 0.30));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const double r = s * 0.12 * i;
        p.drawArc(QRectF(s * 0.45 - r, s * 0.30 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

QLabel* Picture(QWidget* parent, int id, int bitmap) {
    auto* label = Numbered(new QLabel(parent), id);
    label->setPixmap(ProgressPicture(bitmap, kPictureSize));
    label->setFixedSize(kPictureSize, kPictureSize);
    return label;
}

QLineEdit* CounterEdit(QWidget* parent, int id) {
    auto* edit = Numbered(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMaximumWidth(70);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QTreeWidget* DeviceTree(QWidget* parent, int id) {
    auto* tree = Numbered(new QTreeWidget(parent), id);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    // The trees only display: no item can be selected.
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->setFocusPolicy(Qt::NoFocus);
    QPalette colours = tree->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    tree->setPalette(colours);
    tree->setMinimumSize(220, 180);
    return tree;
}

}  // namespace

QPixmap ProgressPicture(int bitmapId, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (bitmapId) {
        case kBitmapMains:
            DrawMains(p, size);
            break;
        case kBitmapBattery:
            DrawBattery(p, size);
            break;
        case kBitmapStop:
            DrawStop(p, size);
            break;
        default:
            DrawGateway(p, size);
            break;
    }
    return pixmap;
}

// --- the progress bar as the transfers advance it ----------------------------------------------

class CTransferProgressDlg::BarAdapter final : public ProgressBarAdapter {
public:
    using ProgressBarAdapter::ProgressBarAdapter;
};

// --- CTransferProgressDlg ------------------------------------------------------------------------

CTransferProgressDlg::CTransferProgressDlg(ProgramServices& program, TransferProgress& progress)
    : Dialog(kResource, nullptr), program_(program), progress_(progress) {
    setWindowTitle(QString());
    setModal(false);

    auto* pictures = new QHBoxLayout;
    for (auto [id, bitmap] :
         {std::pair{kPictureMains, kBitmapMains}, std::pair{kPictureBattery, kBitmapBattery},
          std::pair{kPictureStop, kBitmapStop}}) {
        pictures->addWidget(Picture(this, id, bitmap));
        ShowControl(this, id, false);
    }
    auto* heading = Numbered(new QLabel(this), kHeading);
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* top = new QHBoxLayout;
    top->addLayout(pictures);
    top->addWidget(heading, 1);
    top->addWidget(Picture(this, kPictureGateway, kBitmapGateway));

    auto* counters = new QHBoxLayout;
    // The first counter counts the turns, the second the devices handled in the round.
    counters->addWidget(Numbered(new QLabel("Durchgang:", this), kCounterLabel));
    counters->addWidget(CounterEdit(this, kCounter));
    counters->addStretch(1);
    counters->addWidget(Numbered(new QLabel("Geräte:", this), kCounter2Label));
    counters->addWidget(CounterEdit(this, kCounter2));
    // The status says what is left to do, or what the user does next: a sentence or two, on the
    // window's whole width below the counters.
    auto* status = Numbered(new QLabel(this), kStatus);
    status->setWordWrap(true);
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for two lines whether or not one shows: the trees below do not jump with every text.
    status->setMinimumHeight(2 * status->fontMetrics().lineSpacing());

    auto* trees = new QHBoxLayout;
    treeWidgets_ = {DeviceTree(this, kTreeFirst), DeviceTree(this, kTreeSecond)};
    for (QTreeWidget* tree : treeWidgets_) trees->addWidget(tree);

    auto* bar = Numbered(new QProgressBar(this), kProgressBar);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar_ = std::make_unique<BarAdapter>(bar);

    auto* explanation = Numbered(new QLabel(this), kExplanation);
    explanation->setWordWrap(true);
    explanation->setMinimumHeight(48);
    explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandButton(new QPushButton(this), kPhaseButton));
    buttons->addStretch(1);
    buttons->addWidget(
        CommandButton(new QPushButton(Text(progress_text::kSkipButton), this), kSkipButton));
    buttons->addWidget(CommandButton(new QPushButton(Text(progress_text::kEndButton), this), IDOK));
    buttons->addWidget(
        CommandButton(new QPushButton(Text(progress_text::kCancelButton), this), IDCANCEL));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(counters);
    layout->addWidget(status);
    layout->addLayout(trees, 1);
    layout->addWidget(bar);
    layout->addWidget(explanation);
    layout->addLayout(buttons);
    resize(560, 440);
    calmRefresh_.setSingleShot(true);
    connect(&calmRefresh_, &QTimer::timeout, this, &CTransferProgressDlg::RefreshCalmly);
    SetTransferInputWindow(UiStateOf(progress_.State()), this);
}

CTransferProgressDlg::~CTransferProgressDlg() {
    UiState& ui = UiStateOf(progress_.State());
    if (TransferInputWindow(ui) == this) SetTransferInputWindow(ui, nullptr);
}

void CTransferProgressDlg::DoDataExchange(DataExchange& dx) {
    const auto exchanged = [this](unsigned text) { return (textsToWrite_ & text) != 0; };
    if (exchanged(kHeadingText)) dx.Text(kHeading, texts_.heading);
    if (exchanged(kCounterText)) dx.Text(kCounter, texts_.counter);
    if (exchanged(kStatusText)) dx.Text(kStatus, texts_.status);
    if (exchanged(kCounter2Text)) dx.Text(kCounter2, texts_.counter2);
    if (exchanged(kExplanationText)) dx.Text(kExplanation, texts_.explanation);
}

bool CTransferProgressDlg::OnCommand(int id) {
    switch (id) {
        case kPhaseButton:
            progress_.OnPhaseButton();
            return true;
        case kSkipButton:
            progress_.OnSkip();
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

void CTransferProgressDlg::OnOK() {
    progress_.OnEnd();
}

void CTransferProgressDlg::OnCancel() {
    progress_.OnEnd();
}

void CTransferProgressDlg::ShowTexts(const ProgressTexts& texts) {
    // The fields are read-only: texts the window already shows need no writing, which would lay
    // them out and paint them again at every turn of a transfer.
    const unsigned changed = textsWritten_ ? ChangedTexts(texts, texts_) : kAllProgressTexts;
    if (changed == 0) return;
    texts_ = texts;
    textsWaiting_ |= changed;
    if ((changed & ~kTurnCounters) == 0 && RoutineChangeWaits()) return;
    WriteTexts(textsWaiting_);
    PlainNowRowsLeftForLater();
}

bool CTransferProgressDlg::RoutineChangeWaits() {
    if (sinceWritten_.isValid() && sinceWritten_.elapsed() < kCalmRefreshMs) {
        const auto left = static_cast<int>(kCalmRefreshMs - sinceWritten_.elapsed());
        if (!calmRefresh_.isActive()) calmRefresh_.start(left);
        return true;
    }
    sinceWritten_.start();
    return false;
}

void CTransferProgressDlg::WriteTexts(unsigned texts) {
    sinceWritten_.start();
    textsWaiting_ &= ~texts;
    textsToWrite_ = texts;
    UpdateData(false);
    textsToWrite_ = kAllProgressTexts;
    textsWritten_ = true;
}

void CTransferProgressDlg::RefreshCalmly() {
    for (int tree : {kFirstTree, kSecondTree}) RefillWaitingTree(tree);
    if (textsWaiting_ != 0) WriteTexts(textsWaiting_);
    PlainNowRowsLeftForLater();
}

void CTransferProgressDlg::ShowPhasePicture(int n) {
    const int ids[] = {kPictureMains, kPictureBattery, kPictureStop};
    for (int i = 0; i < 3; ++i) ShowControl(this, ids[i], n == i + 1);
    if (n >= 1 && n <= 3) {
        if (QWidget* shown = Control(ids[n - 1])) shown->repaint();
    }
}

void CTransferProgressDlg::SetPhaseButton(const std::string& text, bool visible) {
    auto* button = Control<QPushButton>(kPhaseButton);
    button->setText(QStr(text));
    button->setVisible(visible);
}

void CTransferProgressDlg::SetSkipButton(const std::string& text, bool visible) {
    auto* button = Control<QPushButton>(kSkipButton);
    button->setText(QStr(text));
    button->setVisible(visible);
}

void CTransferProgressDlg::ShowEndButton(bool visible) {
    ShowControl(this, IDOK, visible);
}

void CTransferProgressDlg::ShowCancelButton(bool visible) {
    ShowControl(this, IDCANCEL, visible);
}

QTreeWidget* CTransferProgressDlg::Tree(int tree) const {
    return treeWidgets_[tree == kFirstTree ? 0 : 1];
}

std::vector<std::uint32_t> CTransferProgressDlg::TreeItemData(int tree) const {
    std::vector<std::uint32_t> data;
    if (const auto& waiting = trees_[static_cast<std::size_t>(tree)].waiting) {
        for (const ProgressTreeItem& item : *waiting) data.push_back(item.data);
        return data;
    }
    return trees_[static_cast<std::size_t>(tree)].shownData;
}

void CTransferProgressDlg::FillTree(int tree, const std::vector<ProgressTreeItem>& items) {
    TreeRows& rows = trees_[static_cast<std::size_t>(tree)];
    // A read-in fills its count trees at every turn, mostly with what they show: a tree that would
    // look the same after the filling is left as it is instead of being laid out and painted anew.
    if (ShowsFilling(tree, items)) {
        rows.waiting.reset();
        return;
    }
    if (std::find(rows.recent.begin(), rows.recent.end(), items) != rows.recent.end() &&
        RoutineChangeWaits()) {
        rows.waiting = items;
        return;
    }
    Refill(tree, items);
    RefreshCalmly();
}

bool CTransferProgressDlg::HasBoldRows(int tree) const {
    const auto inTree = [tree](const TreeRow& row) { return row.first == tree; };
    return std::any_of(boldRows_.begin(), boldRows_.end(), inTree) ||
           std::any_of(rowsToPlain_.begin(), rowsToPlain_.end(), inTree);
}

// The rows a tree shows are those of its latest filling, plain but for the rows marked: asking
// the tree's items (their texts, fonts and data) at every turn cost more than the turn's own work.
bool CTransferProgressDlg::ShowsFilling(int tree, const std::vector<ProgressTreeItem>& items) const {
    const TreeRows& rows = trees_[static_cast<std::size_t>(tree)];
    const QTreeWidget& widget = *Tree(tree);
    if (rows.recent.empty() || HasBoldRows(tree)) return ShowsExactly(widget, items);
    return rows.recent.front() == items &&
           widget.topLevelItemCount() == static_cast<int>(items.size()) && !widget.currentItem() &&
           widget.verticalScrollBar()->value() == 0 && widget.horizontalScrollBar()->value() == 0;
}

void CTransferProgressDlg::Refill(int tree, const std::vector<ProgressTreeItem>& items) {
    TreeRows& rows = trees_[static_cast<std::size_t>(tree)];
    rows.waiting.reset();
    std::erase_if(boldRows_, [tree](const TreeRow& row) { return row.first == tree; });
    std::erase_if(rowsToPlain_, [tree](const TreeRow& row) { return row.first == tree; });
    sinceWritten_.start();
    QTreeWidget* widget = Tree(tree);
    widget->clear();
    QList<QTreeWidgetItem*> lines;
    for (const ProgressTreeItem& item : items) {
        auto* line = new QTreeWidgetItem(QStringList{QStr(item.text)});
        line->setData(0, Qt::UserRole, item.data);
        lines.append(line);
    }
    widget->addTopLevelItems(lines);
    rows.shownData.clear();
    for (const ProgressTreeItem& item : items) rows.shownData.push_back(item.data);
    std::erase(rows.recent, items);
    rows.recent.insert(rows.recent.begin(), items);
    if (rows.recent.size() > kRecentFillings) rows.recent.resize(kRecentFillings);
}

void CTransferProgressDlg::RefillWaitingTree(int tree) {
    if (auto waiting = trees_[static_cast<std::size_t>(tree)].waiting) Refill(tree, *waiting);
}

// A row marked bold shows at once, and every row left bold for later goes plain with it. A row
// put plain while no other row is marked stays bold until the calm refresh: the next turn marks
// the same device again, mostly.
void CTransferProgressDlg::SetItemBold(int tree, int index, bool bold) {
    // Every turn puts every row plain that is not its device: mostly no row is bold at all.
    if (!bold && boldRows_.empty() && rowsToPlain_.empty()) return;
    // The rows counted are those of the latest filling, whose rows are plain.
    if (trees_[static_cast<std::size_t>(tree)].waiting && !bold) return;
    RefillWaitingTree(tree);
    const TreeRow row{tree, index};
    if (bold) {
        boldRows_.insert(row);
        rowsToPlain_.erase(row);
        ApplyBold(row, true);
        PlainNowRowsLeftForLater();
        return;
    }
    // A row is bold only while it is marked or waits to go plain: any other row is plain already.
    if (boldRows_.erase(row) == 0 && !rowsToPlain_.contains(row)) return;
    rowsToPlain_.insert(row);
    if (!boldRows_.empty() || !RoutineChangeWaits()) PlainNowRowsLeftForLater();
}

void CTransferProgressDlg::ApplyBold(const TreeRow& row, bool bold) {
    QTreeWidgetItem* item = Tree(row.first)->topLevelItem(row.second);
    if (!item) return;
    QFont font = item->font(0);
    if (font.bold() == bold) return;
    font.setBold(bold);
    item->setFont(0, font);
}

void CTransferProgressDlg::PlainNowRowsLeftForLater() {
    if (!rowsToPlain_.empty()) sinceWritten_.start();
    for (const TreeRow& row : rowsToPlain_) ApplyBold(row, false);
    rowsToPlain_.clear();
}

void CTransferProgressDlg::ScrollItemToTop(int tree, int index) {
    RefillWaitingTree(tree);
    QTreeWidget* widget = Tree(tree);
    if (QTreeWidgetItem* item = widget->topLevelItem(index)) {
        widget->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

ProgressBar& CTransferProgressDlg::Bar() {
    return *bar_;
}

// The shift never takes the window, frame included, past the screen's edge: on a small screen
// its buttons would be out of reach.
void CTransferProgressDlg::MoveBy(int dx, int dy) {
    QPoint to = pos() + QPoint(dx, dy);
    if (const QScreen* shown = screen()) {
        const QRect area = shown->availableGeometry();
        const QSize room = RoomOnScreen(*this);
        to.setX(std::max(area.left(), std::min(to.x(), area.left() + room.width() - width())));
        to.setY(std::max(area.top(), std::min(to.y(), area.top() + room.height() - height())));
    }
    move(to);
}

// --- QtTransferWindows ---------------------------------------------------------------------------

std::unique_ptr<TransferProgressWindow> QtTransferWindows::CreateProgressWindow(
    TransferProgress& progress) {
    auto window = std::make_unique<CTransferProgressDlg>(program_, progress);
    window->Create();
    return window;
}

void QtTransferWindows::ShowFullMenu(bool full) {
    frame_.ShowFullMenu(full);
}

void QtTransferWindows::ShowInformation(const std::string& text) {
    CInformationDlg dialog(UiOf(program_), &frame_);
    dialog.text = text;
    dialog.DoModal();
}

void QtTransferWindows::RunNetworkTest(CZinkoDoc& doc, CComp& comp) {
    RunNetworkTestDialog(doc, comp, &frame_);
}
