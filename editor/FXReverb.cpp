/*
 * Binds the reverb controls to an effect block's parameter bytes, with At shifting each block
 * offset. Size and pre-delay are 128-item lists with value tables, and both are shown at item 64
 * once their lists are filled. The other six fields are spin values from 0 to 127.
 */
#include "editor/FXReverb.h"

#include "model/DataLayouts.h"
#include "tables/Globals.h"
#include "ui_FXReverb.h"

using namespace tolvar_model;

namespace {
// Frame bytes count from the first parameter byte of the block.
constexpr int At(int blockOffset) {
    return blockOffset - FxBlock::Params;
}
}  // namespace

TFrameReverb::TFrameReverb(QWidget* owner) : QWidget(owner), ui(new Ui::FrameReverb) {
    ui->setupUi(this);
    binder = tolvar_ui::ByteBinder(
        this, {{"cbFxRevSize", IndexField(At(FxBlock::RevSize), 128), &ReverbSizeValues, {}, {}},
               {"udFxRevShape", ValueField(At(FxBlock::RevShape), 0, 127), nullptr, {}, {}},
               {"udFxRevDecay", ValueField(At(FxBlock::RevDecay), 0, 127), nullptr, {}, {}},
               {"cbFxRevPreDelay",
                IndexField(At(FxBlock::RevPreDelay), 128),
                &ReverbPreDelayValues,
                {},
                {}},
               {"udFxRevLowPass", ValueField(At(FxBlock::RevLowPass), 0, 127), nullptr, {}, {}},
               {"udFxRevHighPass", ValueField(At(FxBlock::RevHighPass), 0, 127), nullptr, {}, {}},
               {"udFxRevDiffusion", ValueField(At(FxBlock::RevDiffusion), 0, 127), nullptr, {}, {}},
               {"udFxRevDamping", ValueField(At(FxBlock::RevDamping), 0, 127), nullptr, {}, {}}});
    binder.InitLists();
    // This comes after InitLists, so item 64 exists in both lists.
    tolvar_ui::ShowPosition(ui->cbFxRevSize, 64);
    tolvar_ui::ShowPosition(ui->cbFxRevPreDelay, 64);
}

TFrameReverb::~TFrameReverb() = default;
