// Whole programs between the program list, the edit buffers and the memory image: double
// click and drop into the shown page's edit buffer (both ask first), "Copy Edit Buffer to PC
// memory", "Init Buffer"; and the modal dialogs that edit the buffers and the global block in
// place, after each of which the window shows everything again.

#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

#include "app/MainForm.h"
#include "app/ProgramList.h"
#include "editor/ArpPattern.h"
#include "editor/SetupDialogs.h"
#include "model/GlobalData.h"
#include "ui/ExceptionReport.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"
#include "ui_MainForm.h"

namespace {

// Shows dialog modally, destroying it also when showing it throws.
template <class Dialog, class... Args>
void RunDialog(Args&&... args) {
    auto dialog = std::make_unique<Dialog>(std::forward<Args>(args)...);
    tolvar_ui::ExecModal(*dialog);
}

}  // namespace

RavadEElement& TForm1::ShownEditBuffer() {
    switch (ui->ProgramPage->currentIndex()) {
        case PageMultis:
            return EditMulti;
        case PageDrums:
            return EditDrums;
        default:
            return EditSound;
    }
}

void TForm1::ShowEditBuffer() {
    switch (ui->ProgramPage->currentIndex()) {
        case PageSounds:
            SoundToControls();
            break;
        case PageMultis:
            MultiToControls();
            break;
        case PageDrums:
            DrumsToControls();
            break;
        default:
            break;
    }
}

void TForm1::CopyRowProgramToEditBuffer() {
    const std::vector<QTreeWidgetItem*> rows = SelectedRowsInDisplayOrder();
    if (rows.empty()) return;
    const RavadEElement* program = RowProgram(rows.front());
    RavadEElement& buffer = ShownEditBuffer();
    // The list shows the page's type; anything else is not this page's program.
    if (!program || program->Type() != buffer.Type()) return;
    switch (buffer.Type()) {
        case RavadEElement::TypeSound:
            EditSound = static_cast<const RavadESound&>(*program);
            break;
        case RavadEElement::TypeMulti:
            EditMulti = static_cast<const RavadEMulti&>(*program);
            break;
        default:
            EditDrums = static_cast<const RavadEDrums&>(*program);
            break;
    }
    ShowEditBuffer();
}

void TForm1::lvProgramsDblClick(QObject*) {
    const tolvar_ui::MsgResult answer = tolvar_ui::ShowMessageBox(
        this, tolvar_ui::MsgIcon::None, QStringLiteral("Warning"),
        QStringLiteral("Do you want to copy the selected program into the PC Edit Buffer?"),
        tolvar_ui::MsgButtons::YesNo);
    if (answer != tolvar_ui::MsgResult::Yes) return;
    CopyRowProgramToEditBuffer();
}

void TForm1::ProgramDragOver(QObject*, QObject* Source, bool& Accept) {
    Accept = Source != nullptr && Source == ui->lvPrograms;
}

void TForm1::ProgramDragDrop(QObject*, QObject* Source) {
    if (Source == nullptr || Source != ui->lvPrograms) return;
    // A drop asks as a double click does, once the drag has ended: a modal box inside the
    // drop would hold the drag open.
    QMetaObject::invokeMethod(
        this, [this] { tolvar_ui::Guarded([&] { lvProgramsDblClick(ui->lvPrograms); }); },
        Qt::QueuedConnection);
}

void TForm1::BtnApplyChangesClick(QObject*) {
    // The button's state follows selection changes only; a refill may have left none.
    const std::vector<QTreeWidgetItem*> rows = SelectedRowsInDisplayOrder();
    if (rows.size() != 1) return;
    RavadEElement* destination = RowProgram(rows.front());
    RavadEElement& buffer = ShownEditBuffer();
    if (!destination || destination->Type() != buffer.Type()) return;
    switch (buffer.Type()) {
        case RavadEElement::TypeSound:
            ControlsToSound();
            static_cast<RavadESound&>(*destination) = EditSound;
            break;
        case RavadEElement::TypeMulti:
            ControlsToMulti();
            static_cast<RavadEMulti&>(*destination) = EditMulti;
            break;
        default:
            ControlsToDrums();
            static_cast<RavadEDrums&>(*destination) = EditDrums;
            break;
    }
    FillProgramList();
    for (int i = 0; i < ui->lvPrograms->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ui->lvPrograms->topLevelItem(i);
        if (RowProgram(row) != destination) continue;
        ui->lvPrograms->setCurrentItem(row);
        row->setSelected(true);
        break;
    }
}

void TForm1::BitBtnInitBufferClick(QObject*) {
    switch (ShownEditBuffer().Type()) {
        case RavadEElement::TypeSound:
            EditSound = *InitSound;
            break;
        case RavadEElement::TypeMulti:
            EditMulti = *InitMulti;
            break;
        default:
            EditDrums = *InitDrums;
            break;
    }
    ShowEditBuffer();
}

void TForm1::BitBtnEditArpClick(QObject*) {
    RunDialog<TFormArpPattern>(this, &EditSound, SoundData::ArpSteps);
    FormActivate();
}

void TForm1::BitBtnArtDrumsEditClick(QObject*) {
    RunDialog<TFormArpPattern>(this, &EditDrums, DrumMapData::ArpSteps);
    FormActivate();
}

void TForm1::BitBtnControllersSetupClick(QObject*) {
    RunDialog<TFormControllersSetup>(this);
    FormActivate();
}

void TForm1::BitBtnDisplaySetupClick(QObject*) {
    RunDialog<TFormDisplaySetup>(this);
    FormActivate();
}

void TForm1::BitBtnKeyboardSetupClick(QObject*) {
    RunDialog<TFormKeyboardSetup>(this);
    FormActivate();
}

void TForm1::BitBtnPedalCVSetupClick(QObject*) {
    RunDialog<TFormPedalCVSetup>(this);
    FormActivate();
}
