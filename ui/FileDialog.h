#pragma once
// Open and save file dialogs that report the position of the chosen filter.
//
// A FileDialog is kept by its window for the window's lifetime and remembers the last
// folder, file name and chosen filter between uses. Filters are written as description and
// pattern pairs separated by "|":
//   "ravadE Single Sound|*.qss|MIDI File|*.mid|SysEx File (*.syx)|*.syx"
// FilterIndex() is 1-based: 1 is the first pair of the filter text.
//
//   tolvar_ui::FileDialog od(tolvar_ui::FileDialogKind::Open, "A|*.a|B|*.b", "a");
//   if (od.Execute(this)) read(od.FileName(), od.FilterIndex());
//
// Execute goes through FileDialogs(), which tests replace (tests/support/TestHooks.h).

#include <QString>
#include <QStringList>

class QWidget;

namespace tolvar_ui {

enum class FileDialogKind { Open, Save };

// What a dialog is shown with and, when accepted, what the user chose.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString filter;       // "desc|pattern|desc|pattern"
    QString defaultExt;   // without the dot; added to a typed name without extension
    QString directory;    // folder to start in; empty: the working directory
    QString fileName;     // in: proposed name; out: the chosen file (absolute path)
    int filterIndex = 1;  // in: filter to preselect; out: the chosen one (1-based)
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Shows the dialog modally; true and request's out fields set when the user accepted.
    virtual bool Run(QWidget* parent, FileDialogRequest& request) = 0;
};

FileDialogService& FileDialogs();
// Installs service (not owned); nullptr puts the QFileDialog service back.
FileDialogService* SetFileDialogService(FileDialogService* service);

// Qt name filters for a "desc|pattern|..." filter text, one per pair, in order.
QStringList QtNameFilters(const QString& filter);

class FileDialog {
public:
    FileDialog(FileDialogKind kind, const QString& filter, const QString& defaultExt);

    // Shows the dialog; true when the user chose a file. Open dialogs accept only an existing
    // file; save dialogs ask before overwriting one.
    bool Execute(QWidget* parent);

    const QString& FileName() const { return state.fileName; }
    void SetFileName(const QString& name) { state.fileName = name; }
    int FilterIndex() const { return state.filterIndex; }
    void SetFilterIndex(int index) { state.filterIndex = index; }
    const QString& Filter() const { return state.filter; }
    FileDialogKind Kind() const { return state.kind; }

private:
    FileDialogRequest state;
};

}  // namespace tolvar_ui
