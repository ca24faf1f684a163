// The sound page: its frames and controls, the set-up of its lists, and the map between the
// sound edit buffer and the page. Every byte goes through one binder: the frames' own, the
// effect and arpeggiator block editors', or the page's table below for the bytes the page
// shows directly.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

#include "app/MainForm.h"
#include "editor/ArpBlockEditor.h"
#include "editor/FrameRows.h"
#include "editor/FxBlockEditor.h"
#include "editor/ParamControls.h"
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
#include "ui/FillComboBox.h"
#include "ui_MainForm.h"

using namespace tolvar_model;
using tolvar_editor::MakeParam;
using tolvar_editor::ParamKind;
using tolvar_editor::ParamSpec;

namespace tolvar_editor {

// What the window keeps of its sound page besides the controls.
class SoundPage : public QObject {
public:
    using QObject::QObject;

    // The three oscillator frames made in SetUpSoundPage; frame i reads and writes the bytes at
    // SoundData::Osc[i].
    std::array<TFrameOSCLine*, 3> osc{};
    // The two filter frames, paired with SoundData::Filter[i] the same way.
    std::array<TFrameFilterLine*, 2> filter{};
    // The three LFO frames, paired with SoundData::Lfo[i].
    std::array<TFrameLFOLine*, 3> lfo{};
    // Index i also goes with EnvelopeOffsets[i] and with the envelope group box of the same index
    // in SetUpSoundPage, so env[0] sits in gbFltEnvelope and reads FltEnv.
    std::array<TFrameEnvelope*, 4> env{};  // in block order: filter, amp, 3, 4
    // The four modifier frames, laid out beside the labels Mod 1 to Mod 4 and paired with
    // SoundData::Modifier[i].
    std::array<TFrameModifier*, 4> modifier{};
    // The two effect editors and the arpeggiator editor each refresh from and collect into a
    // pointer offset into the sound's bytes.
    FxBlockEditor* fx1 = nullptr;
    FxBlockEditor* fx2 = nullptr;
    ArpBlockEditor* arp = nullptr;
    std::vector<ParamSpec> specs;  // the page's own controls
    // Built over the sound tab from the rows DirectRows makes of specs, once all the controls
    // those rows name exist.
    tolvar_ui::ByteBinder direct;
};

}  // namespace tolvar_editor

namespace {

// SoundToControls and ControlsToSound index this and env with the same i, so both must keep the
// same order.
constexpr std::array<int, 4> EnvelopeOffsets{SoundData::FltEnv, SoundData::AmpEnv, SoundData::Env3,
                                             SoundData::Env4};

// An unsigned number control; without bounds it takes 0 to 127.
ParamSpec Number(const char* name, const char* caption, int offset, int min = 0, int max = 127) {
    return MakeParam(name, caption, ParamKind::Number, offset, min, max);
}
// A signed number control; without bounds it takes -64 to 63.
ParamSpec Signed(const char* name, const char* caption, int offset, int min = -64, int max = 63) {
    return MakeParam(name, caption, ParamKind::SignedNumber, offset, min, max);
}
// A list filled from a value-name table; initial stays in the spec for ShowInitialItems.
ParamSpec TableList(const char* name, const char* caption, int offset, const ValueNameTable* table,
                    int initial) {
    ParamSpec spec = MakeParam(name, caption, ParamKind::List, offset);
    spec.table = table;
    spec.initial = initial;
    return spec;
}
// A list with fixed item texts; kind lets a caller choose another list kind.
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
    // The mode list's plain row is replaced by PortaModeRow in DirectRows.
    return {ItemList("cbPortaMode", "Mode", SoundData::PortaMode,
                     {"Portamento", "Fingd portam.", "Glissando", "Fingd gliss."}),
            Number("udPortaRate", "Rate", SoundData::PortaRate)};
}
std::vector<ParamSpec> VoicesParams() {
    // The mode and unison count lists both sit on the PolyUnison byte; DirectRows gives each a row
    // that handles only its own bits.
    return {ItemList("cbPolyMode", "Mode", SoundData::PolyUnison, {"poly", "mono"}),
            ItemList("cbUnisonCount", "Unisono", SoundData::PolyUnison,
                     {"Off", "2", "3", "4", "5", "6"}),
            Number("udUnisonDetune", "Detune", SoundData::UnisonDetune)};
}
// Five levels, five balance lists over FilterBalanceValues that start at 64, and the input
// selectors of the two filters.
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
    // Shows the item PortaModeItem derives from the byte; collects through PortaModeByte, which
    // also gets the byte as it stands.
    return tolvar_ui::Custom(
        "cbPortaMode",
        [](QWidget* c, const unsigned char* p) {
            tolvar_ui::ShowPosition(c, PortaModeItem(p[SoundData::PortaMode]));
        },
        [](QWidget* c, unsigned char* p) {
            p[SoundData::PortaMode] =
                PortaModeByte(tolvar_ui::ControlPosition(c), p[SoundData::PortaMode]);
        });
}

