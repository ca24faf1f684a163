// The multi and drum map pages: their frames and lists, and the maps between the multi and
// drum map edit buffers and the pages. Each page refresh works on a copy of the buffer's bytes;
// each collect starts from that copy, so bytes no control shows keep their values.

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

#include "app/MainForm.h"
#include "app/ProgramList.h"
#include "editor/ArpBlockEditor.h"
#include "editor/DrumLine.h"
#include "editor/FrameRows.h"
#include "editor/FxBlockEditor.h"
#include "editor/MultiChnStrip.h"
#include "editor/ProgramNamesModel.h"
#include "model/GlobalData.h"
#include "tables/Globals.h"
#include "ui/ContentWidth.h"
#include "ui/EventHooks.h"
#include "ui/ExceptionReport.h"
#include "ui/FillComboBox.h"
#include "ui/MessageBox.h"
#include "ui_MainForm.h"

namespace tolvar_editor {
std::vector<tolvar_ui::BoundControl> GlobalsRows();
}

using namespace tolvar_model;
using tolvar_ui::BoundControl;

namespace {

constexpr int StripPitch = 24;
constexpr int StripTop = 34;
constexpr int StripWidth = 1130;
constexpr int DrumLinePitch = 28;
constexpr int DrumLineTop = 20;
constexpr int DrumLineLeft = 2;
constexpr int DrumColumnGap = 4;
constexpr int DrumLinesPerColumn = 16;
constexpr int DrumHeadingCount = 6;
// The line column under each heading: Sound, Volume, Pan, Output, Key, Transp.
constexpr int DrumHeadingColumn[DrumHeadingCount] = {0, 2, 3, 4, 5, 6};
constexpr int GroupGap = 2;

std::vector<BoundControl> MultiRows() {
    return {{"udMultiVolume", ValueField(MultiData::MultiVolume, 0, 127), nullptr, {}, {}},
            {"cbMultiControllerW", IndexField(MultiData::MultiControllerW, 121), nullptr, {}, {}},
            {"cbMultiControllerX", IndexField(MultiData::MultiControllerX, 121), nullptr, {}, {}},
            {"cbMultiControllerY", IndexField(MultiData::MultiControllerY, 121), nullptr, {}, {}},
            {"cbMultiControllerZ", IndexField(MultiData::MultiControllerZ, 121), nullptr, {}, {}},
            {"cbMultiTempo", IndexField(MultiData::MultiTempo, 128), nullptr, {}, {}}};
}

QLabel* DrumHeading(QWidget* panel, int drumColumn, int heading) {
    return panel->findChild<QLabel*>(
        QStringLiteral("lblDrumHead%1_%2").arg(drumColumn + 1).arg(heading));
}

// Every drum line's columns as wide as the widest caption, value or heading needs, the lines
// in two columns, the headings over their controls and the panel around them.
void ArrangeDrumLines(QWidget* panel, const std::vector<TFrameDrumLine*>& lines) {
    TFrameDrumLine::ColumnWidths atLeast{};
    for (int h = 0; h < DrumHeadingCount; ++h)
        for (int c = 0; c < 2; ++c)
            if (QLabel* heading = DrumHeading(panel, c, h))
                atLeast[DrumHeadingColumn[h]] =
                    std::max(atLeast[DrumHeadingColumn[h]], heading->sizeHint().width());
    for (const TFrameDrumLine* line : lines)
        atLeast[0] = std::max(atLeast[0], line->Column(0)->sizeHint().width());
    for (TFrameDrumLine* line : lines) line->ArrangeColumns(atLeast);
    const int lineWidth = lines.front()->width();
    int bottom = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int column = static_cast<int>(i) / DrumLinesPerColumn;
        lines[i]->move(DrumLineLeft + column * (lineWidth + DrumColumnGap),
                       DrumLineTop + static_cast<int>(i) % DrumLinesPerColumn * DrumLinePitch);
        bottom = std::max(bottom, lines[i]->geometry().bottom());
    }
    for (int c = 0; c < 2 && c * DrumLinesPerColumn < static_cast<int>(lines.size()); ++c) {
        const TFrameDrumLine* line = lines[static_cast<size_t>(c * DrumLinesPerColumn)];
        for (int h = 0; h < DrumHeadingCount; ++h) {
            QLabel* heading = DrumHeading(panel, c, h);
            const QWidget* control = line->Column(DrumHeadingColumn[h]);
            if (heading)
                heading->setGeometry(line->x() + control->x(), heading->y(), control->width(),
                                     heading->height());
        }
    }
    const int columns =
        (static_cast<int>(lines.size()) + DrumLinesPerColumn - 1) / DrumLinesPerColumn;
    panel->resize(std::max(panel->width(),
                           2 * DrumLineLeft + columns * lineWidth + (columns - 1) * DrumColumnGap),
                  std::max(panel->height(), bottom + 1 + DrumLineLeft));
}

