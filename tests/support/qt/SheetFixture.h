#pragma once
// Device sheets opened the way a user opens them (the plan's settings command), acted on once
// they are up, and saved as PNG pictures when ZK_SNAPSHOT_DIR is set.

#include <QComboBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/PictureChecks.h"
#include "ui/PropertySheet.h"

namespace devdlg {

class SheetFixture : public ProgramFixture {
protected:
    // Opens the component's settings; `act` works on the sheet and ends it (a button press); a
    // sheet still open afterwards is cancelled.
    void OpenSheet(CComp& comp, std::function<void(PropertySheet&)> act) {
        seen = false;
        std::function<void()> look = [&, act] {
            auto* sheet = qobject_cast<PropertySheet*>(QApplication::activeModalWidget());
            if (!sheet) {
                Soon(look, 5);
                return;
            }
            seen = true;
            title = sheet->windowTitle();
            captions.clear();
            for (int i = 0; i < sheet->PageCount(); ++i) captions << sheet->Page(i)->Caption();
            act(*sheet);
            stayedOpen = sheet->isVisible();
            if (stayedOpen) sheet->Control<QPushButton>(IDCANCEL)->click();
        };
        stayedOpen = false;
        Soon(look);
        plan->OpenDeviceSettings(comp);
        EXPECT_TRUE(seen);
    }
    // Shows page `index` as a click on its tab does and returns it.
    static PropertyPage& ShowPage(PropertySheet& sheet, int index) {
        sheet.findChild<QTabWidget*>()->setCurrentIndex(index);
        return *sheet.Page(index);
    }
    static void PressSheet(PropertySheet& sheet, int id) {
        sheet.Control<QPushButton>(id)->click();
    }
    template <class T>
    static T* On(const QWidget& page, const QString& name) {
        return page.findChild<T*>(name);
    }
    // Types the text into the edit as the user does.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        emit edit->textEdited(text);
    }
    static void Choose(QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static QStringList Items(const QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
    // Controls made while their page is up appear with the next event turn.
    static void Snapshot(QWidget& w, const QString& name) {
        RunLoop(20);
        ExpectRendered(w, name);
    }

    QStringList captions;
};

}  // namespace devdlg