// Poly mode is bit 0 of the byte it shares with the unison count; its collect writes the
// unused bits 1-3 as 0.
tolvar_ui::BoundControl PolyModeRow() {
    // Shows the PolyMode bits of the shared byte as the list position; collects by rebuilding the
    // byte from the position and its current value.
    return tolvar_ui::Custom(
        "cbPolyMode",
        [](QWidget* c, const unsigned char* p) {
            tolvar_ui::ShowPosition(
                c, static_cast<int>(SoundData::PolyMode.Get(p[SoundData::PolyUnison])));
        },
        [](QWidget* c, unsigned char* p) {
            p[SoundData::PolyUnison] =
                PolyModeByte(tolvar_ui::ControlPosition(c), p[SoundData::PolyUnison]);
        });
}

// The binder rows of the page's own controls; special cases replace their plain rows.
std::vector<tolvar_ui::BoundControl> DirectRows(const std::vector<ParamSpec>& specs) {
    // BindingRows yields one row per spec in spec order; the loop then replaces or narrows rows by
    // control name.
    std::vector<tolvar_ui::BoundControl> rows = tolvar_editor::BindingRows(specs);
    for (tolvar_ui::BoundControl& row : rows) {
        // row.name is a C string, so names are compared by content with qstrcmp.
        if (qstrcmp(row.name, "cbPortaMode") == 0)
            row = PortaModeRow();
        else if (qstrcmp(row.name, "cbPolyMode") == 0)
            row = PolyModeRow();
        else if (qstrcmp(row.name, "cbUnisonCount") == 0)
            row.field = OnBits(row.field, SoundData::UnisonCount);
    }
    // Rows for controls no spec describes: the sync check box made in SetUpSoundPage, the
    // portamento flag and the routing group.
    rows.push_back({"cbOsc23Sync", FlagField(SoundData::Osc23Sync), nullptr, {}, {}});
    rows.push_back({"cbPorta", FlagField(SoundData::Porta), nullptr, {}, {}});
    // Two choices, matching the Parallel and Serial buttons SetUpSoundPage puts into rgFltRouting.
    rows.push_back({"rgFltRouting", RadioField(SoundData::FltRouting, 2), nullptr, {}, {}});
    return rows;
}

// The page's groups, row by row from the top, each row left to right. Every group gets the
// size its controls need and a row's groups share what is left of the page's width; the page
// (held by a scroll area) is as tall as its rows.
const std::vector<std::vector<const char*>> GroupRows{
    {"gbOscillators", "gbAmp", "gbVoices", "gbPitchMod"},
    {"gbFilter", "gbGlide"},
    {"gbLFO", "gbModifier", "gbMixer"},
    {"gbAmpEnvelope", "gbFltEnvelope", "gbEnvelope3", "gbEnvelope4"},
    {"gbFastModMatrix", "gbStdModMatrix", "gbFX1", "gbFX2"},
    {"gbArpeggiator"},
};
// PlaceGroups never makes the page narrower than this.
constexpr int MinPageWidth = 1094;  // the window's page area less its scroll bar
constexpr int Gap = 4;              // between groups
constexpr int Margin = 2;           // at the page's edges

