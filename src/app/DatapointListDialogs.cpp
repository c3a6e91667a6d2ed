/*
 * Puts the questions of the data-point list command to the user and hands the answers back.
 * CreateDatapointList builds the dialogs object on its stack for one run and passes it to
 * BuildDatapointList with the current time. A cancelled question returns false and leaves the
 * caller's path or settings as they were.
 */
#include "app/DatapointListDialogs.h"

#include <ctime>

#include "app/DataPointListSettingsDlg.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/FileDialogs.h"
#include "ui/FileFilters.h"

QtDatapointListDialogs::QtDatapointListDialogs(Ui& ui, QWidget* parent)
    : ui_(ui), parent_(parent) {
    // The lambda holds this, so a copy of the object would go on using the first one's parent_.
    chooseFile = [this](const std::string& offered, const std::string& filter,
                        const std::string& extension) {
        const QString file = SaveFileName(parent_, QString(), QStr(offered), QtFileFilter(filter),
                                          AppendSuffixWithoutExtension(QStr(extension)));
        return std::filesystem::path(StdStr(file));
    };
}

bool QtDatapointListDialogs::AskSaveFile(const std::string& defaultName,
                                         const std::string& extension, const std::string& filter,
                                         std::filesystem::path& path) {
    // The extension comes without its dot: "Plan" and "txt" are offered as "Plan.txt".
    std::filesystem::path chosen = chooseFile(defaultName + "." + extension, filter, extension);
    if (chosen.empty()) return false;
    // The save dialog has given a name typed without an extension the list's own before it asked
    // about replacing the file; a chooser of the caller's may not have.
    if (!chosen.has_extension()) chosen += "." + extension;
    path = chosen;
    return true;
}

bool QtDatapointListDialogs::AskSettings(DatapointListSettings& settings) {
    CDataPointListSettingsDlg dialog(ui_, parent_);
    dialog.listKind = settings.listKind;
    dialog.address = settings.address;
    dialog.addressEditable = settings.addressEditable ? 1 : 0;
    dialog.maxSize = settings.maxSize;
    dialog.estimate = settings.estimate;
    if (dialog.DoModal() != IDOK) return false;
    settings.saveAsFile = dialog.transfer == CDataPointListSettingsDlg::kSaveAsFile;
    settings.manualAddress = dialog.manualAddress;
    settings.extendedHeader = dialog.extendedHeader;
    settings.designation = dialog.name;
    // Without a manual address the dialog leaves address and maxSize at the values passed in, so
    // both can be copied back unconditionally.
    settings.address = dialog.address;
    settings.maxSize = dialog.maxSize;
    return true;
}

void CreateDatapointList(CZinkoDoc& doc, CComp& comp, QWidget* parent) {
    QtDatapointListDialogs dialogs(UiOf(doc.Services()), parent);
    BuildDatapointList(doc, comp, dialogs, std::time(nullptr));
}
