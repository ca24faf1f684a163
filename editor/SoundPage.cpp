// The sound page: its frames and controls, the set-up of its lists, its layout, and the map
// between the sound edit buffer and the page. Every byte goes through one binder: the frames' own,
// the effect and arpeggiator block editors', or the page's table below for the bytes the page shows
// directly.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/ArpBlockEditor.h"
#include "editor/FrameRows.h"
#include "editor/FxBlockEditor.h"
#include "editor/ParamControls.h"
#include "editor/SoundPage.h"
#include "editor/ravadEEnvelope.h"
#include "editor/ravadEFastMod.h"
#include "editor/ravadEFilterLine.h"
#include "editor/ravadELFOLine.h"
#include "editor/ravadEModifier.h"
#include "editor/ravadEOsc.h"
#include "editor/ravadEStdMod.h"
#include "model/EditorCodecs.h"
#include "tables/Globals.h"
#include "ui/ContentWidth.h"

using namespace tolvar_model;
using tolvar_editor::MakeParam;
using tolvar_editor::ParamKind;
using tolvar_editor::ParamSpec;

namespace {

// The order is filter, amp, 3, 4, matching env[i] as built from envGroups below, not the page's
// row order.
constexpr std::array<int, 4> EnvelopeOffsets{SoundData::FltEnv, SoundData::AmpEnv, SoundData::Env3,
                                             SoundData::Env4};

// Defaults to a plain 0-127 range.
ParamSpec Number(const char* name, const char* caption, int offset, int min = 0, int max = 127) {
    return MakeParam(name, caption, ParamKind::Number, offset, min, max);
}
// Defaults to a signed -64 to 63 range.
ParamSpec Signed(const char* name, const char* caption, int offset, int min = -64, int max = 63) {
    return MakeParam(name, caption, ParamKind::SignedNumber, offset, min, max);
}
// The list draws its items from table, and initial is the value it shows before any data is
// loaded.
ParamSpec TableList(const char* name, const char* caption, int offset, const ValueNameTable* table,
                    int initial) {
    ParamSpec spec = MakeParam(name, caption, ParamKind::List, offset);
    spec.table = table;
    spec.initial = initial;
    return spec;
}
// Items are literal, so the stored value is the item's position.
ParamSpec ItemList(const char* name, const char* caption, int offset,
                   std::vector<std::string> items, ParamKind kind = ParamKind::List) {
    ParamSpec spec = MakeParam(name, caption, kind, offset);
    spec.items = std::move(items);
    return spec;
}

// The page's own controls, group by group.
std::vector<ParamSpec> PitchModParams() {
    return {TableList("cbPitchModSrc", "Src", SoundData::PitchModSrc, &ModSourceNames, 0),
            Signed("udPitchModAmount", "Amount", SoundData::PitchModAmount)};
}
std::vector<ParamSpec> GlideParams() {
    return {ItemList("cbPortaMode", "Mode", SoundData::PortaMode,
                     {"Portamento", "Fingd portam.", "Glissando", "Fingd gliss."}),
            Number("udPortaRate", "Rate", SoundData::PortaRate)};
}
std::vector<ParamSpec> VoicesParams() {
    // Both controls name the PolyUnison byte. DirectRows replaces or narrows their rows so that
    // each writes only its own bits.
    return {ItemList("cbPolyMode", "Mode", SoundData::PolyUnison, {"poly", "mono"}),
            ItemList("cbUnisonCount", "Unisono", SoundData::PolyUnison,
                     {"Off", "2", "3", "4", "5", "6"}),
            Number("udUnisonDetune", "Detune", SoundData::UnisonDetune)};
}
std::vector<ParamSpec> MixerParams() {
    return {
        Number("udMixOsc1Level", "Osc 1", SoundData::MixOsc1Level),
        Number("udMixOsc2Level", "Osc 2", SoundData::MixOsc2Level),
        Number("udMixOsc3Level", "Osc 3", SoundData::MixOsc3Level),
        Number("udMixNoiseLevel", "N/Ext", SoundData::MixNoiseLevel),
        Number("udMixRingLevel", "Ring", SoundData::MixRingLevel),
        TableList("cbMixOsc1Balance", "", SoundData::MixOsc1Balance, &FilterBalanceValues, 64),
        TableList("cbMixOsc2Balance", "", SoundData::MixOsc2Balance, &FilterBalanceValues, 64),
        TableList("cbMixOsc3Balance", "", SoundData::MixOsc3Balance, &FilterBalanceValues, 64),
        TableList("cbMixNoiseBalance", "", SoundData::MixNoiseBalance, &FilterBalanceValues, 64),
        TableList("cbMixRingBalance", "", SoundData::MixRingBalance, &FilterBalanceValues, 64),
        ItemList("cbMixSelectF1", "Flt1", SoundData::MixSelectF1,
                 {"Noise", "Ext Left", "Ext Right", "Ext L+R"}),
        ItemList("cbMixSelectF2", "Flt2", SoundData::MixSelectF2,
                 {"Noise", "Ext Left", "Ext Right", "Ext L+R"})};
}
std::vector<ParamSpec> AmpParams() {
    return {Number("udAmpVolume", "Volume", SoundData::AmpVolume),
            Signed("udAmpVelocity", "Velocity", SoundData::AmpVelocity),
            TableList("cbAmpModSource", "Mod Src", SoundData::AmpModSource, &ModSourceNames, 0),
            Signed("udAmpModAmount", "Mod Amount", SoundData::AmpModAmount)};
}

// Portamento mode: item 3 is stored as 4.
tolvar_ui::BoundControl PortaModeRow() {
    return tolvar_ui::Custom(
        "cbPortaMode",
        [](QWidget* c, const unsigned char* p) {
            // PortaModeItem turns the stored byte into a list position.
            tolvar_ui::ShowPosition(c, PortaModeItem(p[SoundData::PortaMode]));
        },
        [](QWidget* c, unsigned char* p) {
            // The old byte goes in with the position, so PortaModeByte works from both the
            // position and what was stored.
            p[SoundData::PortaMode] =
                PortaModeByte(tolvar_ui::ControlPosition(c), p[SoundData::PortaMode]);
        });
}

// Poly mode is bit 0 of the byte it shares with the unison count; its collect writes the
// unused bits 1-3 as 0.
tolvar_ui::BoundControl PolyModeRow() {
    return tolvar_ui::Custom(
        "cbPolyMode",
        [](QWidget* c, const unsigned char* p) {
            // Shows the PolyMode bits of the shared byte as the list position.
            tolvar_ui::ShowPosition(
                c, static_cast<int>(SoundData::PolyMode.Get(p[SoundData::PolyUnison])));
        },
        [](QWidget* c, unsigned char* p) {
            // The unison count is written by its own row; this row writes only through
            // PolyModeByte.
            p[SoundData::PolyUnison] =
                PolyModeByte(tolvar_ui::ControlPosition(c), p[SoundData::PolyUnison]);
        });
}

// The binder rows of the page's own controls; special cases replace their plain rows.
std::vector<tolvar_ui::BoundControl> DirectRows(const std::vector<ParamSpec>& specs) {
    std::vector<tolvar_ui::BoundControl> rows = tolvar_editor::BindingRows(specs);
    for (tolvar_ui::BoundControl& row : rows) {
        // Special rows are found by control name. Any other row keeps its plain binding.
        if (qstrcmp(row.name, "cbPortaMode") == 0)
            row = PortaModeRow();
        else if (qstrcmp(row.name, "cbPolyMode") == 0)
            row = PolyModeRow();
        else if (qstrcmp(row.name, "cbUnisonCount") == 0)
            row.field = OnBits(row.field, SoundData::UnisonCount);
    }
    // These controls have no ParamSpec: the sync box and the routing group are made in the
    // constructor, and the portamento box comes from the page.
    rows.push_back({"cbOsc23Sync", FlagField(SoundData::Osc23Sync), nullptr, {}, {}});
    rows.push_back({"cbPorta", FlagField(SoundData::Porta), nullptr, {}, {}});
    // The 2 matches the two radio buttons created under rgFltRouting.
    rows.push_back({"rgFltRouting", RadioField(SoundData::FltRouting, 2), nullptr, {}, {}});
    return rows;
}

// The page's groups, row by row from the top, each row left to right. A row's groups share
// the page's width beyond what they need; the page (held by a scroll area) is as tall as its
// rows, and scrolls where the window is smaller than that.
const std::vector<std::vector<const char*>> GroupRows{
    {"gbOscillators", "gbAmp", "gbVoices", "gbPitchMod", "gbMixer"},
    {"gbFilter", "gbGlide"},
    {"gbLFO", "gbModifier", "gbArpeggiator"},
    {"gbAmpEnvelope", "gbFltEnvelope", "gbEnvelope3", "gbEnvelope4"},
    {"gbFastModMatrix", "gbStdModMatrix", "gbFX1", "gbFX2"},
};
constexpr int Gap = 4;     // between groups
constexpr int Margin = 2;  // at the page's edges

// Fails loudly, naming the control, when it is absent or of another type. The page cannot be
// half-built without notice.
template <class W>
W* Child(QWidget* root, const char* name) {
    auto* w = qobject_cast<W*>(tolvar_ui::FindControl(root, QString::fromLatin1(name)));
    if (!w) throw std::logic_error(std::string("sound page control missing: ") + name);
    return w;
}

// The controls of the page that sit outside the groups.
struct NameBlock {
    QLabel* lblName;
    QLineEdit* ebName;
    QLabel* lblCategory;
    QComboBox* cbCategory;
    QWidget* BitBtnEditArp;
};

// The groups in their rows; the name, the category and the pattern button right of the
// filters.
void LayOutGroups(QWidget* content, const NameBlock& f) {
    auto* rows = new QVBoxLayout(content);
    // No top margin; the sides and bottom keep Margin.
    rows->setContentsMargins(Margin, 0, Margin, Margin);
    rows->setSpacing(2);
    for (const auto& names : GroupRows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(Gap);
        for (const char* name : names) row->addWidget(Child<QGroupBox>(content, name));
        // Only the filter row carries the name block.
        if (names.front() == std::string_view("gbFilter")) {
            auto* block = new QGridLayout;
            // The block's left inset is 3 * Gap = 12 pixels from the last filter group.
            block->setContentsMargins(3 * Gap, 8, 0, 0);
            block->setSpacing(Gap);
            block->addWidget(f.lblName, 0, 0);
            block->addWidget(f.ebName, 0, 1);
            block->addWidget(f.lblCategory, 1, 0);
            block->addWidget(f.cbCategory, 1, 1);
            // The pattern button spans both columns under the name and category.
            block->addWidget(f.BitBtnEditArp, 2, 0, 1, 2);
            // The stretch row keeps the block's items at its top.
            block->setRowStretch(3, 1);
            f.ebName->setMinimumWidth(170);
            row->addLayout(block);
            // Leftover width in the filter row goes to this stretch, to the right of the block.
            row->addStretch(1);
        }
        rows->addLayout(row);
    }
    // Spare height collects below the last row instead of spreading the rows apart.
    rows->addStretch(1);
}

QVBoxLayout* Rows(QWidget* group) {
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(3, 1, 3, 1);
    box->setSpacing(1);
    return box;
}

template <class Frame>
Frame* MakeFrame(QWidget* parent, const QString& name) {
    // The object name lets the frames be found by name like the page's other controls.
    auto* frame = new Frame(parent);
    frame->setObjectName(name);
    return frame;
}

}  // namespace