// Moves the page's controls onto a scrolled area of the page.
QWidget* LayOutPage(QWidget* page) {
    // Only direct children move, so the form's group boxes keep their own children and land
    // together inside the scrolled content.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("SoundPageArea"));
    for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setParent(content);
    // Made after the move: made earlier, the scroll area would itself be a direct child of the
    // page and be moved into content.
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("SoundPageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The groups are measured to fit the window's width; the page scrolls down only.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area does not resize its widget by default, so content is shown at the size
    // PlaceGroups gives it.
    scroll->setWidget(content);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scroll);
    // PlaceGroups looks the groups up among content's direct children.
    return content;
}

// An effect group holds its page control below the title row, which also shows the mix.
QSize FxGroupSize(const QGroupBox* group, const QTabWidget* pages) {
    // When an FxBlockEditor is attached to the tab widget, its size for the pages' contents is
    // used, otherwise the tab widget's own minimum hint.
    const tolvar_editor::FxBlockEditor* editor = tolvar_editor::FxBlockEditor::Of(pages);
    const QSize pagesSize = editor ? editor->PagesSizeForContents() : pages->minimumSizeHint();
    // The title row needs the title's text plus 24 pixels, then each other direct child's hint
    // width plus 4; a 40-pixel title and one 50-pixel child give 40 + 24 + 54 = 118.
    int titleRow = group->fontMetrics().horizontalAdvance(group->title()) + 24;
    for (const QWidget* w : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != pages) titleRow += w->sizeHint().width() + 4;
    // The 8 and 22 pixels are the frame PlaceGroups leaves around the tab widget placed at (4,
    // 18); pages of 300 by 200 give a group of at least 308 by 222.
    return {std::max(pagesSize.width() + 8, titleRow), pagesSize.height() + 22};
}

// A group with a tab widget among its direct children is sized as an effect group; any other takes
// its minimum size hint.
QSize NeededSize(const QGroupBox* group) {
    if (auto* pages = group->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly))
        return FxGroupSize(group, pages);
    return group->minimumSizeHint();
}

