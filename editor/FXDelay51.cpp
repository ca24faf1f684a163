/*
 * Binds the 5.1 delay controls to an effect block's parameter bytes, so SetData and GetData take a
 * pointer to the block's first parameter byte. At shifts each block offset to a frame offset. Each
 * list has 128 items and takes its texts from a value table: delay times, feedback, filter or tap
 * values. The volumes are spin fields from 0 to 127. After InitLists fills the lists, the delay
 * list is shown at item 32 and every other list at item 0.
 */
#include "editor/FXDelay51.h"

#include "model/DataLayouts.h"
#include "tables/Globals.h"
#include "ui_FXDelay51.h"

using namespace tolvar_model;

namespace {
constexpr int At(int blockOffset) {
    // Block offset 7 becomes frame offset 5, since frame byte k is block byte k + 2.
    return blockOffset - FxBlock::Params;
}
}  // namespace

TFrameDelay51::TFrameDelay51(QWidget* owner) : QWidget(owner), ui(new Ui::FrameDelay51) {
    ui->setupUi(this);
    binder = tolvar_ui::ByteBinder(
        this,
        {{"cbFxDly51Delay", IndexField(At(FxBlock::Dly51Delay), 128), &DelayTimeValues, {}, {}},
         {"cbFxDly51Feedback",
          IndexField(At(FxBlock::Dly51Feedback), 128),
          &FeedbackValues,
          {},
          {}},
         {"cbFxDly51LFELP", IndexField(At(FxBlock::Dly51LFELP), 128), &Delay51FilterValues, {}, {}},
         {"cbFxDly51InputHP",
          IndexField(At(FxBlock::Dly51InputHP), 128),
          &Delay51FilterValues,
          {},
          {}},
         {"cbFxDly51DelayML",
          IndexField(At(FxBlock::Dly51DelayML), 128),
          &Delay51TapValues,
          {},
          {}},
         {"udFxDly51FSLVol", ValueField(At(FxBlock::Dly51FSLVol), 0, 127), nullptr, {}, {}},
         {"cbFxDly51DelayMR",
          IndexField(At(FxBlock::Dly51DelayMR), 128),
          &Delay51TapValues,
          {},
          {}},
         {"udFxDly51FSRVol", ValueField(At(FxBlock::Dly51FSRVol), 0, 127), nullptr, {}, {}},
         {"cbFxDly51DelayS2L",
          IndexField(At(FxBlock::Dly51DelayS2L), 128),
          &Delay51TapValues,
          {},
          {}},
         {"udFxDly51CntrSVol", ValueField(At(FxBlock::Dly51CntrSVol), 0, 127), nullptr, {}, {}},
         {"cbFxDly51DelayS1L",
          IndexField(At(FxBlock::Dly51DelayS1L), 128),
          &Delay51TapValues,
          {},
          {}},
         {"udFxDly51RearSLVol", ValueField(At(FxBlock::Dly51RearSLVol), 0, 127), nullptr, {}, {}},
         {"cbFxDly51DelayS1R",
          IndexField(At(FxBlock::Dly51DelayS1R), 128),
          &Delay51TapValues,
          {},
          {}},
         {"udFxDly51RearSRVol", ValueField(At(FxBlock::Dly51RearSRVol), 0, 127), nullptr, {}, {}}});
    binder.InitLists();
    // The delay list alone starts at item 32, and it must come after InitLists so that the item
    // exists.
    tolvar_ui::ShowPosition(ui->cbFxDly51Delay, 32);
    // The feedback, both filter lists and the five tap lists all start at item 0.
    for (QComboBox* list : {ui->cbFxDly51Feedback, ui->cbFxDly51LFELP, ui->cbFxDly51InputHP,
                            ui->cbFxDly51DelayML, ui->cbFxDly51DelayMR, ui->cbFxDly51DelayS2L,
                            ui->cbFxDly51DelayS1L, ui->cbFxDly51DelayS1R})
        tolvar_ui::ShowPosition(list, 0);
}

TFrameDelay51::~TFrameDelay51() = default;