// The arpeggiator's lists and numbers as wide as their texts need; the group as large as its
// grid then needs.
void FitArpeggiatorGroup(QGroupBox* group) {
    for (QSpinBox* spin : group->findChildren<QSpinBox*>())
        spin->setFixedWidth(tolvar_ui::SpinWidthForRange(spin));
    for (QComboBox* list : group->findChildren<QComboBox*>()) {
        // Its items, not a count of characters, give the list its width.
        list->setMinimumContentsLength(1);
        list->setMinimumWidth(tolvar_ui::ListWidthForItems(list));
    }
    group->resize(group->size().expandedTo(group->minimumSizeHint()));
}

// An effect group at its new place and width; its page control keeps its margins and the mix
// stays at the right end of the title row.
void PlaceEffectGroup(QGroupBox* group, QTabWidget* pages, const QPoint& at, int width) {
    const int margin = group->width() - pages->geometry().right() - 1;
    group->setGeometry(at.x(), at.y(), width, group->height());
    pages->resize(width - pages->x() - margin, pages->height());
    auto* mix = group->findChild<QSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (!mix) return;
    auto* caption = group->findChild<QLabel*>(QStringLiteral("lbl") + mix->objectName().mid(2),
                                              Qt::FindDirectChildrenOnly);
    if (!caption) return;
    const int mixWidth = tolvar_ui::SpinWidthForRange(mix);
    mix->setFixedWidth(mixWidth);
    mix->move(width - 2 * margin - mixWidth, mix->y());
    const int captionWidth = caption->sizeHint().width();
    caption->setGeometry(mix->x() - 4 - captionWidth, caption->y(), captionWidth,
                         caption->height());
}

// The drum lines on the left; the effect groups and the arpeggiator right of them, one above
// the other, as wide as the widest needs.
void ArrangeDrumsPage(Ui::TForm1& ui, const std::vector<TFrameDrumLine*>& lines) {
    ArrangeDrumLines(ui.DrumLinesPanel, lines);
    FitArpeggiatorGroup(ui.gbArpeggiatorD);
    const int right = ui.DrumLinesPanel->geometry().right() + 1 + 4;
    const int width =
        std::max({ui.gbFX1D->width(), ui.gbFX2D->width(), ui.gbArpeggiatorD->width()});
    const int top = ui.DrumLinesPanel->y();
    PlaceEffectGroup(ui.gbFX1D, ui.pcFX1D, QPoint(right, top), width);
    PlaceEffectGroup(ui.gbFX2D, ui.pcFX2D,
                     QPoint(right, ui.gbFX1D->geometry().bottom() + 1 + GroupGap), width);
    ui.gbArpeggiatorD->setGeometry(right, ui.gbFX2D->geometry().bottom() + 1 + GroupGap, width,
                                   ui.gbArpeggiatorD->height());
}

QString ShownName(const RavadEElement& program) {
    const char* name = program.GetName();
    return QString::fromLatin1(name, static_cast<qsizetype>(strnlen(name, ElementNameLength)));
}

}  // namespace

