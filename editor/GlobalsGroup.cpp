// The group "Globals": its binder rows, its lists and its layout.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "editor/FrameRows.h"
#include "editor/GlobalsGroup.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "ui/CompactComboBox.h"
#include "ui/ContentWidth.h"
#include "ui/FillComboBox.h"

using namespace tolvar_model;
namespace G = GlobalParamsField;

namespace tolvar_editor {

std::vector<tolvar_ui::BoundControl> GlobalsRows() {
    return {
        {"cbInitSelect", IndexField(G::InitSelect, 16), nullptr, {}, {}},
        {"cbInitMode", IndexField(G::InitMode, 2), nullptr, {}, {}},
        ShiftedNumberRow("udInitMultiNumber", G::InitMultiNumber, MultiNumber),
        ProgramRefRow("cbInitInst1", G::InitInst1Bank, G::InitInst1Number, true),
        ProgramRefRow("cbInitInst2", G::InitInst2Bank, G::InitInst2Number, true),
        ProgramRefRow("cbInitInst3", G::InitInst3Bank, G::InitInst3Number, true),
        ProgramRefRow("cbInitInst4", G::InitInst4Bank, G::InitInst4Number, true),
        {"cbMidiChn", IndexField(G::MidiChn, 17), nullptr, {}, {}},
        ShiftedNumberRow("udTuneCents", G::TuneCents, TuneNumber),
        {"udExtInputGain", ValueField(G::ExtInputGain, 1, 4), nullptr, {}, {}},
        {"udSysExDevId", ValueField(G::SysExDevId, 0, 127), nullptr, {}, {}},
        {"cbClockSource", IndexField(G::ClockSource, 4), nullptr, {}, {}},
        {"cbArpSend", FlagField(G::ArpSend), nullptr, {}, {}},
        {"udTranspose", Plus64Field(G::Transpose, -12, 12), nullptr, {}, {}},
        {"cbFX2Link", IndexField(G::FX2Link, 5), nullptr, {}, {}},
        {"cbPgmChgRx", IndexField(G::PgmChgRx, 3), nullptr, {}, {}},
        {"cbPgmChgTx", IndexField(G::PgmChgTx, 3), nullptr, {}, {}},
        {"cbMixInSend", IndexField(G::MixInSend, 8), nullptr, {}, {}},
        MixLevelRow("udMixInLevel", G::MixInLevel),
    };
}

namespace {

// Caption and field pairs, column by column; a caption-less row is a check box over both.
struct GlobalsCell {
    const char* caption;
    const char* field;
};
constexpr GlobalsCell GlobalsColumns[3][4] = {{{"lblMidiChn", "cbMidiChn"},
                                               {"lblTuneCents", "udTuneCents"},
                                               {"lblExtInputGain", "udExtInputGain"},
                                               {"lblSysExDevId", "udSysExDevId"}},
                                              {{"lblClockSource", "cbClockSource"},
                                               {nullptr, "cbArpSend"},
                                               {"lblTranspose", "udTranspose"},
                                               {"lblFX2Link", "cbFX2Link"}},
                                              {{"lblPgmChgRx", "cbPgmChgRx"},
                                               {"lblPgmChgTx", "cbPgmChgTx"},
                                               {"lblMixInSend", "cbMixInSend"},
                                               {"lblMixInLevel", "udMixInLevel"}}};
constexpr GlobalsCell InitColumns[2][4] = {{{"lblInitSelect", "cbInitSelect"},
                                            {"lblInitMode", "cbInitMode"},
                                            {"lblInitMultiNumber", "udInitMultiNumber"},
                                            {nullptr, nullptr}},
                                           {{"lblInitInst1", "cbInitInst1"},
                                            {"lblInitInst2", "cbInitInst2"},
                                            {"lblInitInst3", "cbInitInst3"},
                                            {"lblInitInst4", "cbInitInst4"}}};
const char* const SetupButtons[] = {"BitBtnKeyboardSetup", "BitBtnPedalCVSetup",
                                    "BitBtnDisplaySetup", "BitBtnControllersSetup"};

QWidget* Child(QWidget* group, const char* name) {
    return group->findChild<QWidget*>(QString::fromLatin1(name));
}

// Fields as wide as their widest text, and no wider unless the group has room to spare.
void FitFields(QWidget* group) {
    for (QWidget* w : group->findChildren<QWidget*>()) {
        if (auto* list = qobject_cast<QComboBox*>(w)) {
            // A compact list has this size already; Qt's policy would build the popup now.
            if (!dynamic_cast<tolvar_ui::CompactComboBox*>(list))
                list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        } else if (!qobject_cast<QSpinBox*>(w)) {
            continue;
        }
        w->setMinimumWidth(tolvar_ui::NeededWidth(w));
    }
}

template <size_t Columns>
void FillGrid(QGridLayout* grid, QWidget* group, const GlobalsCell (&cells)[Columns][4],
              int firstColumn) {
    for (size_t c = 0; c < Columns; ++c)
        for (int row = 0; row < 4; ++row) {
            const GlobalsCell& cell = cells[c][row];
            const int column = firstColumn + int(c) * 2;
            if (!cell.field) continue;
            if (cell.caption) {
                grid->addWidget(Child(group, cell.caption), row, column);
                grid->addWidget(Child(group, cell.field), row, column + 1);
            } else {
                grid->addWidget(Child(group, cell.field), row, column, 1, 2);
            }
        }
}

}  // namespace

GlobalsGroup::GlobalsGroup(QGroupBox* group, unsigned char* params, std::function<bool()> shown)
    : group(group), params(params), shown(std::move(shown)), binder(group, GlobalsRows()) {
    // The instrument lists offer every part program; each starts on a different one.
    const char* const instruments[] = {"cbInitInst1", "cbInitInst2", "cbInitInst3", "cbInitInst4"};
    for (int i = 0; i < 4; ++i)
        FillComboBox(static_cast<QComboBox*>(binder.Control(instruments[i])), PartProgramNames, i);
    binder.InitLists();
}

void GlobalsGroup::ToControls() {
    if (!shown()) return;
    binder.Refresh(params);
}

void GlobalsGroup::FromControls() {
    params[G::LeadByte] = G::LeadByteValue;
    binder.Collect(params);
}

void GlobalsGroup::FromChangedControls() {
    binder.CollectChanged(params);
}

void GlobalsGroup::LayOut() {
    QGroupBox* globals = group;
    auto* init = globals->findChild<QGroupBox*>(QStringLiteral("gbInitInstSettings"));
    auto* initGrid = new QGridLayout(init);
    initGrid->setContentsMargins(3, 2, 3, 3);
    initGrid->setHorizontalSpacing(2);
    initGrid->setVerticalSpacing(2);
    FillGrid(initGrid, init, InitColumns, 0);

    auto* grid = new QGridLayout(globals);
    grid->setContentsMargins(3, 2, 3, 3);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    FillGrid(grid, globals, GlobalsColumns, 0);
    // The setup buttons under the captions and fields, beside the start-up settings: the group
    // is as low as those.
    grid->addWidget(init, 0, 6, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (const char* name : SetupButtons) buttons->addWidget(Child(globals, name));
    grid->addLayout(buttons, 4, 0, 1, 6);
    FitFields(globals);
}

}  // namespace tolvar_editor
