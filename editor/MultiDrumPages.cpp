// The multi and drum map pages: their frames and lists, their layout, and the maps between
// the multi and drum map edit buffers and the pages.

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "editor/ArpBlockEditor.h"
#include "editor/DrumLine.h"
#include "editor/FrameRows.h"
#include "editor/FxBlockEditor.h"
#include "editor/MultiChnStrip.h"
#include "editor/MultiDrumPages.h"
#include "editor/PageBlocks.h"
#include "editor/ProgramNamesModel.h"
#include "model/GlobalData.h"
#include "tables/Globals.h"
#include "ui/ContentWidth.h"
#include "ui/FillComboBox.h"
#include "ui/WrapLayout.h"

using namespace tolvar_model;
using tolvar_ui::BoundControl;

namespace {

// Pixel spacing between the two columns of drum lines in their wrap layout.
constexpr int DrumColumnGap = 12;
// Line i goes to column i / 16, so the 32 drum lines fill the two columns, e.g. line index 16
// (Sound 17) opens the second column.
constexpr int DrumLinesPerColumn = 16;

// The multi's own bytes outside the parts, each bound to the control of that object name; the four
// controller lists take 121 items and the tempo list 128.
std::vector<BoundControl> MultiRows() {
    return {{"udMultiVolume", ValueField(MultiData::MultiVolume, 0, 127), nullptr, {}, {}},
            {"cbMultiControllerW", IndexField(MultiData::MultiControllerW, 121), nullptr, {}, {}},
            {"cbMultiControllerX", IndexField(MultiData::MultiControllerX, 121), nullptr, {}, {}},
            {"cbMultiControllerY", IndexField(MultiData::MultiControllerY, 121), nullptr, {}, {}},
            {"cbMultiControllerZ", IndexField(MultiData::MultiControllerZ, 121), nullptr, {}, {}},
            {"cbMultiTempo", IndexField(MultiData::MultiTempo, 128), nullptr, {}, {}}};
}

// Every drum line's columns but the program list's as wide as the widest caption, value or
// heading needs; the headings over the columns by their order. The two columns of lines side by
// side where the page has the room, else one below the other.
void LayOutDrumLines(QWidget* panel, const std::vector<QWidget*>& columns,
                     const std::vector<TFrameDrumLine*>& lines) {
    // Widths are matched to headings by position, so each column's first layout item must be a box
    // row with exactly one entry per line column; anything else throws rather than misplacing
    // headings.
    std::vector<QBoxLayout*> headingRows;
    for (QWidget* column : columns) {
        auto* row = qobject_cast<QBoxLayout*>(column->layout()->itemAt(0)->layout());
        if (!row || row->count() != TFrameDrumLine::ColumnCount)
            throw std::logic_error("the drum lines' headings do not match their columns");
        headingRows.push_back(row);
    }
    // Starts at zero per column and is raised to the widest heading at that position over both
    // columns.
    TFrameDrumLine::ColumnWidths atLeast{};
    for (QBoxLayout* row : headingRows)
        for (int i = 0; i < row->count(); ++i)
            if (QWidget* heading = row->itemAt(i)->widget())
                atLeast[static_cast<size_t>(i)] =
                    std::max(atLeast[static_cast<size_t>(i)], heading->sizeHint().width());
    // Column 0 is the line's caption ("Sound N"), so the widest caption of all lines sets it.
    for (const TFrameDrumLine* line : lines)
        atLeast[0] = std::max(atLeast[0], line->Column(0)->sizeHint().width());
    // The lines' controls are alike: one line measures for all.
    const TFrameDrumLine::ColumnWidths widths = lines.front()->NeededWidths(atLeast);
    for (TFrameDrumLine* line : lines) line->SetColumnWidths(widths);
    // The headings take the line's column gap as spacing and the same widths, so each heading
    // stays over its column.
    for (QBoxLayout* row : headingRows) {
        row->setSpacing(lines.front()->ColumnGap());
        for (int i = 0; i < row->count(); ++i)
            if (QWidget* heading = row->itemAt(i)->widget())
                heading->setFixedWidth(widths[static_cast<size_t>(i)]);
    }
    // Lines are added only after they are sized.
    for (size_t i = 0; i < lines.size(); ++i)
        qobject_cast<QBoxLayout*>(columns[i / DrumLinesPerColumn]->layout())->addWidget(lines[i]);

    // The panel takes the wrap layout, and the columns are added in order, so the first column
    // comes first.
    auto* wrap = new tolvar_ui::WrapLayout(panel);
    wrap->setContentsMargins(2, 2, 2, 2);
    wrap->setSpacing(DrumColumnGap);
    for (QWidget* column : columns) wrap->addWidget(column);
}

// Finds a control by object name under page and casts it; a missing control or one of another type
// throws with its name, so a mismatch between the form and the code fails at construction.
template <class W>
W* Child(QWidget* page, const char* name) {
    auto* w = qobject_cast<W*>(tolvar_ui::FindControl(page, QString::fromLatin1(name)));
    if (!w) throw std::logic_error(std::string("page control missing: ") + name);
    return w;
}

// The stored name need not end in a NUL: strnlen stops at ElementNameLength, and the bytes are
// read as Latin-1.
QString ShownName(const RavadEElement& program) {
    const char* name = program.GetName();
    return QString::fromLatin1(name, static_cast<qsizetype>(strnlen(name, ElementNameLength)));
}

}  // namespace

