// The group "Globals": the global parameters the main window shows itself (the setup dialogs
// edit the rest of the block), and the drawing of the editor page tabs.

#include <QFontMetrics>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>

#include "app/MainForm.h"
#include "editor/FrameRows.h"
#include "model/ravadEGlobal.h"
#include "ui_MainForm.h"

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

}  // namespace tolvar_editor

namespace {
constexpr unsigned char GlobalLeadByte = 0x31;
}

void TForm1::GlobalsToControls() {
    if (!IsFormVisible()) return;
    globalsBinder.Refresh(GlobalParams);
}

void TForm1::ControlsToGlobals() {
    GlobalParams[G::LeadByte] = GlobalLeadByte;
    globalsBinder.Collect(GlobalParams);
}

void TForm1::ProgramPageDrawTab(QPainter& Canvas, int TabIndex, const QRect& Rect, bool Active) {
    const QString text = ui->ProgramPage->tabText(TabIndex);
    const QTabBar* bar = ui->ProgramPage->tabBar();
    Canvas.setFont(bar->font());
    const QFontMetrics metrics(bar->font());
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    const int x = Rect.left() + (Rect.width() - w) / 2 + 1;
    const int y = Rect.top() + (Rect.height() - h) / 2 + 1;
    Canvas.setPen(bar->palette().color(Active ? QPalette::Highlight : QPalette::WindowText));
    Canvas.drawText(QRect(x, y, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
