/*
 * Opens the program's open and save dialogs on a folder holding one long-named file and checks
 * that each detailed list shows its four columns uncut. Both calls block, so the check is queued
 * beforehand and runs inside the dialog's own loop. It ends by rejecting the dialog, which lets
 * the call return with an empty name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>

#include "UiTestSupport.h"
#include "ui/FileDialogs.h"

namespace {

// The detailed list of the file dialog that is up: all its columns (name, size, type, date) show
// whole beside each other.
void ExpectColumnsWhole(const QString& listed) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* view = dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    // The dialog's file model lists the folder in the background, so widths mean nothing before
    // the first row is there.
    EXPECT_TRUE(RunLoopUntil([&] { return view->model()->rowCount(view->rootIndex()) > 0; }));
    RunLoop(20);
    QHeaderView* header = view->header();
    int shown = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) continue;
        ++shown;
        // This hint covers the column's caption, not its cells; the file name is therefore
        // measured separately below.
        EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << i;
    }
    EXPECT_EQ(shown, 4);
    EXPECT_LE(header->length(), view->viewport()->width());
    const int nameWidth = view->fontMetrics().horizontalAdvance(listed);
    EXPECT_GT(header->sectionSize(0), nameWidth);
    dialog->reject();
}

}  // namespace

TEST(FileDialogs, OpenAndSaveShowEveryColumnWhole) {
    QTemporaryDir folder;
    const QString name = "Projekt Erdgeschoss Wohnbereich.vyr";
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QWidget owner;
    InTestProgram(owner);
    owner.resize(700, 450);
    owner.show();
    Soon([&] { ExpectColumnsWhole(name); });
    EXPECT_EQ(OpenFileName(&owner, "Öffnen", folder.path(), "Dateityp VYR (*.vyr)"), QString());
    Soon([&] { ExpectColumnsWhole(name); });
    EXPECT_EQ(SaveFileName(&owner, "Speichern unter", folder.filePath("Neu.vyr"),
                           "Dateityp VYR (*.vyr)"),
              QString());
}
