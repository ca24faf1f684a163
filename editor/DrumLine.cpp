#include "editor/DrumLine.h"

#include <QComboBox>

#include "editor/FrameRows.h"
#include "editor/ProgramNamesModel.h"
#include "tables/Globals.h"
#include "ui/FillComboBox.h"
#include "ui_DrumLine.h"

using namespace tolvar_model;

TFrameDrumLine::TFrameDrumLine(QWidget* owner) : QWidget(owner), ui(new Ui::FrameDrumLine) {
    ui->setupUi(this);
    tolvar_editor::NameSpinEdit(ui->udVol, "Edit28");
    tolvar_editor::NameSpinEdit(ui->udPan, "Edit53");
    tolvar_editor::NameSpinEdit(ui->udTranspose, "Edit37");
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

void TFrameDrumLine::SetData(const unsigned char* p) {
    binder.Refresh(p);
}

void TFrameDrumLine::GetData(unsigned char* p) const {
    binder.Collect(p);
}

void TFrameDrumLine::FillProgramNames(const RavadESound* sounds) {
    if (programs) programs->FillNames(sounds, nullptr);
}