// Places the groups, then the name, the category and the pattern button right of the last row.
void PlaceGroups(QWidget* content, const Ui::TForm1& f) {
    // Two passes: the first measures each row and widens the page to the widest, the second sets
    // every geometry.
    std::vector<std::vector<std::pair<QGroupBox*, QSize>>> rows;
    int pageWidth = MinPageWidth;
    for (const auto& names : GroupRows) {
        auto& row = rows.emplace_back();
        // Starting at -Gap counts one gap fewer than groups: groups of 300, 400 and 350 give -4 +
        // 304 + 404 + 354 = 1050, 1054 with the margins, so the page stays 1094 wide.
        int width = -Gap;
        for (const char* name : names) {
            auto* group = content->findChild<QGroupBox*>(QString::fromLatin1(name),
                                                         Qt::FindDirectChildrenOnly);
            // A name with no matching direct child of content is skipped, so a row holds only the
            // groups found.
            if (!group) continue;
            row.emplace_back(group, NeededSize(group));
            width += row.back().second.width() + Gap;
        }
        pageWidth = std::max(pageWidth, width + 2 * Margin);
    }
    // The name block beside the arpeggiator.
    const int labelWidth =
        std::max(f.lblName->sizeHint().width(), f.lblCategory->sizeHint().width());
    const int fieldWidth = std::max(170, f.cbCategory->sizeHint().width());
    const int blockWidth =
        std::max(labelWidth + Gap + fieldWidth, f.BitBtnEditArp->sizeHint().width());
    // Tall enough for the block: the button at y + 66 with height 26 ends at y + 92.
    const int blockHeight = 100;
    // Reads the first group of the last row, so gbArpeggiator must be found; the page widens until
    // the margins, the arpeggiator, four gaps and the block fit.
    pageWidth = std::max(
        pageWidth, Margin + rows.back().front().second.width() + 4 * Gap + blockWidth + Margin);

    int y = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        auto& row = rows[r];
        const bool last = r + 1 == rows.size();
        int used = -Gap;
        // Each row is as tall as its tallest group; the last is at least blockHeight so the name
        // block fits beside it.
        int height = last ? blockHeight : 0;
        for (const auto& [group, size] : row) {
            used += size.width() + Gap;
            height = std::max(height, size.height());
        }
        // The last row leaves the room right of it to the name block.
        int spare = last ? 0 : pageWidth - 2 * Margin - used;
        int x = Margin;
        for (size_t i = 0; i < row.size(); ++i) {
            // Each group takes an even share of what is left, so remainders go to later groups: 10
            // pixels over three groups give 3, 3 and 4.
            const int share = spare / static_cast<int>(row.size() - i);
            spare -= share;
            const int width = row[i].second.width() + share;
            // Every group of a row gets the row's height.
            row[i].first->setGeometry(x, y, width, height);
            x += width + Gap;
        }
        if (last) {
            // x is already one gap past the arpeggiator; three more give the four gaps the width
            // check reserved, so the block ends at the right margin.
            const int left = x + 3 * Gap;
            f.lblName->setGeometry(left, y + 8, labelWidth, 22);
            f.ebName->setGeometry(left + labelWidth + Gap, y + 8, fieldWidth, 22);
            f.lblCategory->setGeometry(left, y + 36, labelWidth, 22);
            f.cbCategory->setGeometry(left + labelWidth + Gap, y + 36,
                                      f.cbCategory->sizeHint().width(), 22);
            f.BitBtnEditArp->setGeometry(left, y + 66, blockWidth, 26);
        }
        // Rows are 2 pixels apart; y ends as the page's height.
        y += height + 2;
    }
    // Runs after the groups have their final sizes: each effect tab widget fills its group less
    // the frame FxGroupSize added.
    for (QTabWidget* pages : {f.pcFX1, f.pcFX2}) {
        const QWidget* group = pages->parentWidget();
        pages->setGeometry(4, 18, group->width() - 8, group->height() - 22);
    }
    // Sets both the minimum and the current size, since the scroll area shows content at the size
    // it is given.
    content->setMinimumSize(pageWidth, y);
    content->resize(pageWidth, y);
}

// Installs a tight column layout on the group.
QVBoxLayout* Rows(QWidget* group) {
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(3, 1, 3, 1);
    box->setSpacing(1);
    return box;
}

// Makes a Frame child of parent with the given object name.
template <class Frame>
Frame* MakeFrame(QWidget* parent, const QString& name) {
    auto* frame = new Frame(parent);
    frame->setObjectName(name);
    return frame;
}

}  // namespace

using tolvar_editor::SoundPage;

// SoundToControls checks this to skip refreshing while the window is not shown.
bool TForm1::IsFormVisible() const {
    return isVisible();
}