void TForm1::SetupMultiDrumAndGlobals() {
    partPrograms = new tolvar_editor::ProgramNamesModel(320, this);
    drumPrograms = new tolvar_editor::ProgramNamesModel(300, this);

    for (int i = 0; i < DrumMapData::InstrumentCount; ++i) {
        auto* line = new TFrameDrumLine(ui->DrumLinesPanel);
        line->setObjectName(QStringLiteral("FrameDrumLine%1").arg(i + 1));
        DrumLines.push_back(line);
        line->InitLists(drumPrograms);
        line->findChild<QLabel*>(QStringLiteral("lblSound"))
            ->setText(QStringLiteral("Sound %1").arg(i + 1));
    }
    for (int i = 0; i < MultiData::PartCount; ++i) {
        auto* strip = new TFrameMultiChnStrip(ui->gbMulti);
        strip->setObjectName(QStringLiteral("FrameMultiChnStrip%1").arg(i + 1));
        strip->setGeometry(4, StripTop + i * StripPitch, StripWidth, StripPitch);
        MultiStrips.push_back(strip);
        strip->InitLists(partPrograms);
        strip->findChild<QLabel*>(QStringLiteral("lblPart"))
            ->setText(QStringLiteral("Part %1").arg(i + 1));
        strip->checkProgramChange = [this](TFrameMultiChnStrip* s) {
            return CheckOneDrumSetPerMulti(s);
        };
    }
    QComboBox* initInsts[] = {ui->cbInitInst1, ui->cbInitInst2, ui->cbInitInst3, ui->cbInitInst4};
    for (int i = 0; i < 4; ++i) FillComboBox(initInsts[i], PartProgramNames, i);
    FillComboBox(ui->cbMultiTempo, TempoValues, 55);
    QComboBox* controllers[] = {ui->cbMultiControllerW, ui->cbMultiControllerX,
                                ui->cbMultiControllerY, ui->cbMultiControllerZ};
    for (int i = 0; i < 4; ++i) FillComboBox(controllers[i], ControllerNames, i);
    for (int i : {0, 4, 8, 12}) MultiStrips[i]->SetShowPattern(true);
    for (int i = 0; i < 4; ++i) MultiStrips[i]->SetShowFX1Mix(true);

    // The small type of the sound page, so the effect and arpeggiator controls fit their groups.
    for (QWidget* group : {static_cast<QWidget*>(ui->gbFX1D), static_cast<QWidget*>(ui->gbFX2D),
                           static_cast<QWidget*>(ui->gbArpeggiatorD)}) {
        QFont small = group->font();
        small.setPointSizeF(7.5);
        group->setFont(small);
    }
    drumsArp = new tolvar_editor::ArpBlockEditor(ui->gbArpeggiatorD, true);
    drumsFx1 = new tolvar_editor::FxBlockEditor(ui->gbFX1D, ui->pcFX1D, tolvar_editor::DrumsFx1);
    drumsFx2 = new tolvar_editor::FxBlockEditor(ui->gbFX2D, ui->pcFX2D, tolvar_editor::DrumsFx2);
    ArrangeDrumsPage(*ui, DrumLines);

    multiBinder = tolvar_ui::ByteBinder(ui->TabMulti, MultiRows());
    globalsBinder = tolvar_ui::ByteBinder(ui->GroupBox1, tolvar_editor::GlobalsRows());
    globalsBinder.InitLists();

    using tolvar_ui::Guarded;
    auto click = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
    };
    click(ui->BtnApplyChanges, &TForm1::BtnApplyChangesClick);
    click(ui->BitBtnInitBuffer, &TForm1::BitBtnInitBufferClick);
    click(ui->BitBtnEditArp, &TForm1::BitBtnEditArpClick);
    click(ui->BitBtnArtDrumsEdit, &TForm1::BitBtnArtDrumsEditClick);
    click(ui->BitBtnControllersSetup, &TForm1::BitBtnControllersSetupClick);
    click(ui->BitBtnDisplaySetup, &TForm1::BitBtnDisplaySetupClick);
    click(ui->BitBtnKeyboardSetup, &TForm1::BitBtnKeyboardSetupClick);
    click(ui->BitBtnPedalCVSetup, &TForm1::BitBtnPedalCVSetupClick);

    tolvar_ui::OnEvent(ui->lvPrograms->viewport(), QEvent::MouseButtonDblClick, [this](QEvent*) {
        lvProgramsDblClick(ui->lvPrograms);
        return false;
    });
    tolvar_ui::OnEvent(ui->TabMulti, QEvent::Show, [this](QEvent*) {
        TabMultiShow(ui->TabMulti);
        return false;
    });
    tolvar_ui::OnEvent(ui->TabDrums, QEvent::Show, [this](QEvent*) {
        TabDrumsShow(ui->TabDrums);
        return false;
    });
    tolvar_ui::AcceptProgramDrops(
        ui->ProgramPage,
        [this](QObject* source) {
            bool accept = false;
            ProgramDragOver(ui->ProgramPage, source, accept);
            return accept;
        },
        [this](QObject* sender, QObject* source) { ProgramDragDrop(sender, source); });

    QFont bold = ui->ProgramPage->tabBar()->font();
    bold.setBold(true);
    ui->ProgramPage->tabBar()->setFont(bold);
    tolvar_ui::PaintTabCaptions(ui->ProgramPage->tabBar(),
                                [this](QPainter& canvas, int tab, const QRect& rect, bool active) {
                                    ProgramPageDrawTab(canvas, tab, rect, active);
                                });
}

