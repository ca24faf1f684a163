/*
 * Shows Open and Save dialogs through a replaceable service. FileDialog keeps one request between
 * uses, hands a copy to the current service, and copies the out fields back only when the user
 * accepts, so a cancelled dialog leaves the last name, folder and filter as they were. The default
 * service runs a QFileDialog and converts the pipe-separated filter text with QtNameFilters.
 */
#include "ui/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "ui/ModalDialog.h"
#include "ui/ServiceSlot.h"

namespace tolvar_ui {

namespace {

class QtFileDialogService : public FileDialogService {
public:
    bool Run(QWidget* parent, FileDialogRequest& r) override {
        QFileDialog dialog(parent);
        const bool open = r.kind == FileDialogKind::Open;
        dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // With this option off, a save dialog asks before replacing an existing file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        const QStringList filters = QtNameFilters(r.filter);
        dialog.setNameFilters(filters);
        // filterIndex is 1-based. An index outside 1..count leaves the dialog's own choice of
        // filter.
        if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(r.filterIndex - 1));
        if (!r.defaultExt.isEmpty()) dialog.setDefaultSuffix(r.defaultExt);
        if (!r.directory.isEmpty()) dialog.setDirectory(r.directory);
        if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
        if (dialog.exec() != QDialog::Accepted) return false;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty()) return false;
        r.fileName = files.first();
        r.directory = QFileInfo(r.fileName).absolutePath();
        // The chosen filter is mapped back to a 1-based position. If its text is not found in the
        // list, the previous index stays.
        const int chosen = filters.indexOf(dialog.selectedNameFilter());
        if (chosen >= 0) r.filterIndex = chosen + 1;
        return true;
    }
};

QtFileDialogService qtService;
ServiceSlot<FileDialogService> slot(qtService);

}  // namespace

FileDialogService& FileDialogs() {
    return slot.Current();
}

FileDialogService* SetFileDialogService(FileDialogService* service) {
    return slot.Install(service);
}

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are read two at a time, and a trailing description without patterns is dropped.
    // Example: "A|*.a;*.b|B" gives only "A (*.a *.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already names its patterns is shown as it is.
        if (desc.endsWith(QLatin1Char(')')) && desc.contains(QLatin1Char('(')))
            out << desc;
        else
            out << QStringLiteral("%1 (%2)").arg(desc, patterns);
    }
    return out;
}

FileDialog::FileDialog(FileDialogKind kind, const QString& filter, const QString& defaultExt) {
    state.kind = kind;
    state.filter = filter;
    state.defaultExt = defaultExt;
}

bool FileDialog::Execute(QWidget* parent) {
    // The service works on a copy, so a cancelled or empty run changes nothing in state.
    FileDialogRequest r = state;
    const ModalWindowScope scope;
    if (!FileDialogs().Run(parent, r)) return false;
    state.fileName = r.fileName;
    state.directory = r.directory;
    state.filterIndex = r.filterIndex;
    return true;
}

}  // namespace tolvar_ui