void TForm1::SetUpSoundPage() {
    // A QObject child of the form, so the form deletes it; soundPage is set first so the later
    // calls reach it.
    auto* page = new SoundPage(this);
    soundPage = page;
    Ui::TForm1& f = *ui;
    // A smaller type, so that the page's many small fields fit the fixed window.
    QFont small = f.TabSound->font();
    small.setPointSizeF(7.5);
    f.TabSound->setFont(small);
    // Moves the groups into the scrolled content; the ui pointers to them stay valid after the
    // reparenting.
    QWidget* content = LayOutPage(f.TabSound);

    // Frames, made from their classes and named as the page names them.
    QVBoxLayout* oscRows = Rows(f.gbOscillators);
    for (int i = 0; i < 3; ++i) {
        page->osc[i] =
            MakeFrame<TFrameOSCLine>(f.gbOscillators, QStringLiteral("FrameOSCLine%1").arg(i + 1));
        // Left-aligned, so each frame keeps its own width instead of stretching across the group.
        oscRows->addWidget(page->osc[i], 0, Qt::AlignLeft);
    }
    auto* sync = new QCheckBox(QStringLiteral("Osc2/3 Sync"), f.gbOscillators);
    // The name must match the cbOsc23Sync row that DirectRows adds for the binder made below.
    sync->setObjectName(QStringLiteral("cbOsc23Sync"));
    oscRows->addWidget(sync);

    auto* filterGrid = new QGridLayout(f.gbFilter);
    filterGrid->setContentsMargins(3, 1, 3, 1);
    filterGrid->setVerticalSpacing(1);
    for (int i = 0; i < 2; ++i) {
        page->filter[i] =
            MakeFrame<TFrameFilterLine>(f.gbFilter, QStringLiteral("FrameFilter%1").arg(i + 1));
        filterGrid->addWidget(page->filter[i], i, 0);
    }
    auto* routing = new QGroupBox(QStringLiteral("Routing"), f.gbFilter);
    // Named for the rgFltRouting radio row; its two buttons are the row's two choices, in order.
    routing->setObjectName(QStringLiteral("rgFltRouting"));
    auto* routingItems = new QHBoxLayout(routing);
    routingItems->setContentsMargins(3, 0, 3, 0);
    for (const char* item : {"Parallel", "Serial"})
        routingItems->addWidget(new QRadioButton(QString::fromLatin1(item), routing));
    // The routing box spans both filter rows in column 1; column 2's stretch takes any spare
    // width.
    filterGrid->addWidget(routing, 0, 1, 2, 1);
    filterGrid->setColumnStretch(2, 1);

    QVBoxLayout* lfoRows = Rows(f.gbLFO);
    for (int i = 0; i < 3; ++i) {
        page->lfo[i] = MakeFrame<TFrameLFOLine>(f.gbLFO, QStringLiteral("FrameLFO%1").arg(i + 1));
        lfoRows->addWidget(page->lfo[i], 0, Qt::AlignLeft);
    }

    // Same order as env and EnvelopeOffsets, so index i's group, frame and bytes belong together.
    const std::array<QGroupBox*, 4> envGroups{f.gbFltEnvelope, f.gbAmpEnvelope, f.gbEnvelope3,
                                              f.gbEnvelope4};
    const std::array<const char*, 4> envNames{"FrameEnvelopeFlt", "FrameEnvelopeAmp",
                                              "FrameEnvelope3", "FrameEnvelope4"};
    for (int i = 0; i < 4; ++i) {
        page->env[i] = MakeFrame<TFrameEnvelope>(envGroups[i], QString::fromLatin1(envNames[i]));
        Rows(envGroups[i])->addWidget(page->env[i]);
    }

    auto* modifierGrid = new QGridLayout(f.gbModifier);
    modifierGrid->setContentsMargins(3, 1, 3, 1);
    modifierGrid->setVerticalSpacing(1);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QStringLiteral("Mod %1").arg(i + 1), f.gbModifier);
        label->setObjectName(QStringLiteral("lblModifier%1").arg(i + 1));
        page->modifier[i] =
            MakeFrame<TFrameModifier>(f.gbModifier, QStringLiteral("FrameModifier%1").arg(i + 1));
        modifierGrid->addWidget(label, i, 0);
        modifierGrid->addWidget(page->modifier[i], i, 1, Qt::AlignLeft);
    }

    // Steps of the editor page set-up that concern this page, in their order.
    QVBoxLayout* fastRows = Rows(f.gbFastModMatrix);
    // Fast slots take the numbers 1 to 8 in their object names, standard slots 9 to 16.
    for (int i = 0; i < 8; ++i) {
        auto* slot = MakeFrame<TFrameFastMod>(f.gbFastModMatrix,
                                              QStringLiteral("FrameModMatrix%1").arg(i + 1));
        fastRows->addWidget(slot, 0, Qt::AlignLeft);
        // Push order is slot order: FastModSlots[j] later reads and writes SoundData::FastMod[j].
        FastModSlots.push_back(slot);
        slot->InitLists();
    }
    QVBoxLayout* stdRows = Rows(f.gbStdModMatrix);
    for (int i = 0; i < 8; ++i) {
        auto* slot = MakeFrame<TFrameStdMod>(f.gbStdModMatrix,
                                             QStringLiteral("FrameModMatrix%1").arg(i + 9));
        stdRows->addWidget(slot, 0, Qt::AlignLeft);
        StdModSlots.push_back(slot);
        slot->InitLists();
    }
    page->osc[0]->InitLists(true);
    page->osc[1]->InitLists(true);
    page->osc[2]->InitLists(false);
    page->filter[0]->InitLists();
    page->filter[1]->InitLists();
    // Index 1 is the amp envelope and index 0 the filter's, following EnvelopeOffsets.
    page->env[1]->SetColor(QColor(255, 0, 0));
    page->env[0]->SetColor(QColor(0, 0, 255));
    page->env[2]->SetColor(QColor(0, 128, 0));
    page->env[3]->SetColor(QColor(255, 255, 0));

    // The page's own controls; their table lists are filled by the binder.
    struct Group {
        QGroupBox* box;
        std::vector<ParamSpec> specs;
        int rows;
    };
    // This order becomes the order of page->specs and so of the direct binder's rows.
    const std::vector<Group> groups{{f.gbPitchMod, PitchModParams(), 2},
                                    {f.gbMixer, MixerParams(), 5},
                                    {f.gbAmp, AmpParams(), 4},
                                    {f.gbVoices, VoicesParams(), 3},
                                    {f.gbGlide, GlideParams(), 2}};
    for (const Group& g : groups) {
        QGridLayout* grid = tolvar_editor::BuildParamGrid(g.box, g.specs, g.rows);
        grid->setHorizontalSpacing(2);
        grid->setContentsMargins(3, 4, 3, 4);
        if (g.box == f.gbGlide) grid->setContentsMargins(3, 20, 3, 2);  // below its check box
        // Collected so DirectRows and ShowInitialItems see every group's specs.
        page->specs.insert(page->specs.end(), g.specs.begin(), g.specs.end());
    }
    // Built only after every control its rows name exists, those made above outside the specs
    // included.
    page->direct = tolvar_ui::ByteBinder(f.TabSound, DirectRows(page->specs));
    page->direct.InitLists();
    tolvar_editor::ShowInitialItems(page->direct, page->specs);

    for (TFrameLFOLine* lfo : page->lfo) lfo->InitLists();

    // The multi page's tempo list; the arpeggiator's tempo offers the same items.
    FillComboBox(f.cbMultiTempo, TempoValues, 55);
    page->arp = new tolvar_editor::ArpBlockEditor(f.gbArpeggiator, false);
    // Each editor attaches to its tab widget; FxGroupSize finds it there through
    // FxBlockEditor::Of, so the editors must exist before PlaceGroups.
    page->fx1 = new tolvar_editor::FxBlockEditor(f.gbFX1, f.pcFX1, tolvar_editor::SoundFx1);
    page->fx2 = new tolvar_editor::FxBlockEditor(f.gbFX2, f.pcFX2, tolvar_editor::SoundFx2);

    // Placing measures the groups, so it comes last, once every control and editor is in place.
    tolvar_ui::FitToContents(f.TabSound);
    PlaceGroups(content, f);
}