void TForm1::MultiToControls() {
    if (!IsFormVisible()) return;
    MidiMsg data;
    EditMulti.GetData(data);
    ui->ebMultiName->setText(ShownName(EditMulti));
    multiBinder.Refresh(data.data());
    for (size_t i = 0; i < MultiStrips.size(); ++i)
        MultiStrips[i]->SetData(data.data() + MultiData::Parts[i]);
}

void TForm1::ControlsToMulti() {
    MidiMsg data;
    EditMulti.GetData(data);
    multiBinder.Collect(data.data());
    for (size_t i = 0; i < MultiStrips.size(); ++i)
        MultiStrips[i]->GetData(data.data() + MultiData::Parts[i]);
    // Strips on a program another strip just wrote show its mixes again.
    for (TFrameMultiChnStrip* strip : MultiStrips) strip->ReloadMixes();
    EditMulti.SetData(data);
    EditMulti.SetName(tolvar_editor::ProgramText(ui->ebMultiName->text()).c_str());
}

void TForm1::DrumsToControls() {
    if (!IsFormVisible()) return;
    MidiMsg data;
    EditDrums.GetData(data);
    ui->ebDrumsName->setText(ShownName(EditDrums));
    for (size_t i = 0; i < DrumLines.size(); ++i)
        DrumLines[i]->SetData(data.data() + DrumMapData::Instruments[i]);
    drumsArp->Refresh(data.data() + DrumMapData::Arp);
    drumsFx1->Refresh(data.data() + DrumMapData::Fx1);
    drumsFx2->Refresh(data.data() + DrumMapData::Fx2);
}

void TForm1::ControlsToDrums() {
    MidiMsg data;
    EditDrums.GetData(data);
    for (size_t i = 0; i < DrumLines.size(); ++i)
        DrumLines[i]->GetData(data.data() + DrumMapData::Instruments[i]);
    drumsFx1->Collect(data.data() + DrumMapData::Fx1);
    drumsFx2->Collect(data.data() + DrumMapData::Fx2);
    drumsArp->Collect(data.data() + DrumMapData::Arp);
    EditDrums.SetData(data);
    EditDrums.SetName(tolvar_editor::ProgramText(ui->ebDrumsName->text()).c_str());
}

int TForm1::CheckOneDrumSetPerMulti(TFrameMultiChnStrip* strip) {
    int drumParts = 0;
    for (const TFrameMultiChnStrip* s : MultiStrips)
        if (s->SelectedProgram() >= InstrumentSounds) ++drumParts;
    if (drumParts < 2) return 0;
    tolvar_ui::ShowMessageBox(this, tolvar_ui::MsgIcon::Warning, QStringLiteral("Error"),
                              QStringLiteral("You cannot use more than one DrumSet in a Multi"));
    if (strip) strip->RestoreProgram();
    return -1;
}

void TForm1::TabMultiShow(QObject*) {
    for (TFrameMultiChnStrip* strip : MultiStrips) strip->FillProgramNames(Sounds, DrumMaps);
}

void TForm1::TabDrumsShow(QObject*) {
    for (TFrameDrumLine* line : DrumLines) line->FillProgramNames(Sounds);
}

void TForm1::FillFrameProgramNames(bool strips, bool drumLines) {
    if (strips) TabMultiShow(this);
    if (drumLines) TabDrumsShow(this);
}