namespace {

// The speed lists hold the free speeds or the note values, as the clocked box says: each as wide
// as the widest of both. The lines are alike: the first one measures for all.
void FitSpeedListsToBothKinds(const std::vector<TFrameLFOLine*>& lines) {
    // Only the first line is measured and then toggled; the others only get the width.
    if (lines.empty()) return;
    TFrameLFOLine* line = lines.front();
    auto* clocked = line->findChild<QCheckBox*>(QStringLiteral("cbClocked"));
    auto* speed = line->findChild<QComboBox*>(QStringLiteral("cbSpeed"));
    if (!clocked || !speed) return;
    // Flipping the clocked box would otherwise fire its handlers and change that line's state.
    const QSignalBlocker block(clocked);
    const bool was = clocked->isChecked();
    // Fills the list for the other kind, measures it, then restores the box and refills. The list
    // is left holding the kind the box shows.
    clocked->setChecked(!was);
    line->FillSpeedList();
    const int other = tolvar_ui::ListWidthForItems(speed);
    clocked->setChecked(was);
    line->FillSpeedList();
    // If one kind needs 90 pixels and the other 120, every speed list gets 120.
    const int width = std::max(other, tolvar_ui::ListWidthForItems(speed));
    for (TFrameLFOLine* each : lines)
        each->findChild<QComboBox*>(QStringLiteral("cbSpeed"))->setFixedWidth(width);
}

}  // namespace

