/*
 * Builds and drives the editor of one effect block. The mix up-down sits in the group's title row,
 * and each effect type has a tab page whose controls come either from a ParamSpec table bound by a
 * ByteBinder or from a reverb or 5.1-delay frame. Refresh reads the type byte, builds that page if
 * needed, and selects its tab or falls back to Bypass with a "type not shown" label; it then shows
 * the mix and that type's parameters. Collect and CollectChanged take the type from the tab
 * position and write the mix, the type byte and the parameters back. The arrays built, specs and
 * typeBinders are indexed by type, and refreshed and shownType remember the last refresh so
 * CollectChanged can tell whether the user switched type.
 */
#include "editor/FxBlockEditor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "editor/FXClkDelay51.h"
#include "editor/FXDelay51.h"
#include "editor/FXReverb.h"
#include "ui/ContentWidth.h"
#include "ui/EventHooks.h"
#include "ui/ExceptionReport.h"
#include "ui/MeasuredSpinBox.h"

namespace tolvar_editor {

using tolvar_model::NoPosition;

namespace {

using K = ParamKind;
// Shared by the FiveFX ring-mod source list and the vocoder's signal list.
const std::vector<std::string> RingModSources{"External", "Aux",     "FX1",     "FX2",    "FX3",
                                              "FX4",      "Main In", "Sub1 In", "Sub2 In"};
// The items of every Radio row that Namer makes.
const std::vector<std::string> Polarities{"Positive", "Negative"};

// A type page's controls go on an area filling the page; where the page control is smaller
// than the controls need (the drum map's effect groups are), a frameless one that scrolls.
QWidget* PageContent(QWidget* page, bool scrolls) {
    // The layout is made first, so in both branches the content sits in a zero-margin layout that
    // fills the page.
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    if (!scrolls) {
        box->addWidget(content);
        return content;
    }
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The viewport does not fill its own background, so the page's background shows through, as it
    // does on a page that does not scroll.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    box->addWidget(scroll);
    return content;
}

// The mix sits in the group's title row, at its right end.
void PlaceMix(QWidget* group, QWidget* label, QWidget* mix) {
    // Both widgets are placed by hand at y 0, right-aligned 8 px inside the group. For example, a
    // group 300 wide and a mix 50 wide put the mix at x 242; a label 70 wide then sits at x 168, 4
    // px to the mix's left.
    const int right = group->width() - 8;
    const int height = mix->sizeHint().height();
    mix->setGeometry(right - mix->width(), 0, mix->width(), height);
    const int labelWidth = label->sizeHint().width();
    label->setGeometry(mix->x() - 4 - labelWidth, 0, labelWidth, height);
}

// Builds control names from a kind tag, the set's prefix and a suffix: "ud" for up-downs, "cb" for
// lists and checks, "rg" for radio groups. For example, the prefix "Fx1" with the suffix
// "ChoSpeed" gives "udFx1ChoSpeed". Number defaults to 0-127, while Signed is always -64 to 63.
struct Namer {
    std::string prefix;
    ParamSpec Number(const char* suffix, const char* caption, int offset, int min = 0,
                     int max = 127) const {
        return MakeParam("ud" + prefix + suffix, caption, K::Number, offset, min, max);
    }
    ParamSpec Signed(const char* suffix, const char* caption, int offset) const {
        return MakeParam("ud" + prefix + suffix, caption, K::SignedNumber, offset, -64, 63);
    }
    ParamSpec Table(const char* suffix, const char* caption, int offset,
                    const ValueNameTable* table, int initial) const {
        ParamSpec s = MakeParam("cb" + prefix + suffix, caption, K::List, offset);
        s.table = table;
        s.initial = initial;
        return s;
    }
    ParamSpec Items(const char* suffix, const char* caption, int offset,
                    const std::vector<std::string>& items) const {
        ParamSpec s = MakeParam("cb" + prefix + suffix, caption, K::List, offset);
        s.items = items;
        return s;
    }
    ParamSpec Radio(const char* suffix, const char* caption, int offset) const {
        ParamSpec s = MakeParam("rg" + prefix + suffix, caption, K::Radio, offset);
        s.items = Polarities;
        return s;
    }
    ParamSpec Check(const char* suffix, const char* caption, int offset) const {
        return MakeParam("cb" + prefix + suffix, caption, K::Check, offset);
    }
};

}  // namespace

// The FiveFX type names its controls with fiveFxPrefix, and every other type uses prefix. Types
// not listed in the switch get an empty table. The order of each list is the order in which the
// grid lays out the controls.
std::vector<ParamSpec> FxBlockEditor::Params(const FxSet& set, int type,
                                             const ValueNameTable* delayTempo) {
    const Namer n{set.prefix};
    const Namer five{set.fiveFxPrefix};
    switch (type) {
        case FxType::Chorus:
            return {n.Number("ChoSpeed", "Speed", FxBlock::ChoSpeed),
                    n.Number("ChoDepth", "Depth", FxBlock::ChoDepth),
                    n.Number("ChoDelay", "Delay", FxBlock::ChoDelay)};
        case FxType::Flanger:
            return {n.Number("FlaSpeed", "Speed", FxBlock::FlaSpeed),
                    n.Number("FlaDepth", "Depth", FxBlock::FlaDepth),
                    n.Number("FlaFeedback", "Feedback", FxBlock::FlaFeedback),
                    n.Radio("FlaPolarity", "Polarity", FxBlock::FlaPolarity)};
        case FxType::Phaser:
            return {n.Number("PhaSpeed", "Speed", FxBlock::PhaSpeed),
                    n.Number("PhaDepth", "Depth", FxBlock::PhaDepth),
                    n.Number("PhaFeedback", "Feedback", FxBlock::PhaFeedback),
                    n.Number("PhaCenter", "Center", FxBlock::PhaCenter),
                    n.Number("PhaSpacing", "Spacing", FxBlock::PhaSpacing),
                    n.Radio("PhaPolarity", "Polarity", FxBlock::PhaPolarity)};
        case FxType::Overdrive:
            return {n.Number("OverDrive", "Drive", FxBlock::OverDrive),
                    n.Number("OverPostGain", "Post Gain", FxBlock::OverPostGain),
                    n.Number("OverCutoff", "Cutoff", FxBlock::OverCutoff)};
        case FxType::FiveFX:
            return {five.Number("Speed", "Chorus Speed", FxBlock::FiveFxSpeed),
                    five.Number("Depth", "Chorus Depth", FxBlock::FiveFxDepth),
                    five.Number("Delay", "Delay", FxBlock::FiveFxDelay),
                    five.Number("ChDelayL", "Chor./Delay L", FxBlock::FiveFxChDelayL),
                    five.Table("SmplHold", "Smpl&&Hold", FxBlock::FiveFxSmplHold, &SampleHoldValues,
                               64),
                    five.Number("Overdrive", "Overdrive", FxBlock::FiveFxOverdrive),
                    five.Items("RingModSrc", "Ring Mod Source", FxBlock::FiveFxRingModSrc,
                               RingModSources),
                    five.Number("RingModLevel", "Ring Mod Level", FxBlock::FiveFxRingModLevel)};
        case FxType::Vocoder:
            return {
                n.Number("VocBands", "Bands", FxBlock::VocBands, 2, 25),
                n.Items("VocAnalysis", "Signal", FxBlock::VocAnalysis, RingModSources),
                n.Table("VocLoFreq", "Lo Freq", FxBlock::VocLoFreq, &VocoderFreqValues, 64),
                n.Table("VocHiFreq", "Hi Freq", FxBlock::VocHiFreq, &VocoderFreqValues, 64),
                n.Table("VocSOffset", "S Offset", FxBlock::VocSOffset, &VocoderOffsetValues, 64),
                n.Table("VocHiOffset", "H Offset", FxBlock::VocHiOffset, &VocoderOffsetValues, 64),
                n.Signed("VocBandwidth", "Bandwidth", FxBlock::VocBandwidth),
                n.Signed("VocResonance", "Resonance", FxBlock::VocResonance),
                n.Number("VocAttack", "Attack", FxBlock::VocAttack),
                n.Number("VocDecay", "Decay", FxBlock::VocDecay),
                n.Number("VocLowLevel", "EQ Low level", FxBlock::VocLowLevel),
                n.Number("VocMidBand", "EQ Mid band", FxBlock::VocMidBand, 1, 25),
                n.Number("VocMidLevel", "EQ Mid level", FxBlock::VocMidLevel),
                n.Number("VocHiLevel", "EQ High level", FxBlock::VocHiLevel)};
        case FxType::Delay: {
            ParamSpec time =
                n.Table("DlyLengthTime", "Time", FxBlock::DlyLengthTime, &DelayTimeValues, -1);
            // The length lists get explicit label names, "lbl" + prefix + "Time" and "Clock".
            // These match the names that UpdateDelayClockedControls looks up to enable and disable
            // the labels with their lists.
            time.labelName = std::string("lbl") + set.prefix + "Time";
            ParamSpec clock =
                n.Table("DlyLengthClock", "Clock", FxBlock::DlyLengthClock, &DelayClockValues, -1);
            clock.labelName = std::string("lbl") + set.prefix + "Clock";
            return {n.Table("DlyTempo", "Tempo", FxBlock::DlyTempo, delayTempo, 64),
                    n.Number("DlyFeedback", "Feedback", FxBlock::DlyFeedback),
                    n.Number("DlyCutoff", "Cutoff", FxBlock::DlyCutoff),
                    n.Check("DlyAutopan", "Autopan", FxBlock::DlyAutopan),
                    n.Check("DlyClocked", "Clocked", FxBlock::DlyClocked),
                    time,
                    clock,
                    n.Radio("DlyPolarity", "Polarity", FxBlock::DlyPolarity)};
        }
        default:
            return {};
    }
}

FxBlockEditor::FxBlockEditor(QWidget* group, QTabWidget* pagesIn, const FxSet& setIn)
    : QObject(pagesIn), set(setIn), pages(pagesIn) {
    setObjectName(QStringLiteral("FxBlockEditor"));
    const QString prefix = QString::fromLatin1(set.prefix);

    // The mix sits in the group's title row, right of the caption.
    auto* mixLabel = new QLabel(QStringLiteral("Wet/Dry Mix"), group);
    // mid(2) drops the two-letter control tag, so "udFX1Mix" becomes "lblFX1Mix".
    mixLabel->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(set.mixName).mid(2));
    auto* mix = new tolvar_ui::MeasuredSpinBox(group);
    mix->setObjectName(QString::fromLatin1(set.mixName));
    mix->setRange(0, 127);
    MakeCompact(mix);
    // The width is fixed before PlaceMix, because PlaceMix positions the mix by its current width.
    tolvar_ui::FitToContents(mix);
    mixLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceMix(group, mixLabel, mix);
    // The mix and its label are in no layout, so they must be moved again whenever the group
    // resizes. Returning false lets the resize go on as usual.
    tolvar_ui::OnEvent(group, QEvent::Resize, [group, mixLabel, mix](QEvent*) {
        PlaceMix(group, mixLabel, mix);
        return false;
    });
    // The page control fills the group below its title row; every type's tab shows whole.
    auto* box = new QVBoxLayout(group);
    // The layout's top margin is the mix's height less the group's own top margin, plus 2, and
    // never under 2. For example, a mix 22 high and a top margin of 18 give a layout margin of 6.
    const int belowTitle = mix->sizeHint().height() - group->contentsMargins().top();
    box->setContentsMargins(2, std::max(2, belowTitle + 2), 2, 2);
    box->addWidget(pages);
    // Without scroll buttons or eliding, every tab text is shown in full.
    pages->setUsesScrollButtons(false);
    pages->setElideMode(Qt::ElideNone);
    // Compact tabs, so that the eleven types of the second effect fit beside the others.
    pages->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 3px; border: 1px solid palette(mid); border-bottom: none;"
        " background: palette(button); margin-top: 2px; }"
        "QTabBar::tab:selected { background: palette(base); margin-top: 0px; }"));

    // Copies TempoValues with its first entry replaced by "internal". For example, three tempo
    // texts give "internal" followed by the second and third. An empty TempoValues leaves
    // delayTempo empty.
    delayTempo.reserve(TempoValues.size());
    if (!TempoValues.empty()) {
        delayTempo.push_back("internal");
        delayTempo.insert(delayTempo.end(), TempoValues.begin() + 1, TempoValues.end());
    }

    // Starts at 1 because type 0, Bypass, has no controls to build. PageCount bounds the loop, so
    // tabs beyond the set's type count are never touched.
    for (int type = 1; type < PageCount(); ++type) {
        if (!set.drumMapPage) {
            BuildTypePage(type);
            continue;
        }
        // Built when the user first opens it; a refresh builds the page it shows before.
        tolvar_ui::OnEvent(pages->widget(type), QEvent::Show, [this, type](QEvent*) {
            tolvar_ui::Guarded([&] { BuildTypePage(type); });
            return false;
        });
    }

    // Until the page control is first shown and places its page stack, Qt would size the stack
    // to its largest page when it appears, measuring every hidden type page; a size given now
    // skips that, and the page control places the stack as before.
    if (auto* stack = pages->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        stack->resize(pages->size());

    // The label goes on the Bypass page, whose existing layout is reused; only a page without one
    // gets a new layout with 8 px margins. The label stays hidden until Refresh meets a type it
    // cannot show.
    QWidget* bypassPage = pages->widget(0);
    notShownLabel = new QLabel(QStringLiteral("type not shown"), bypassPage);
    notShownLabel->setObjectName(QStringLiteral("lbl") + prefix + QStringLiteral("TypeNotShown"));
    QLayout* bypassLayout = bypassPage->layout();
    if (!bypassLayout) {
        bypassLayout = new QVBoxLayout(bypassPage);
        bypassLayout->setContentsMargins(8, 8, 8, 8);
    }
    bypassLayout->addWidget(notShownLabel);
    bypassLayout->setAlignment(notShownLabel, Qt::AlignLeft | Qt::AlignTop);
    notShownLabel->hide();

    // This binder covers only the mix byte (0-127), through the up-down named mixName inside the
    // group.
    head = tolvar_ui::ByteBinder(
        group, {{set.mixName, tolvar_model::ValueField(FxBlock::Mix, 0, 127), nullptr, {}, {}}});

    // tabBarClicked comes only from clicks on the tab bar, including a click on the current tab.
    // The selection that Refresh makes runs with signals blocked, so only the user clears the
    // mark.
    connect(pages, &QTabWidget::tabBarClicked, this, [this](int) { notShownLabel->hide(); });
}

