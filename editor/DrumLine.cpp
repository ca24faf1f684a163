/*
 * Shows one drum-map instrument as a row of controls and moves its bytes through a byte binder.
 * SetData refreshes the controls from the entry's byte 0, and GetData or GetChangedData write them
 * back. InitLists comes first: it fills the binder's lists, the key list from the note names, and
 * the program list from a model shared by every line. Columns are lined up across lines in two
 * steps. The caller takes NeededWidths from each line and then passes the result to
 * SetColumnWidths, which leaves the program list's width free.
 */
#include "editor/DrumLine.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QSpinBox>
#include <algorithm>

#include "editor/FrameRows.h"
#include "editor/ProgramNamesModel.h"
#include "tables/Globals.h"
#include "ui/ContentWidth.h"
#include "ui/FillComboBox.h"
#include "ui_DrumLine.h"

using namespace tolvar_model;

TFrameDrumLine::TFrameDrumLine(QWidget* owner) : QWidget(owner), ui(new Ui::FrameDrumLine) {
    ui->setupUi(this);
    tolvar_editor::NameSpinEdit(ui->udVol, "Edit28");
    tolvar_editor::NameSpinEdit(ui->udPan, "Edit53");
    tolvar_editor::NameSpinEdit(ui->udTranspose, "Edit37");
    // The output list has 3 items and the key list 128, while pan and transpose are signed spin
    // ranges.
    binder = tolvar_ui::ByteBinder(
        this, {tolvar_editor::ProgramRefRow("cbProgram", DrumInstrument::Bank, false),
               {"cbOutput", IndexField(DrumInstrument::Output, 3), nullptr, {}, {}},
               {"udPan", Plus64Field(DrumInstrument::Pan, -64, 63), nullptr, {}, {}},
               {"cbKey", IndexField(DrumInstrument::Key, 128), nullptr, {}, {}},
               {"udTranspose", Plus64Field(DrumInstrument::Transpose, -60, 60), nullptr, {}, {}},
               {"udVol", ValueField(DrumInstrument::Vol, 0, 127), nullptr, {}, {}}});
}

TFrameDrumLine::~TFrameDrumLine() = default;

void TFrameDrumLine::InitLists(tolvar_editor::ProgramNamesModel* programModel) {
    programs = programModel;
    binder.InitLists();
    FillComboBox(ui->cbKey, NoteNames, 64);
    tolvar_editor::ShareProgramList(ui->cbProgram, programs, 0);
}

QWidget* TFrameDrumLine::Column(int i) const {
    const std::array<QWidget*, ColumnCount> columns{ui->lblSound,   ui->cbProgram, ui->udVol,
                                                    ui->udPan,      ui->cbOutput,  ui->cbKey,
                                                    ui->udTranspose};
    // An index outside 0..ColumnCount-1 gives null, and the array is rebuilt on each call.
    return i >= 0 && i < ColumnCount ? columns[static_cast<size_t>(i)] : nullptr;
}

TFrameDrumLine::ColumnWidths TFrameDrumLine::NeededWidths(const ColumnWidths& atLeast) const {
    ColumnWidths widths{};
    for (int i = 0; i < ColumnCount; ++i) {
        QWidget* control = Column(i);
        // The program list shows free names: its minimum is what it was given for them.
        int need = control->minimumWidth();
        // A spin box needs the width of its range, a label its text and the other lists their
        // widest item; the program list keeps its minimum width.
        if (auto* spin = qobject_cast<QSpinBox*>(control))
            need = tolvar_ui::SpinWidthForRange(spin);
        else if (auto* label = qobject_cast<QLabel*>(control))
            need = label->sizeHint().width();
        else if (control != ui->cbProgram)
            need = tolvar_ui::ListWidthForItems(static_cast<QComboBox*>(control));
        // The larger of need and floor wins: a need of 40 with atLeast 60 gives 60.
        widths[static_cast<size_t>(i)] = std::max(need, atLeast[static_cast<size_t>(i)]);
    }
    return widths;
}

void TFrameDrumLine::SetColumnWidths(const ColumnWidths& widths) {
    for (int i = 0; i < ColumnCount; ++i)
        if (Column(i) != ui->cbProgram) Column(i)->setFixedWidth(widths[static_cast<size_t>(i)]);
}

int TFrameDrumLine::ColumnGap() const {
    // The gap is the frame layout's one spacing value, the same between every pair of columns.
    return layout()->spacing();
}

void TFrameDrumLine::SetData(const unsigned char* p) {
    binder.Refresh(p);
}

void TFrameDrumLine::GetData(unsigned char* p) const {
    binder.Collect(p);
}

void TFrameDrumLine::FillProgramNames(const RavadESound* sounds) {
    // Before InitLists, programs is null and nothing is filled.
    if (programs) programs->FillNames(sounds, nullptr);
}
