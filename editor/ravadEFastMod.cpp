#include "editor/ravadEFastMod.h"

#include "editor/ParamControls.h"
#include "tables/Globals.h"
#include "ui_ravadEFastMod.h"

using namespace tolvar_model;
using tolvar_editor::TableField;

TFrameFastMod::TFrameFastMod(QWidget* owner) : QWidget(owner), ui(new Ui::FrameFastMod) {
    ui->setupUi(this);
    binder = tolvar_ui::ByteBinder(
        this, {{"cbSrc", TableField(ModSlot::Src, ModSourceNames), &ModSourceNames, {}, {}},
               {"cbDest", TableField(ModSlot::Dest, ModDestNames), &ModDestNames, {}, {}},
               {"udAmount", Plus64Field(ModSlot::Amount, -64, 63), nullptr, {}, {}}});
}

TFrameFastMod::~TFrameFastMod() = default;

void TFrameFastMod::InitLists() {
    binder.InitLists();
    tolvar_ui::ShowPosition(ui->cbSrc, 0);
    tolvar_ui::ShowPosition(ui->cbDest, 0);
}
