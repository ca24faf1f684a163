/*
 * Builds a standard modulation slot's widgets and binds them to the matrix source and destination
 * lists.
 */
#include "editor/ravadEStdMod.h"

#include "ui_ravadEStdMod.h"

TFrameStdMod::TFrameStdMod(QWidget* owner) : TFrameModSlot(owner), ui(new Ui::FrameStdMod) {
    ui->setupUi(this);
    Bind(ModMatrixSourceNames, ModMatrixDestNames);
}

TFrameStdMod::~TFrameStdMod() = default;
