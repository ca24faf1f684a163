/*
 * Binds the clocked 5.1 delay controls to an effect block's parameter bytes, so SetData and
 * GetData take a pointer to the block's first parameter byte. Every field's offset passes through
 * At, which turns a block offset into a frame offset. Each list takes its texts from a value
 * table. The length list has as many items as its table, and each of the other lists has 128. Once
 * the binder has filled the lists, each list is shown at item 0.
 */
#include "editor/FXClkDelay51.h"

#include "model/DataLayouts.h"
#include "tables/Globals.h"
#include "ui_FXClkDelay51.h"

using namespace tolvar_model;

namespace {
constexpr int At(int blockOffset) {
    // Frame byte k is block byte k + 2, so for example block offset 5 gives frame offset 3.
    return blockOffset - FxBlock::Params;
}
}  // namespace

TFrameClkDelay51::TFrameClkDelay51(QWidget* owner) : QWidget(owner), ui(new Ui::FrameClkDelay51) {
    ui->setupUi(this);
    binder = tolvar_ui::ByteBinder(
        this,
        {{"cbFxClkLength",
          IndexField(At(FxBlock::ClkLength), static_cast<int>(DelayClockValues.size())),
          &DelayClockValues,
          {},
          {}},
         {"cbFxClkFeedback", IndexField(At(FxBlock::ClkFeedback), 128), &FeedbackValues, {}, {}},
         {"cbFxClkLFELP", IndexField(At(FxBlock::ClkLFELP), 128), &Delay51FilterValues, {}, {}},
         {"cbFxClkInputHP", IndexField(At(FxBlock::ClkInputHP), 128), &Delay51FilterValues, {}, {}},
         {"cbFxClkDelayML", IndexField(At(FxBlock::ClkDelayML), 128), &Delay51TapValues, {}, {}},
         {"udFxClkFSLVol", ValueField(At(FxBlock::ClkFSLVol), 0, 127), nullptr, {}, {}},
         {"cbFxClkDelayMR", IndexField(At(FxBlock::ClkDelayMR), 128), &Delay51TapValues, {}, {}},
         {"udFxClkFSRVol", ValueField(At(FxBlock::ClkFSRVol), 0, 127), nullptr, {}, {}},
         {"cbFxClkDelayS2L", IndexField(At(FxBlock::ClkDelayS2L), 128), &Delay51TapValues, {}, {}},
         {"udFxClkCntrSVol", ValueField(At(FxBlock::ClkCntrSVol), 0, 127), nullptr, {}, {}},
         {"cbFxClkDelayS1L", IndexField(At(FxBlock::ClkDelayS1L), 128), &Delay51TapValues, {}, {}},
         {"udFxClkRearSLVol", ValueField(At(FxBlock::ClkRearSLVol), 0, 127), nullptr, {}, {}},
         {"cbFxClkDelayS1R", IndexField(At(FxBlock::ClkDelayS1R), 128), &Delay51TapValues, {}, {}},
         {"udFxClkRearSRVol", ValueField(At(FxBlock::ClkRearSRVol), 0, 127), nullptr, {}, {}}});
    binder.InitLists();
    // This runs after InitLists, once the lists hold their items.
    tolvar_ui::ShowPosition(ui->cbFxClkLength, 0);
    for (QComboBox* list :
         {ui->cbFxClkFeedback, ui->cbFxClkLFELP, ui->cbFxClkInputHP, ui->cbFxClkDelayML,
          ui->cbFxClkDelayMR, ui->cbFxClkDelayS2L, ui->cbFxClkDelayS1L, ui->cbFxClkDelayS1R})
        tolvar_ui::ShowPosition(list, 0);
}

TFrameClkDelay51::~TFrameClkDelay51() = default;
