/*
 * Builds a fast modulation slot's widgets and binds them to the fast source and destination lists.
 */
#include "editor/ravadEFastMod.h"

#include "ui_ravadEFastMod.h"

TFrameFastMod::TFrameFastMod(QWidget* owner) : TFrameModSlot(owner), ui(new Ui::FrameFastMod) {
    ui->setupUi(this);
    Bind(ModSourceNames, ModDestNames);
}

TFrameFastMod::~TFrameFastMod() = default;
