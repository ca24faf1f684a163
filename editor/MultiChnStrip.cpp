#include "editor/MultiChnStrip.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <stdexcept>
#include <vector>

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

// The widgets a row shows left to right, with those hidden that keep their place.
std::vector<QWidget*> ShownColumns(const QLayout* row) {
    std::vector<QWidget*> columns;
    for (int i = 0; i < row->count(); ++i)
        if (QWidget* w = row->itemAt(i)->widget())
            if (!w->isHidden() || w->sizePolicy().retainSizeWhenHidden()) columns.push_back(w);
    return columns;
}

}  // namespace

void tolvar_editor::LayOutStrips(const std::vector<TFrameMultiChnStrip*>& strips, QWidget* group) {
    if (strips.empty()) return;
    // The group's rows: the headings, then the strips. A heading over each strip column but
    // the part's caption (first) and the two buttons (last).
    auto* rows = qobject_cast<QBoxLayout*>(group->layout());
    auto* headingRow = rows ? qobject_cast<QBoxLayout*>(rows->itemAt(0)->layout()) : nullptr;
    if (!headingRow) throw std::logic_error("the parts' group has no row of headings");
    const std::vector<QWidget*> headings = ShownColumns(headingRow);
    const std::vector<QWidget*> first = ShownColumns(strips.front()->layout());
    if (first.size() != headings.size() + 3)
        throw std::logic_error("the parts' headings do not match the strip's columns");

    // Every column but the program's as wide as its widest value or its heading: the program
    // lists alone take or give up room, so the columns line up on every strip.
    std::vector<int> widths(first.size());
    for (const TFrameMultiChnStrip* strip : strips)
        widths[0] = std::max(widths[0], ShownColumns(strip->layout())[0]->sizeHint().width());
    for (size_t i = 1; i < first.size(); ++i) {
        // A button as wide as its caption and the style's frame, not the style's least width.
        if (const auto* button = qobject_cast<const QPushButton*>(first[i]))
            widths[i] = button->fontMetrics().horizontalAdvance(button->text()) + 24;
        else
            widths[i] = tolvar_ui::NeededWidth(first[i]);
        if (i <= headings.size())
            widths[i] = std::max(widths[i], headings[i - 1]->sizeHint().width());
    }
    for (TFrameMultiChnStrip* strip : strips) {
        const std::vector<QWidget*> columns = ShownColumns(strip->layout());
        for (size_t i = 0; i < columns.size(); ++i)
            if (i != 1) columns[i]->setFixedWidth(widths[i]);
    }
    headings.front()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headingRow->setStretchFactor(headings.front(), 1);
    for (size_t i = 1; i < headings.size(); ++i) headings[i]->setFixedWidth(widths[i + 1]);
    // Place keepers over the part's caption and the buttons.
    auto keeper = [group](int width) {
        auto* w = new QWidget(group);
        w->setFixedWidth(width);
        return w;
    };
    headingRow->setSpacing(strips.front()->layout()->spacing());
    headingRow->insertWidget(0, keeper(widths[0]));
    for (size_t i = first.size() - 2; i < first.size(); ++i)
        headingRow->addWidget(keeper(widths[i]));
    for (TFrameMultiChnStrip* strip : strips) rows->addWidget(strip);
    rows->addStretch(1);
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
    // The pattern number is neither loaded nor stored.
    ui->udPattern->hide();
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

    // Shown on some strips only: hidden, it keeps its place, so the columns line up.
    QSizePolicy policy = ui->udFX1Mix->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    ui->udFX1Mix->setSizePolicy(policy);
    // Switches the page never showed and that hold none of the part's bytes.
    for (QWidget* w : {static_cast<QWidget*>(ui->cbPB), static_cast<QWidget*>(ui->cbMW),
                       static_cast<QWidget*>(ui->cbAT), static_cast<QWidget*>(ui->cbSus),
                       static_cast<QWidget*>(ui->cbButtons), static_cast<QWidget*>(ui->cbPC),
                       static_cast<QWidget*>(ui->cbMidiRx), static_cast<QWidget*>(ui->cbMidiTx)})
        w->hide();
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
