#include "editor/ravadEStdMod.h"

#include "editor/ParamControls.h"
#include "tables/Globals.h"
#include "ui_ravadEStdMod.h"

using namespace tolvar_model;
using tolvar_editor::TableField;

TFrameStdMod::TFrameStdMod(QWidget* owner) : QWidget(owner), ui(new Ui::FrameStdMod) {
    ui->setupUi(this);
    binder = tolvar_ui::ByteBinder(
        this,
        {{"cbSrc", TableField(ModSlot::Src, ModMatrixSourceNames), &ModMatrixSourceNames, {}, {}},
         {"cbDest", TableField(ModSlot::Dest, ModMatrixDestNames), &ModMatrixDestNames, {}, {}},
         {"udAmount", Plus64Field(ModSlot::Amount, -64, 63), nullptr, {}, {}}});
}

TFrameStdMod::~TFrameStdMod() = default;

void TFrameStdMod::InitLists() {
    binder.InitLists();
    tolvar_ui::ShowPosition(ui->cbSrc, 0);
    tolvar_ui::ShowPosition(ui->cbDest, 0);
}