namespace tolvar_editor {

SoundPage::SoundPage(QWidget* page, RavadESound& buffer, std::vector<TFrameFastMod*>& fastSlots,
                     std::vector<TFrameStdMod*>& stdSlots, std::function<bool()> shown)
    : name(Child<QLineEdit>(page, "ebName")),
      category(Child<QComboBox>(page, "cbCategory")),
      buffer(buffer),
      shown(std::move(shown)) {
    // Groups are looked up on the scrolled content from here on, but page-level controls are still
    // looked up on page.
    QWidget* content = tolvar_editor::MoveOntoScrolledArea(page, QStringLiteral("SoundPage"));
    auto group = [content](const char* name) { return Child<QGroupBox>(content, name); };

    // Frames, made from their classes and named as the page names them.
    QGroupBox* gbOscillators = group("gbOscillators");
    QVBoxLayout* oscRows = Rows(gbOscillators);
    for (int i = 0; i < 3; ++i) {
        osc[i] =
            MakeFrame<TFrameOSCLine>(gbOscillators, QStringLiteral("FrameOSCLine%1").arg(i + 1));
        // AlignLeft keeps each line at its natural width instead of stretching it across the
        // group.
        oscRows->addWidget(osc[i], 0, Qt::AlignLeft);
    }
    auto* sync = new QCheckBox(QStringLiteral("Osc2/3 Sync"), gbOscillators);
    // The name matches the cbOsc23Sync row that DirectRows adds.
    sync->setObjectName(QStringLiteral("cbOsc23Sync"));
    oscRows->addWidget(sync);

    QGroupBox* gbFilter = group("gbFilter");
    auto* filterGrid = new QGridLayout(gbFilter);
    filterGrid->setContentsMargins(3, 1, 3, 1);
    filterGrid->setVerticalSpacing(1);
    for (int i = 0; i < 2; ++i) {
        filter[i] =
            MakeFrame<TFrameFilterLine>(gbFilter, QStringLiteral("FrameFilter%1").arg(i + 1));
        filterGrid->addWidget(filter[i], i, 0);
    }
    auto* routing = new QGroupBox(QStringLiteral("Routing"), gbFilter);
    routing->setObjectName(QStringLiteral("rgFltRouting"));
    auto* routingItems = new QHBoxLayout(routing);
    routingItems->setContentsMargins(3, 0, 3, 0);
    for (const char* item : {"Parallel", "Serial"})
        routingItems->addWidget(new QRadioButton(QString::fromLatin1(item), routing));
    // The routing box sits right of the filters and spans both filter rows.
    filterGrid->addWidget(routing, 0, 1, 2, 1);
    // The empty column 2 takes spare width, so the filters and routing stay packed at the left.
    filterGrid->setColumnStretch(2, 1);

    QGroupBox* gbLFO = group("gbLFO");
    QVBoxLayout* lfoRows = Rows(gbLFO);
    for (int i = 0; i < 3; ++i) {
        lfo[i] = MakeFrame<TFrameLFOLine>(gbLFO, QStringLiteral("FrameLFO%1").arg(i + 1));
        lfoRows->addWidget(lfo[i], 0, Qt::AlignLeft);
    }

    // Index i joins envGroups[i], envNames[i] and EnvelopeOffsets[i]; all three use the same
    // order.
    const std::array<const char*, 4> envGroups{"gbFltEnvelope", "gbAmpEnvelope", "gbEnvelope3",
                                               "gbEnvelope4"};
    const std::array<const char*, 4> envNames{"FrameEnvelopeFlt", "FrameEnvelopeAmp",
                                              "FrameEnvelope3", "FrameEnvelope4"};
    for (size_t i = 0; i < 4; ++i) {
        QGroupBox* box = group(envGroups[i]);
        env[i] = MakeFrame<TFrameEnvelope>(box, QString::fromLatin1(envNames[i]));
        Rows(box)->addWidget(env[i]);
    }

    QGroupBox* gbModifier = group("gbModifier");
    auto* modifierGrid = new QGridLayout(gbModifier);
    modifierGrid->setContentsMargins(3, 1, 3, 1);
    modifierGrid->setVerticalSpacing(1);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QStringLiteral("Mod %1").arg(i + 1), gbModifier);
        label->setObjectName(QStringLiteral("lblModifier%1").arg(i + 1));
        modifier[i] =
            MakeFrame<TFrameModifier>(gbModifier, QStringLiteral("FrameModifier%1").arg(i + 1));
        modifierGrid->addWidget(label, i, 0);
        modifierGrid->addWidget(modifier[i], i, 1, Qt::AlignLeft);
    }

    QGroupBox* gbFastModMatrix = group("gbFastModMatrix");
    QVBoxLayout* fastRows = Rows(gbFastModMatrix);
    // Fast slots are named 1-8 and standard slots 9-16. Both are appended to the caller's vectors.
    for (int i = 0; i < 8; ++i) {
        auto* slot = MakeFrame<TFrameFastMod>(gbFastModMatrix,
                                              QStringLiteral("FrameModMatrix%1").arg(i + 1));
        fastRows->addWidget(slot, 0, Qt::AlignLeft);
        // The walk below pairs slots[j] with FastMod[j] or StdMod[j] from j = 0, so any entries
        // already in the vectors would take the first offsets.
        fastSlots.push_back(slot);
        slot->InitLists();
    }
    QGroupBox* gbStdModMatrix = group("gbStdModMatrix");
    QVBoxLayout* stdRows = Rows(gbStdModMatrix);
    for (int i = 0; i < 8; ++i) {
        auto* slot =
            MakeFrame<TFrameStdMod>(gbStdModMatrix, QStringLiteral("FrameModMatrix%1").arg(i + 9));
        stdRows->addWidget(slot, 0, Qt::AlignLeft);
        stdSlots.push_back(slot);
        slot->InitLists();
    }
    osc[0]->InitLists(true);
    osc[1]->InitLists(true);
    osc[2]->InitLists(false);
    filter[0]->InitLists();
    filter[1]->InitLists();
    // env[1] is the amp envelope (red), and env[0] the filter envelope (blue).
    env[1]->SetColor(QColor(255, 0, 0));
    env[0]->SetColor(QColor(0, 0, 255));
    env[2]->SetColor(QColor(0, 128, 0));
    env[3]->SetColor(QColor(255, 255, 0));

    // The page's own controls; their table lists are filled by the binder.
    struct Group {
        QWidget* box;
        std::vector<ParamSpec> specs;
        int rows;
    };
    // The glide's parameters go under its check box.
    auto* glide = Child<QWidget>(page, "GlideParams");
    // The third number is the row count each grid lays its specs into.
    const std::vector<Group> groups{{group("gbPitchMod"), PitchModParams(), 2},
                                    {group("gbMixer"), MixerParams(), 5},
                                    {group("gbAmp"), AmpParams(), 4},
                                    {group("gbVoices"), VoicesParams(), 3},
                                    {glide, GlideParams(), 2}};
    for (const Group& g : groups) {
        QGridLayout* grid = BuildParamGrid(g.box, g.specs, g.rows);
        grid->setHorizontalSpacing(2);
        grid->setContentsMargins(3, 4, 3, 4);
        // The glide grid sits inside a widget under the group's check box, so it takes no margins
        // of its own.
        if (g.box == glide) grid->setContentsMargins(0, 0, 0, 0);
        // All the groups' specs are gathered into one list; that list becomes the single direct
        // binder.
        specs.insert(specs.end(), g.specs.begin(), g.specs.end());
    }
    // Built only after every grid exists and the sync and routing controls are named, since its
    // rows refer to them.
    direct = tolvar_ui::ByteBinder(page, DirectRows(specs));
    direct.InitLists();
    // Puts each list on its spec's initial value before any sound is loaded.
    ShowInitialItems(direct, specs);

    // The LFO lists must hold their items before FitSpeedListsToBothKinds measures them.
    for (TFrameLFOLine* line : lfo) line->InitLists();

    const NameBlock names{Child<QLabel>(page, "lblName"), name, Child<QLabel>(page, "lblCategory"),
                          category, Child<QWidget>(page, "BitBtnEditArp")};
    // The arpeggiator and effect editors work over their own group boxes. The effect editors also
    // get their tab widgets and their table.
    arp = new ArpBlockEditor(group("gbArpeggiator"), false);
    fx1 = new FxBlockEditor(group("gbFX1"), Child<QTabWidget>(page, "pcFX1"), SoundFx1);
    fx2 = new FxBlockEditor(group("gbFX2"), Child<QTabWidget>(page, "pcFX2"), SoundFx2);

    tolvar_ui::FitToContents(page);
    // Runs after the page-wide fit, and its fixed widths apply to the filled speed lists.
    FitSpeedListsToBothKinds({lfo.begin(), lfo.end()});
    LayOutGroups(content, names);

    // One walk, in page order, for the refresh and the collect.
    for (size_t i = 0; i < osc.size(); ++i) blocks.push_back(FrameAt(osc[i], SoundData::Osc[i]));
    for (size_t i = 0; i < filter.size(); ++i)
        blocks.push_back(FrameAt(filter[i], SoundData::Filter[i]));
    for (size_t i = 0; i < lfo.size(); ++i) blocks.push_back(FrameAt(lfo[i], SoundData::Lfo[i]));
    for (size_t i = 0; i < env.size(); ++i) blocks.push_back(FrameAt(env[i], EnvelopeOffsets[i]));
    for (size_t i = 0; i < modifier.size(); ++i)
        blocks.push_back(FrameAt(modifier[i], SoundData::Modifier[i]));
    for (size_t j = 0; j < fastSlots.size(); ++j)
        blocks.push_back(FrameAt(fastSlots[j], SoundData::FastMod[j]));
    for (size_t j = 0; j < stdSlots.size(); ++j)
        blocks.push_back(FrameAt(stdSlots[j], SoundData::StdMod[j]));
    // The direct binder sits at offset 0 because its fields carry full SoundData offsets.
    blocks.push_back(EditorAt(&direct, 0));
    blocks.push_back(EditorAt(arp, SoundData::Arp));
    blocks.push_back(EditorAt(fx1, SoundData::Fx1));
    blocks.push_back(EditorAt(fx2, SoundData::Fx2));
}

