#pragma once
// Small dialogs that show or take one text: a name, a multi-line text, the renaming of a device
// during a transfer, an information window; and the static control that works as a web link.

#include <functional>
#include <string>

#include <QLabel>
#include <QString>

#include "model/LoadBlocks.h"
#include "routing/RouteReport.h"
#include "ui/Dialog.h"

class CComp;
class CZinkoDoc;
class QPlainTextEdit;
class Ui;

// Shows the edit's vertical scroll bar exactly when its lines no longer get `minLineHeight`
// pixels each.
void UpdateEditScrollBar(QPlainTextEdit* edit, int minLineHeight);

// "Umbenennen": one name of at most 21 characters.
class CNameDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 280;
    static constexpr int kMaxChars = 21;
    static constexpr int kEditName = 1000;

    explicit CNameDlg(QWidget* parent = nullptr);

    std::string text;
    std::string title;  // for the caller's own use

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
};

// "Ändern": a multi-line text of at most 255 characters.
class CTextEditDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2119;
    static constexpr int kMaxChars = 255;
    static constexpr int kEditText = 1000;
    // Below this many pixels per line the text needs a scroll bar.
    static constexpr int kMinLineHeight = 13;

    explicit CTextEditDlg(QWidget* parent = nullptr);

    std::string text;   // as stored: "\r\n" line breaks
    std::string title;  // replaces the window title when not empty
    // One line of text (a caption the plan draws on one line): Enter means OK, and line breaks
    // pasted in become blanks.
    bool oneLine = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateScrollBar();
};

// "Umbenennen" of a device whose data is being transferred.
class CRenameDeviceDlg : public Dialog {
    Q_OBJECT
public:
    bool OnCommand(int id) override;
    static constexpr int kResource = 2133;
    static constexpr int kMaxChars = 22;
    static constexpr int kEditName = 1000;
    static constexpr int kTypeText = 1001;
    static constexpr int kCheckFurther = 1002;
    static constexpr int kButtonIdentify = 1003;

    CRenameDeviceDlg(CComp& comp, CZinkoDoc* doc, QWidget* parent = nullptr);

    // Whether the renaming is offered for further devices too (the check box at closing).
    bool offerForFurther = true;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void TakeCheckBox();

    CComp& comp_;
    CZinkoDoc* doc_;
};

// "Information": a read-only text with an optional further text behind a button.
class CInformationDlg : public Dialog {
    Q_OBJECT
public:
    bool OnCommand(int id) override;
    static constexpr int kResource = 244;
    static constexpr int kEditText = 1000;
    static constexpr int kInfoLine = 1001;
    static constexpr int kButtonMore = 1002;

    // `ui` shows the further text.
    explicit CInformationDlg(Ui& ui, QWidget* parent = nullptr);

    std::string text;
    std::string infoLine;
    std::string title;
    std::string furtherText;

protected:
    bool OnInitDialog() override;

private:
    Ui& ui_;
};

// The core's information window: the information dialog over the main window.
class QtInformationWindow final : public InformationWindow {
public:
    QtInformationWindow(Ui& ui, QWidget* parent) : ui_(ui), parent_(parent) {}
    void ShowInformation(const InformationText& info) override;

private:
    Ui& ui_;
    QWidget* parent_;
};

// A static text that opens a web link when clicked.
class CStaticLink : public QLabel {
    Q_OBJECT
public:
    static inline const QColor kUnvisited{0, 0, 255};
    static inline const QColor kVisited{128, 0, 128};
    // Opens a link; true on success.
    using Opener = std::function<bool(const QString&)>;
    // The desktop's handler for the link's address.
    static bool OpenWithDesktop(const QString& target);

    // The link text may stay empty: the window text, then the string with the control's number,
    // are tried instead. `ui` beeps when no link opens.
    CStaticLink(Ui& ui, const QString& text, QWidget* parent = nullptr);

    QString link;
    // How this link opens its address (a test gives its own).
    Opener opener = &OpenWithDesktop;
    bool Visited() const { return visited_; }
    QColor LinkColour() const { return visited_ ? kVisited : kUnvisited; }
    // Opens the link as a click does; true when some candidate opened.
    bool Follow();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyLook();

    Ui& ui_;
    bool visited_ = false;
};
