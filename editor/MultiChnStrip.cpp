#include "editor/MultiChnStrip.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <stdexcept>

#include "editor/FrameRows.h"
#include "editor/PartClipboard.h"
#include "editor/ProgramNamesModel.h"
#include "model/GlobalData.h"
#include "tables/Globals.h"
#include "ui/ContentWidth.h"
#include "ui/ExceptionReport.h"
#include "ui/FillComboBox.h"
#include "ui_MultiChnStrip.h"

using namespace tolvar_model;

namespace {

constexpr int ClipboardSize = 16;  // MultiPart bytes 0-15
constexpr int FirstDrumProgram = 300;

// The program a strip's item plays, with the offsets of its two mix bytes, or null.
RavadEElement* MixProgram(int item, int& fx1Mix, int& fx2Mix) {
    if (item >= 0 && item < FirstDrumProgram && Sounds) {
        fx1Mix = SoundData::Fx1 + FxBlock::Mix;
        fx2Mix = SoundData::Fx2 + FxBlock::Mix;
        return &Sounds[item];
    }
    if (item >= FirstDrumProgram && item < FirstDrumProgram + InstrumentDrumMaps && DrumMaps) {
        fx1Mix = DrumMapData::Fx1 + FxBlock::Mix;
        fx2Mix = DrumMapData::Fx2 + FxBlock::Mix;
        return &DrumMaps[item - FirstDrumProgram];
    }
    return nullptr;
}

// The visible columns left to right and the heading over each (none over the buttons).
struct StripColumn {
    const char* control;
    const char* heading;
};
constexpr StripColumn StripColumns[] = {
    {"cbProgram", "lblMultiHead0"}, {"cbMidiChn", "lblMultiHead1"},  {"udVol", "lblMultiHead2"},
    {"udTransp", "lblMultiHead3"},  {"udDetune", "lblMultiHead4"},   {"cbOutput", "lblMultiHead5"},
    {"cbPan", "lblMultiHead6"},     {"udLowVel", "lblMultiHead7"},   {"udHighVel", "lblMultiHead8"},
    {"cbLowKey", "lblMultiHead9"},  {"cbHighKey", "lblMultiHead10"}, {"cbStatus", "lblMultiHead17"},
    {"udFX1Mix", "lblMultiHead18"}, {"udFX2Mix", "lblMultiHead19"},  {"BtnCopy", nullptr},
    {"BtnPaste", nullptr}};
constexpr int ColumnGap = 2;

}  // namespace

int tolvar_editor::LayOutStripColumns(const std::vector<TFrameMultiChnStrip*>& strips,
                                      QWidget* headings) {
    if (strips.empty()) return 0;
    const TFrameMultiChnStrip* first = strips.front();
    int x = first->findChild<QWidget*>(QStringLiteral("cbProgram"))->x();
    for (const StripColumn& column : StripColumns) {
        const QString name = QString::fromLatin1(column.control);
        const QWidget* control = first->findChild<QWidget*>(name);
        int width = control->width();
        // The program list shows program names, not texts of ours: it keeps its width.
        if (name != QLatin1String("cbProgram"))
            width = std::max(width, tolvar_ui::NeededWidth(control));
        QLabel* heading = column.heading
                              ? headings->findChild<QLabel*>(QString::fromLatin1(column.heading))
                              : nullptr;
        if (heading) width = std::max(width, heading->sizeHint().width());
        for (TFrameMultiChnStrip* strip : strips) {
            QWidget* w = strip->findChild<QWidget*>(name);
            w->setGeometry(x, w->y(), width, w->height());
        }
        if (heading) heading->setGeometry(first->x() + x, heading->y(), width, heading->height());
        x += width + ColumnGap;
    }
    return x - ColumnGap;
}

TFrameMultiChnStrip::TFrameMultiChnStrip(QWidget* owner)
    : QWidget(owner), ui(new Ui::FrameMultiChnStrip) {
    ui->setupUi(this);
    tolvar_editor::NameSpinEdit(ui->udVol, "Edit28");
    tolvar_editor::NameSpinEdit(ui->udTransp, "Edit37");
    tolvar_editor::NameSpinEdit(ui->udDetune, "Edit51");
    tolvar_editor::NameSpinEdit(ui->udLowVel, "Edit69");
    tolvar_editor::NameSpinEdit(ui->udHighVel, "Edit72");
    tolvar_editor::NameSpinEdit(ui->udFX1Mix, "ebFX1Mix");
    tolvar_editor::NameSpinEdit(ui->udFX2Mix, "ebFX2Mix");
    tolvar_editor::NameSpinEdit(ui->udPattern, "ebPattern");
    binder = tolvar_ui::ByteBinder(
        this, {tolvar_editor::ProgramRefRow("cbProgram", MultiPart::Bank, false),
               {"cbMidiChn", IndexField(MultiPart::MidiChn, 18), nullptr, {}, {}},
               {"udVol", ValueField(MultiPart::Vol, 0, 127), nullptr, {}, {}},
               {"udTransp", Plus64Field(MultiPart::Transp, -48, 48), nullptr, {}, {}},
               {"udDetune", Plus64Field(MultiPart::Detune, -64, 63), nullptr, {}, {}},
               {"cbOutput", IndexField(MultiPart::Output, 8), nullptr, {}, {}},
               {"cbStatus", IndexField(MultiPart::Status, 2), nullptr, {}, {}},
               {"cbPan", IndexField(MultiPart::Pan, 128), nullptr, {}, {}},
               {"udLowVel", ValueField(MultiPart::LowVel, 0, 127), nullptr, {}, {}},
               {"udHighVel", ValueField(MultiPart::HighVel, 0, 127), nullptr, {}, {}},
               {"cbLowKey", IndexField(MultiPart::LowKey, 128), nullptr, {}, {}},
               {"cbHighKey", IndexField(MultiPart::HighKey, 128), nullptr, {}, {}}});

    using tolvar_ui::Guarded;
    connect(ui->BtnCopy, &QPushButton::clicked, this,
            [this] { Guarded([&] { BtnCopyClick(ui->BtnCopy); }); });
    connect(ui->BtnPaste, &QPushButton::clicked, this,
            [this] { Guarded([&] { BtnPasteClick(ui->BtnPaste); }); });
    connect(ui->cbProgram, &QComboBox::activated, this,
            [this](int) { Guarded([&] { cbProgramChange(ui->cbProgram); }); });
    // Refreshes set the mixes with signals blocked: a change seen here is the user's.
    for (QSpinBox* mix : {ui->udFX1Mix, ui->udFX2Mix})
        connect(mix, &QSpinBox::valueChanged, this, [this](int) { mixesEdited = true; });

    SetShowPattern(false);
    SetShowFX1Mix(false);
}