namespace tolvar_editor {

// Fills only the page's own lists; the binder is made after them over MultiRows.
MultiPage::MultiPage(QWidget* page, RavadEMulti& buffer, std::vector<TFrameMultiChnStrip*>& strips,
                     std::function<bool()> shown, std::function<void(const QString&)> showError)
    : page(page),
      name(Child<QLineEdit>(page, "ebMultiName")),
      buffer(buffer),
      strips(strips),
      shown(std::move(shown)),
      showError(std::move(showError)) {
    FillComboBox(Child<QComboBox>(page, "cbMultiTempo"), TempoValues, 55);
    const char* const controllers[] = {"cbMultiControllerW", "cbMultiControllerX",
                                       "cbMultiControllerY", "cbMultiControllerZ"};
    for (int i = 0; i < 4; ++i)
        FillComboBox(Child<QComboBox>(page, controllers[i]), ControllerNames, i);
    binder = tolvar_ui::ByteBinder(page, MultiRows());
}

// Runs once; later calls return at once.
void MultiPage::Build() {
    if (built) return;
    auto* group = Child<QGroupBox>(page, "gbMulti");
    // New children of a shown group each show on their own; hidden, the group shows them at
    // once.
    const bool wasVisible = group->isVisible();
    if (wasVisible) group->hide();
    // One model holds the program items for all 16 strips; as a child of page it is deleted with
    // the page.
    programs = new ProgramNamesModel(320, page);
    for (int i = 0; i < MultiData::PartCount; ++i) {
        auto* strip = new TFrameMultiChnStrip(group);
        strip->setObjectName(QStringLiteral("FrameMultiChnStrip%1").arg(i + 1));
        strips.push_back(strip);
        strip->InitLists(programs);
        strip->findChild<QLabel*>(QStringLiteral("lblPart"))
            ->setText(QStringLiteral("Part %1").arg(i + 1));
        // Each strip asks this page after a program pick, so the drum set rule sees all strips.
        strip->checkProgramChange = [this](TFrameMultiChnStrip* s) { return CheckOneDrumSet(s); };
    }
    // Only the first four parts' strips (indexes 0 to 3) show the FX1 mix.
    for (size_t i = 0; i < 4; ++i) strips[i]->SetShowFX1Mix(true);
    // Columns as wide as values and headings.
    LayOutStrips(strips, group);
    if (wasVisible) group->show();
    built = true;
    // built is set first, since ToControls returns while it is false; ToControls also does nothing
    // while the page is not shown.
    ToControls();
}

// Shows the buffer's bytes: the binder the multi's own, each strip its part at Parts[i]. shownName
// records the shown name so FromChangedControls can tell whether the user edited it.
void MultiPage::ToControls() {
    if (!built || !shown()) return;
    MidiMsg data;
    buffer.GetData(data);
    name->setText(ShownName(buffer));
    shownName = name->text();
    binder.Refresh(data.data());
    for (size_t i = 0; i < strips.size(); ++i)
        strips[i]->SetData(data.data() + MultiData::Parts[i]);
}

// Starts from the buffer's bytes, so bytes no control shows keep their values. All strips write
// before any reloads its mixes, and the buffer gets the whole image, then the name. Unlike
// ToControls, this does not check shown().
void MultiPage::FromControls() {
    if (!built) return;
    MidiMsg data;
    buffer.GetData(data);
    binder.Collect(data.data());
    for (size_t i = 0; i < strips.size(); ++i)
        strips[i]->GetData(data.data() + MultiData::Parts[i]);
    // Strips on a program another strip just wrote show its mixes again.
    for (TFrameMultiChnStrip* strip : strips) strip->ReloadMixes();
    buffer.SetData(data);
    buffer.SetName(ProgramText(name->text()).c_str());
}

// Compares with the bytes before, so the buffer is written only when some byte changed. The name
// is written only when it differs from shownName, which then takes the new text, so a second call
// does not write it again.
void MultiPage::FromChangedControls() {
    if (!built) return;
    MidiMsg data;
    buffer.GetData(data);
    const MidiMsg before = data;
    binder.CollectChanged(data.data());
    for (size_t i = 0; i < strips.size(); ++i)
        strips[i]->GetChangedData(data.data() + MultiData::Parts[i]);
    for (TFrameMultiChnStrip* strip : strips) strip->ReloadMixes();
    if (data != before) buffer.SetData(data);
    if (name->text() != shownName) {
        shownName = name->text();
        buffer.SetName(ProgramText(shownName).c_str());
    }
}

// Runs after the pick, so the new choice is already counted. A program index of InstrumentSounds
// or above counts as a drum set, and -1 (no program) does not. With two strips on drum sets,
// drumParts is 2: the picking strip goes back to its remembered program and the error shows. With
// a null strip, only the error shows.
int MultiPage::CheckOneDrumSet(TFrameMultiChnStrip* strip) {
    int drumParts = 0;
    for (const TFrameMultiChnStrip* s : strips)
        if (s->SelectedProgram() >= InstrumentSounds) ++drumParts;
    if (drumParts < 2) return 0;
    // Undone before the box opens: the window keeps the user's edits then, not this choice.
    if (strip) strip->RestoreProgram();
    showError(QStringLiteral("You cannot use more than one DrumSet in a Multi"));
    return -1;
}

// Walks whatever strips holds, so before Build it touches none of this page's strips.
void MultiPage::FillProgramNames() {
    for (TFrameMultiChnStrip* strip : strips) strip->FillProgramNames(Sounds, DrumMaps);
}

// Finds only the name field; everything else comes with Build.
DrumsPage::DrumsPage(QWidget* page, RavadEDrums& buffer, std::vector<TFrameDrumLine*>& lines,
                     std::function<bool()> shown)
    : page(page),
      name(Child<QLineEdit>(page, "ebDrumsName")),
      buffer(buffer),
      lines(lines),
      shown(std::move(shown)) {}

// Runs once; later calls return at once.
void DrumsPage::Build() {
    if (built) return;
    auto* panel = Child<QWidget>(page, "DrumLinesPanel");
    auto* gbFx1 = Child<QGroupBox>(page, "gbFX1D");
    auto* gbFx2 = Child<QGroupBox>(page, "gbFX2D");
    auto* gbArp = Child<QGroupBox>(page, "gbArpeggiatorD");
    auto* pcFx1 = Child<QTabWidget>(page, "pcFX1D");
    auto* pcFx2 = Child<QTabWidget>(page, "pcFX2D");
    // New children of shown groups each show on their own; hidden, each group shows them at
    // once.
    std::vector<QWidget*> hidden;
    // Only the groups that were visible are hidden and remembered, so groups hidden for another
    // reason stay hidden at the end.
    for (QWidget* group : {panel, static_cast<QWidget*>(gbFx1), static_cast<QWidget*>(gbFx2),
                           static_cast<QWidget*>(gbArp)})
        if (group->isVisible()) {
            group->hide();
            hidden.push_back(group);
        }
    const std::vector<QWidget*> columns{Child<QWidget>(page, "DrumLinesColumn1"),
                                        Child<QWidget>(page, "DrumLinesColumn2")};
    // One model holds the program items for all 32 lines, as a child of page.
    programs = new ProgramNamesModel(300, page);
    for (int i = 0; i < DrumMapData::InstrumentCount; ++i) {
        // Each line's parent is its column; LayOutDrumLines adds it to that column's layout later.
        auto* line = new TFrameDrumLine(columns[static_cast<size_t>(i) / DrumLinesPerColumn]);
        line->setObjectName(QStringLiteral("FrameDrumLine%1").arg(i + 1));
        lines.push_back(line);
        line->InitLists(programs);
        line->findChild<QLabel*>(QStringLiteral("lblSound"))
            ->setText(QStringLiteral("Sound %1").arg(i + 1));
    }
    arp = new ArpBlockEditor(gbArp, true);
    fx1 = new FxBlockEditor(gbFx1, pcFx1, DrumsFx1);
    fx2 = new FxBlockEditor(gbFx2, pcFx2, DrumsFx2);
    // Needs the lines created and each column's heading row as its first layout item.
    LayOutDrumLines(panel, columns, lines);
    // The effects and the arpeggiator beside each other where the page has the room, else
    // below each other; laid out with the lines, as their heights depend on the width.
    auto* groups = new tolvar_ui::WrapLayout(Child<QWidget>(page, "DrumGroupsPanel"));
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(2);
    // The two effect groups take spare width; the arpeggiator keeps the size FitToContents gives
    // it.
    for (const char* name : {"gbFX1D", "gbFX2D", "gbArpeggiatorD"}) {
        auto* group = Child<QWidget>(page, name);
        if (qstrcmp(name, "gbArpeggiatorD") != 0)
            group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        groups->addWidget(group);
    }

    tolvar_ui::FitToContents(gbArp);
    // The table order is the lines at Instruments[i], then the arpeggiator and the two effects;
    // refresh and collect walk it in that same order.
    for (size_t i = 0; i < lines.size(); ++i)
        blocks.push_back(FrameAt(lines[i], DrumMapData::Instruments[i]));
    blocks.push_back(EditorAt(arp, DrumMapData::Arp));
    blocks.push_back(EditorAt(fx1, DrumMapData::Fx1));
    blocks.push_back(EditorAt(fx2, DrumMapData::Fx2));
    // The groups show again only after all their children are in place.
    for (QWidget* group : hidden) group->show();
    built = true;
    ToControls();
}

// Build comes first, since fx1 and fx2 exist only after it.
void DrumsPage::BuildWhole() {
    Build();
    fx1->BuildTypePages();
    fx2->BuildTypePages();
}

// Returns before Build or while the page is not shown; otherwise records shownName as the multi
// page does.
void DrumsPage::ToControls() {
    if (!built || !shown()) return;
    MidiMsg data;
    buffer.GetData(data);
    name->setText(ShownName(buffer));
    shownName = name->text();
    ShowBlocks(blocks, data.data());
}

// Starts from the buffer's bytes, so bytes outside the blocks keep their values.
void DrumsPage::FromControls() {
    if (!built) return;
    MidiMsg data;
    buffer.GetData(data);
    CollectBlocks(blocks, data.data());
    buffer.SetData(data);
    buffer.SetName(ProgramText(name->text()).c_str());
}

// The same change tests as the multi page: bytes are written only when one changed, and the name
// only when it differs from shownName.
void DrumsPage::FromChangedControls() {
    if (!built) return;
    MidiMsg data;
    buffer.GetData(data);
    const MidiMsg before = data;
    CollectChangedBlocks(blocks, data.data());
    if (data != before) buffer.SetData(data);
    if (name->text() != shownName) {
        shownName = name->text();
        buffer.SetName(ProgramText(shownName).c_str());
    }
}

// The drum lines offer only sound programs, so only Sounds is passed.
void DrumsPage::FillProgramNames() {
    for (TFrameDrumLine* line : lines) line->FillProgramNames(Sounds);
}

}  // namespace tolvar_editor
