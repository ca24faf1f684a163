/*
 * Binds an oscillator row's controls to its block. The octave is a custom row that turns the byte
 * into a list position and back. The two sub-oscillator rows read and write only while HasSubOsc
 * is set. InitLists sets that flag, shows or hides the sub-oscillator fields, and rebuilds the
 * waveform list with five or seven texts, so it must run before bytes are loaded.
 */
#include "editor/ravadEOsc.h"

#include <QSignalBlocker>

#include "editor/ParamControls.h"
#include "model/EditorCodecs.h"
#include "tables/Globals.h"
#include "ui_ravadEOsc.h"

using namespace tolvar_model;
using tolvar_ui::BoundControl;

namespace {

// Octave steps: item k is byte 16 + 12 k.
BoundControl OctaveRow() {
    return tolvar_ui::Custom(
        "cbOctave",
        [](QWidget* c, const unsigned char* p) {
            tolvar_ui::ShowPosition(c, OctaveItem(p[OscBlock::Octave]));
        },
        [](QWidget* c, unsigned char* p) {
            // The old byte is passed with the position so OctaveByte has it to fall back on.
            p[OscBlock::Octave] = OctaveByte(tolvar_ui::ControlPosition(c), p[OscBlock::Octave]);
        });
}

// A sub-oscillator field: shown and written only while the oscillator has one.
BoundControl SubOscRow(const char* name, ByteField field, const bool& hasSubOsc) {
    // hasSubOsc is captured by reference, so each refresh and collect sees the flag's current
    // value, not its value when the row was built.
    return tolvar_ui::Custom(
        name,
        [field, &hasSubOsc](QWidget* c, const unsigned char* p) {
            // With no sub-oscillator nothing is shown, and nothing is written on collect either.
            // Bytes 12 and 13 are then left as the buffer had them.
            if (hasSubOsc) tolvar_ui::ShowPosition(c, Decode(field, p));
        },
        [field, &hasSubOsc](QWidget* c, unsigned char* p) {
            if (hasSubOsc) Encode(field, tolvar_ui::ControlPosition(c), p);
        });
}

}  // namespace

TFrameOSCLine::TFrameOSCLine(QWidget* owner) : QWidget(owner), ui(new Ui::FrameOSCLine) {
    ui->setupUi(this);
    using tolvar_editor::TableField;
    binder = tolvar_ui::ByteBinder(
        this,
        {OctaveRow(),
         {"udSemiTone", Plus64Field(OscBlock::SemiTone, -12, 12), nullptr, {}, {}},
         {"udDetune", Plus64Field(OscBlock::Detune, -64, 63), nullptr, {}, {}},
         {"udPB", Plus64Field(OscBlock::PB, -24, 24), nullptr, {}, {}},
         {"cbKeybdTrack", TableField(OscBlock::KeybdTrack, PercentValues), &PercentValues, {}, {}},
         {"cbFMSrc", TableField(OscBlock::FMSrc, FMSourceNames), &FMSourceNames, {}, {}},
         {"udFMAmount", ValueField(OscBlock::FMAmount, 0, 127), nullptr, {}, {}},
         {"cbWF", IndexField(OscBlock::WF, 7), nullptr, {}, {}},
         {"udPW", ValueField(OscBlock::PW, 0, 127), nullptr, {}, {}},
         {"cbPWMSource", TableField(OscBlock::PWMSource, ModSourceNames), &ModSourceNames, {}, {}},
         {"udPWM", Plus64Field(OscBlock::PWM, -64, 63), nullptr, {}, {}},
         SubOscRow("udSubFreqDiv", ValueField(OscBlock::SubFreqDiv, 1, 32), HasSubOsc),
         SubOscRow("udSubVolume", ValueField(OscBlock::SubVolume, 0, 127), HasSubOsc)});
}

TFrameOSCLine::~TFrameOSCLine() = default;

void TFrameOSCLine::InitLists(bool hasSubOsc) {
    // The flag is stored first, so every refresh and collect from now on follows it.
    HasSubOsc = hasSubOsc;
    binder.InitLists();
    tolvar_ui::ShowPosition(ui->cbFMSrc, 0);
    tolvar_ui::ShowPosition(ui->cbKeybdTrack, 64);
    for (QWidget* sub :
         {static_cast<QWidget*>(ui->udSubFreqDiv), static_cast<QWidget*>(ui->udSubVolume)}) {
        sub->setEnabled(hasSubOsc);
        sub->setVisible(hasSubOsc);
    }
    {
        // The waveform list is rebuilt with its signals blocked, so clearing and filling it
        // reports no index change. It ends with nothing selected.
        const QSignalBlocker block(ui->cbWF);
        ui->cbWF->clear();
        ui->cbWF->addItems({"Off", "Pulse", "Saw", "Triangle", "Sine"});
        // A waveform byte of 5 or 6 can only be shown when these two items exist.
        if (hasSubOsc) ui->cbWF->addItems({"Alt1", "Alt2"});
        ui->cbWF->setCurrentIndex(-1);
    }
    tolvar_ui::ShowPosition(ui->cbPWMSource, 0);
}