TFrameMultiChnStrip::~TFrameMultiChnStrip() = default;

void TFrameMultiChnStrip::InitLists(tolvar_editor::ProgramNamesModel* programModel) {
    programs = programModel;
    binder.InitLists();
    FillComboBox(ui->cbLowKey, NoteNames, 0);
    FillComboBox(ui->cbHighKey, NoteNames, 127);
    // The last pan text has no 7-bit byte.
    ValueNameTable pans(PanValues.begin(),
                        PanValues.begin() + std::min<size_t>(128, PanValues.size()));
    FillComboBox(ui->cbPan, pans, 64);
    tolvar_editor::ShareProgramList(ui->cbProgram, programs, 0);
}

void TFrameMultiChnStrip::SetShowPattern(bool show) {
    showPattern = show;
    ui->udPattern->setVisible(show);
}

void TFrameMultiChnStrip::SetShowFX1Mix(bool show) {
    showFX1Mix = show;
    ui->udFX1Mix->setVisible(show);
}

void TFrameMultiChnStrip::SetData(const unsigned char* p) {
    Show(p, false);
}

void TFrameMultiChnStrip::Show(const unsigned char* p, bool asEdit) {
    if (asEdit)
        binder.ShowAsEdit(p);
    else
        binder.Refresh(p);
    rememberedProgram = SelectedProgram();
    LoadMixes();
}

void TFrameMultiChnStrip::GetData(unsigned char* p) {
    binder.Collect(p);
    StoreMixes();
}

void TFrameMultiChnStrip::GetChangedData(unsigned char* p) {
    binder.CollectChanged(p);
    StoreMixes();
}

void TFrameMultiChnStrip::FillProgramNames(const RavadESound* sounds, const RavadEDrums* drums) {
    if (programs) programs->FillNames(sounds, drums);
    // The names came from the memory image as it is now; so do the mixes.
    ReloadMixes();
}

int TFrameMultiChnStrip::SelectedProgram() const {
    return ui->cbProgram->currentIndex();
}

void TFrameMultiChnStrip::RestoreProgram() {
    tolvar_ui::ShowPosition(ui->cbProgram, rememberedProgram);
}

void TFrameMultiChnStrip::ReloadMixes() {
    if (!mixesEdited) LoadMixes();
}

void TFrameMultiChnStrip::LoadMixes() {
    int fx1 = 0;
    int fx2 = 0;
    if (const RavadEElement* program = MixProgram(SelectedProgram(), fx1, fx2)) {
        const MidiMsg& data = program->Data();
        tolvar_ui::ShowPosition(ui->udFX1Mix, data[fx1]);
        tolvar_ui::ShowPosition(ui->udFX2Mix, data[fx2]);
    }
    mixesEdited = false;
}

void TFrameMultiChnStrip::StoreMixes() {
    if (!mixesEdited) return;
    int fx1 = 0;
    int fx2 = 0;
    RavadEElement* program = MixProgram(SelectedProgram(), fx1, fx2);
    if (!program) return;
    MidiMsg data;
    program->GetData(data);
    Encode(ValueField(fx1, 0, 127), ui->udFX1Mix->value(), data.data());
    Encode(ValueField(fx2, 0, 127), ui->udFX2Mix->value(), data.data());
    program->SetData(data);
    mixesEdited = false;
}

void TFrameMultiChnStrip::BtnCopyClick(QObject*) {
    std::vector<unsigned char>& clipboard = PartClipboard.value();
    if (clipboard.empty()) clipboard.assign(ClipboardSize, 0);
    GetData(clipboard.data());
}

void TFrameMultiChnStrip::BtnPasteClick(QObject*) {
    const std::vector<unsigned char>& clipboard = PartClipboard.value();
    if (clipboard.size() < ClipboardSize) return;
    // The user's change: a dialog opened before the part is written back keeps it.
    Show(clipboard.data(), true);
}

void TFrameMultiChnStrip::cbProgramChange(QObject*) {
    if (checkProgramChange && checkProgramChange(this) != 0) return;
    rememberedProgram = SelectedProgram();
    LoadMixes();
}