// Picks the drum map's second effect tab widget or the sound's; with no editor attached, nothing
// happens.
void TForm1::UpdateFx2DelayClockedControls(bool drums) {
    if (tolvar_editor::FxBlockEditor* editor =
            tolvar_editor::FxBlockEditor::Of(drums ? ui->pcFX2D : ui->pcFX2))
        editor->UpdateDelayClockedControls();
}

void TForm1::SoundToControls() {
    if (!IsFormVisible()) return;
    SoundPage& page = *soundPage;
    ui->ebName->setText(QString::fromLatin1(EditSound.GetName()));
    {
        // Signals from the category list stay blocked to the end of the block, so no handler takes
        // these changes for the user's.
        const QSignalBlocker block(ui->cbCategory);
        // Clearing the current item first leaves the stored category as edit text rather than a
        // selected item.
        ui->cbCategory->setCurrentIndex(-1);
        ui->cbCategory->setEditText(QString::fromLatin1(EditSound.GetCategory()));
    }
    MidiMsg bytes;
    EditSound.GetData(bytes);
    // Resizing puts every offset below inside the buffer, even when the stored data is shorter.
    bytes.resize(SoundData::Size);
    const unsigned char* data = bytes.data();
    for (int i = 0; i < 3; ++i) page.osc[i]->SetData(data + SoundData::Osc[i]);
    for (int i = 0; i < 2; ++i) page.filter[i]->SetData(data + SoundData::Filter[i]);
    for (int i = 0; i < 3; ++i) page.lfo[i]->SetData(data + SoundData::Lfo[i]);
    for (int i = 0; i < 4; ++i) page.env[i]->SetData(data + EnvelopeOffsets[i]);
    for (int i = 0; i < 4; ++i) page.modifier[i]->SetData(data + SoundData::Modifier[i]);
    for (size_t j = 0; j < FastModSlots.size(); ++j)
        FastModSlots[j]->SetData(data + SoundData::FastMod[j]);
    for (size_t j = 0; j < StdModSlots.size(); ++j)
        StdModSlots[j]->SetData(data + SoundData::StdMod[j]);
    // The direct binder gets the buffer's start, since its rows hold offsets from the start of the
    // sound.
    page.direct.Refresh(data);
    page.arp->Refresh(data + SoundData::Arp);
    page.fx1->Refresh(data + SoundData::Fx1);
    page.fx2->Refresh(data + SoundData::Fx2);
}

