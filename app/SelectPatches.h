#pragma once
// "Select Patches": the sounds found in a MIDI or SysEx file, a list of those to load and the
// range of PC memory locations they go to. OK copies the listed sounds into Sounds.
//
// A row of "Patches to Load" keeps the location it was given when it was added: the next one
// from the first location up to the last that no listed row holds yet. A sound that finds no
// free location is not added, so no row can point past the memory image. A removed row's
// location is free again.

#include <QDialog>
#include <memory>
#include <vector>

#include "model/RavadEElement.h"

class QTreeWidgetItem;

namespace Ui {
class SelectPatches;
}

class TFormSelectPatches : public QDialog {
    Q_OBJECT
public:
    // fileSounds: owned by the caller, alive while the dialog exists; never changed here.
    TFormSelectPatches(QWidget* owner, const std::vector<RavadESound>& fileSounds);
    ~TFormSelectPatches() override;

    // Lists the found sounds again; runs each time the dialog is shown.
    void FormActivate();
    void lvFilePatchesColumnClick(int Column);
    int lvFilePatchesCompare(const QTreeWidgetItem* Item1, const QTreeWidgetItem* Item2) const;
    void cbFirstPatchDestChange();
    void cbLastPatchDestChange();
    void BitBtnAddSelectedClick();
    void BtnAddAllClick();
    // Removed rows give their locations back to the next rows added.
    void BtnRemoveSelectedClick();
    void BtnRemoveAllClick();
    void BitBtnOKClick();

    const std::vector<RavadESound>& FileSounds;
    int SortColumn = 0;
    bool SortAscending = true;

protected:
    void showEvent(QShowEvent* event) override;
    // The lists' columns follow the lists' widths.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddRows(const std::vector<QTreeWidgetItem*>& rows);

    std::unique_ptr<Ui::SelectPatches> ui;
};
