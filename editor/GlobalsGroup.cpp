// The group "Globals": its binder rows, its lists and their widths.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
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

// Each row names a control and the global parameter byte it binds. The four start-up instrument
// lists pass their number byte's offset explicitly, and keepBank3 is always true here.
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

// Fields as wide as their widest text, and no wider unless the group has room to spare.
void FitFieldWidths(QWidget* group) {
    // Walks every descendant of the group. Only combo boxes and spin boxes get a minimum width,
    // and anything else is skipped.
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

}  // namespace

// The binder is made in the initializer list from GlobalsRows. The instrument lists are then
// filled, each with its own start index i, before InitLists runs.
GlobalsGroup::GlobalsGroup(QGroupBox* group, unsigned char* params, std::function<bool()> shown)
    : group(group), params(params), shown(std::move(shown)), binder(group, GlobalsRows()) {
    // The instrument lists offer every part program; each starts on a different one.
    const char* const instruments[] = {"cbInitInst1", "cbInitInst2", "cbInitInst3", "cbInitInst4"};
    for (int i = 0; i < 4; ++i)
        FillComboBox(static_cast<QComboBox*>(binder.Control(instruments[i])), PartProgramNames, i);
    binder.InitLists();
}

void GlobalsGroup::ToControls() {
    // shown must hold a callable; while it returns false, the controls keep their old values.
    if (!shown()) return;
    binder.Refresh(params);
}

void GlobalsGroup::FromControls() {
    // FromControls writes the lead byte every time, before the bound fields are collected.
    params[G::LeadByte] = G::LeadByteValue;
    binder.Collect(params);
}

void GlobalsGroup::FromChangedControls() {
    binder.CollectChanged(params);
}

// Call this after the lists are filled, because the widths are measured from their contents.
void GlobalsGroup::FitFields() {
    FitFieldWidths(group);
}

}  // namespace tolvar_editor