void SoundPage::ToControls() {
    // Nothing is loaded while the page is hidden, and the shown name and category stay as they
    // were.
    if (!shown()) return;
    name->setText(QString::fromLatin1(buffer.GetName()));
    {
        // The blocker keeps these changes from reading as edits.
        const QSignalBlocker block(category);
        // Clearing the index first shows the stored category text as typed, even when no list item
        // matches it.
        category->setCurrentIndex(-1);
        category->setEditText(QString::fromLatin1(buffer.GetCategory()));
    }
    // These texts become the baseline that FromChangedControls compares against.
    shownName = name->text();
    shownCategory = category->currentText();
    MidiMsg bytes;
    buffer.GetData(bytes);
    // The copy is sized to SoundData::Size, so every block reads inside it whatever GetData
    // returned.
    bytes.resize(SoundData::Size);
    ShowBlocks(blocks, bytes.data());
}

void SoundPage::FromControls() {
    MidiMsg bytes;
    buffer.GetData(bytes);
    // Stores nothing when the buffer's data is not exactly one sound's size.
    if (bytes.size() != static_cast<size_t>(SoundData::Size)) return;
    CollectBlocks(blocks, bytes.data());
    // The data is written before the name and category, so the typed texts overwrite those bytes
    // last.
    buffer.SetData(bytes);
    // Typed text wins over the copied name and category bytes; only printable ASCII is
    // stored, and the model pads both with blanks.
    buffer.SetName(ProgramText(name->text()).c_str());
    buffer.SetCategory(ProgramText(category->currentText()).c_str());
}

void SoundPage::FromChangedControls() {
    MidiMsg bytes;
    buffer.GetData(bytes);
    if (bytes.size() != static_cast<size_t>(SoundData::Size)) return;
    const MidiMsg before = bytes;
    // Only blocks whose controls changed write into the copy.
    CollectChangedBlocks(blocks, bytes.data());
    // SetData is skipped when no byte differs from before.
    if (bytes != before) buffer.SetData(bytes);
    // The name is stored only when its text differs from the last shown or stored one. The
    // baseline then moves on, so the same text is not stored twice.
    if (name->text() != shownName) {
        shownName = name->text();
        buffer.SetName(ProgramText(shownName).c_str());
    }
    // The category follows the same baseline rule as the name.
    if (category->currentText() != shownCategory) {
        shownCategory = category->currentText();
        buffer.SetCategory(ProgramText(shownCategory).c_str());
    }
}

}  // namespace tolvar_editor