// The smaller of the set's type count and the number of tabs. Every type-indexed lookup is checked
// against it.
int FxBlockEditor::PageCount() const {
    return std::min(set.typeCount, pages->count());
}

// Bypass counts as built always; any other type only when it is in range and flagged.
bool FxBlockEditor::TypePageBuilt(int type) const {
    return type == FxType::Bypass ||
           (type > 0 && type < PageCount() && built[static_cast<size_t>(type)]);
}

void FxBlockEditor::BuildTypePages() {
    for (int type = 1; type < PageCount(); ++type) BuildTypePage(type);
}

void FxBlockEditor::BuildTypePage(int type) {
    // Out-of-range types, Bypass and pages already built return here. The flag is set before
    // building, so a call for the same type made during the build returns at once.
    if (type <= 0 || type >= PageCount() || built[static_cast<size_t>(type)]) return;
    built[static_cast<size_t>(type)] = true;
    const QString prefix = QString::fromLatin1(set.prefix);
    QWidget* page = pages->widget(type);
    // A shown page would show each new control on its own; its content shows once at the end.
    const bool shown = page->isVisible();
    QWidget* content = PageContent(page, set.drumMapPage);
    contents.push_back(content);
    // Types from Reverb up get a frame instead of a grid: Reverb and Delay51 their own frames, and
    // any other such type the clocked 5.1 delay frame.
    if (type >= FxType::Reverb) {
        auto* box = new QVBoxLayout(content);
        box->setContentsMargins(2, 2, 2, 2);
        QWidget* frame = nullptr;
        if (type == FxType::Reverb) {
            // The frame pointers stay null until their page is built, which is why Refresh and
            // CollectParams test them before use.
            frame = reverb = new TFrameReverb(content);
            frame->setObjectName(QString::fromLatin1(set.reverbFrame));
        } else if (type == FxType::Delay51) {
            frame = delay51 = new TFrameDelay51(content);
            frame->setObjectName(QString::fromLatin1(set.delay51Frame));
        } else {
            frame = clkDelay51 = new TFrameClkDelay51(content);
            frame->setObjectName(QString::fromLatin1(set.clkDelay51Frame));
        }
        box->addWidget(frame);
        // The stretch keeps the frame at the top of a taller page.
        box->addStretch(1);
    } else {
        // The Tempo list's table points at this editor's own delayTempo, so it lives as long as
        // the editor does.
        specs[type] = Params(set, type, &delayTempo);
        // Tight spacing: the effect groups are narrow.
        QGridLayout* grid = BuildParamGrid(content, specs[type], 7);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setHorizontalSpacing(3);
        // The delay's polarity is alone in its column: its items one above the other keep
        // that column narrow.
        if (type == FxType::Delay)
            if (auto* polarity = content->findChild<QWidget*>(QStringLiteral("rg") + prefix +
                                                              QStringLiteral("DlyPolarity")))
                if (auto* items = qobject_cast<QBoxLayout*>(polarity->layout()))
                    items->setDirection(QBoxLayout::TopToBottom);
        // Made after the grid, so the controls named in the rows exist on the page. The lists are
        // then filled and set to their initial items before any refresh.
        typeBinders[type] = tolvar_ui::ByteBinder(page, BindingRows(specs[type]));
        typeBinders[type].InitLists();
        ShowInitialItems(typeBinders[type], specs[type]);
        // connect uses clicked rather than toggled, so only the user's clicks run the update;
        // Refresh calls it itself after showing a delay block.
        if (type == FxType::Delay)
            if (auto* clocked = content->findChild<QCheckBox*>(QStringLiteral("cb") + prefix +
                                                               QStringLiteral("DlyClocked")))
                connect(clocked, &QCheckBox::clicked, this,
                        [this] { tolvar_ui::Guarded([&] { UpdateDelayClockedControls(); }); });
    }
    tolvar_ui::FitToContents(content);
    // Widgets added under a page that is already visible stay hidden until shown, so the page's
    // direct children are shown here. sendPostedEvents then handles pending layout requests for
    // every object.
    if (shown) {
        for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->show();
        // Laid out now, so the first paint shows the page as it stays.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

FxBlockEditor::~FxBlockEditor() = default;

FxBlockEditor* FxBlockEditor::Of(const QTabWidget* pages) {
    // Finds the editor as a direct QObject child of the page control, which the constructor makes
    // its parent.
    return pages ? pages->findChild<FxBlockEditor*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

bool FxBlockEditor::TypeShown() const {
    return tolvar_ui::ControlPosition(pages) != NoPosition;
}

// The page is built before the tab is selected, so the binder or frame exists when the parameters
// are shown. A type byte at or above PageCount is shown as no position, which marks the page
// control "type not shown" and falls back to the Bypass tab with signals blocked.
void FxBlockEditor::Refresh(const unsigned char* block) {
    const int type = block[FxBlock::Type];
    const int count = PageCount();
    BuildTypePage(type);
    tolvar_ui::ShowPosition(pages, type < count ? type : NoPosition);
    const bool shown = TypeShown();
    if (!shown) {
        const QSignalBlocker blocker(pages);
        pages->setCurrentIndex(FxType::Bypass);
    }
    notShownLabel->setVisible(!shown);
    refreshed = true;
    // Remembered so CollectChanged can tell whether the user picked another tab since this
    // refresh.
    shownType = tolvar_ui::ControlPosition(pages);
    head.Refresh(block);
    // While the type is not shown, only the mix is refreshed and the parameter controls keep what
    // they had.
    if (!shown) return;
    // Frames receive only the parameter bytes that start at FxBlock::Params. Binders receive the
    // whole block, since their offsets count from the block's start.
    if (type == FxType::Reverb && reverb)
        reverb->SetData(block + FxBlock::Params);
    else if (type == FxType::Delay51 && delay51)
        delay51->SetData(block + FxBlock::Params);
    else if (type == FxType::ClkDelay51 && clkDelay51)
        clkDelay51->SetData(block + FxBlock::Params);
    else
        typeBinders[type].Refresh(block);
    if (type == FxType::Delay) UpdateDelayClockedControls();
}

void FxBlockEditor::Collect(unsigned char* block) {
    // The mix is collected first, so it is written even when the type is not shown or out of
    // range.
    head.Collect(block);
    const int type = tolvar_ui::ControlPosition(pages);
    if (type == NoPosition || type >= set.typeCount) return;
    // Needed on the drum map page, whose chosen type page may not have been built yet.
    BuildTypePage(type);
    block[FxBlock::Type] = static_cast<unsigned char>(type);
    CollectParams(type, block, false);
}

void FxBlockEditor::CollectChanged(unsigned char* block) {
    // Before the first refresh, only the mix can be collected: shownType would mean nothing.
    head.CollectChanged(block);
    if (!refreshed) return;
    const int type = tolvar_ui::ControlPosition(pages);
    const bool typeChanged = type != shownType;
    if (type == NoPosition || type >= set.typeCount) return;
    BuildTypePage(type);
    // For example, the last refresh showed Chorus and the user chose Flanger. The type byte is
    // written, every Flanger parameter is collected whole, and shownType becomes Flanger, so the
    // next call writes only the changes.
    if (typeChanged) {
        shownType = type;
        block[FxBlock::Type] = static_cast<unsigned char>(type);
    }
    CollectParams(type, block, !typeChanged);
}

// Frames write the parameter bytes from FxBlock::Params on, and binders write into the whole block
// at their own offsets.
void FxBlockEditor::CollectParams(int type, unsigned char* block, bool changedOnly) {
    unsigned char* params = block + FxBlock::Params;
    if (type == FxType::Reverb && reverb)
        changedOnly ? reverb->GetChangedData(params) : reverb->GetData(params);
    else if (type == FxType::Delay51 && delay51)
        changedOnly ? delay51->GetChangedData(params) : delay51->GetData(params);
    else if (type == FxType::ClkDelay51 && clkDelay51)
        changedOnly ? clkDelay51->GetChangedData(params) : clkDelay51->GetData(params);
    else if (changedOnly)
        typeBinders[type].CollectChanged(block);
    else
        typeBinders[type].Collect(block);
}

void FxBlockEditor::UpdateDelayClockedControls() {
    const QString prefix = QString::fromLatin1(set.prefix);
    // Searches the whole page control recursively. The set's prefix keeps the two effects apart,
    // so "cb%1DlyClocked" with the prefix "Fx2" finds "cbFx2DlyClocked". If the Delay page has not
    // been built yet, the update does nothing.
    auto* clocked =
        pages->findChild<QCheckBox*>(QStringLiteral("cb") + prefix + QStringLiteral("DlyClocked"));
    if (!clocked) return;
    const bool on = clocked->isChecked();
    for (const char* name : {"cb%1DlyLengthTime", "lbl%1Time"})
        if (QWidget* w = pages->findChild<QWidget*>(QString::fromLatin1(name).arg(prefix)))
            w->setEnabled(!on);
    for (const char* name : {"cb%1DlyLengthClock", "lbl%1Clock"})
        if (QWidget* w = pages->findChild<QWidget*>(QString::fromLatin1(name).arg(prefix)))
            w->setEnabled(on);
}

}  // namespace tolvar_editor