void TForm1::ControlsToSound() {
    // Unlike SoundToControls, this runs whether or not the window is shown.
    SoundPage& page = *soundPage;
    MidiMsg bytes;
    EditSound.GetData(bytes);
    // A buffer of any other size leaves the sound untouched, its name and category included.
    if (bytes.size() != static_cast<size_t>(SoundData::Size)) return;
    unsigned char* data = bytes.data();
    // Frames and editors write into a copy of the current bytes, so bytes no control covers keep
    // their values.
    for (int i = 0; i < 3; ++i) page.osc[i]->GetData(data + SoundData::Osc[i]);
    for (int i = 0; i < 2; ++i) page.filter[i]->GetData(data + SoundData::Filter[i]);
    for (int i = 0; i < 3; ++i) page.lfo[i]->GetData(data + SoundData::Lfo[i]);
    for (int i = 0; i < 4; ++i) page.env[i]->GetData(data + EnvelopeOffsets[i]);
    for (int i = 0; i < 4; ++i) page.modifier[i]->GetData(data + SoundData::Modifier[i]);
    for (size_t j = 0; j < FastModSlots.size(); ++j)
        FastModSlots[j]->GetData(data + SoundData::FastMod[j]);
    for (size_t j = 0; j < StdModSlots.size(); ++j)
        StdModSlots[j]->GetData(data + SoundData::StdMod[j]);
    page.direct.Collect(data);
    page.arp->Collect(data + SoundData::Arp);
    page.fx1->Collect(data + SoundData::Fx1);
    page.fx2->Collect(data + SoundData::Fx2);
    EditSound.SetData(bytes);
    // Typed text wins over the copied name and category bytes; only printable ASCII is
    // stored, and the model pads both with blanks.
    EditSound.SetName(tolvar_editor::ProgramText(ui->ebName->text()).c_str());
    EditSound.SetCategory(tolvar_editor::ProgramText(ui->cbCategory->currentText()).c_str());
}
