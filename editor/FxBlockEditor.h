#pragma once
// The editor of one 16-byte effect block (type, mix, 14 parameter bytes) of a sound or a drum
// map. The page control has one page per effect type in type order; the editor builds the mix
// up-down into the group and each type's parameter controls onto its page (for types 8-10 the
// effect frames), fills their lists, and then shows and collects blocks.
//
// A type byte that names no page of the set shows the Bypass page marked "type not shown";
// while so marked a collect writes only the mix. A click on any tab clears the mark.
//
// The drum map page's sets build each type page's controls when it first shows, or when a
// refresh or collect needs them; BuildTypePages() builds every one at once.
//
// Use: construct once per set, e.g.
//   new FxBlockEditor(group, pages, tolvar_editor::DrumsFx1);
// (the editor becomes the page control's child), then Refresh(data + DrumMapData::Fx1) and
// Collect(data + DrumMapData::Fx1).

#include <QObject>
#include <array>
#include <memory>
#include <vector>

#include "editor/ParamControls.h"
#include "model/DataLayouts.h"
#include "ui/ByteBinder.h"

class QLabel;
class QTabWidget;
class QWidget;
class TFrameReverb;
class TFrameDelay51;
class TFrameClkDelay51;

namespace tolvar_editor {

struct FxSet {
    const char* prefix;        // of the parameter controls: cb/ud/rg + prefix + suffix
    const char* fiveFxPrefix;  // used instead by the FiveFX type
    const char* mixName;
    int typeCount;  // FxType::Fx1Count or FxType::Fx2Count
    // Frames of types 8, 9 and 10 (second effect only).
    const char* reverbFrame;
    const char* delay51Frame;
    const char* clkDelay51Frame;
    // The drum map page's sets: their groups are smaller than their largest type page, so the
    // type pages scroll; and their page is hidden at start-up, so each type page's controls
    // are built when first needed. The sound page's groups fit every type page, built at once.
    bool drumMapPage;
};

inline constexpr FxSet SoundFx1{"Fx1",   "Fx15Fx", "udFX1Mix", FxType::Fx1Count,
                                nullptr, nullptr,  nullptr,    false};
inline constexpr FxSet SoundFx2{
    "Fx2",          "Fx25Fx",        "udFX2Mix",         FxType::Fx2Count,
    "FrameReverb2", "FrameDelay512", "FrameClkDelay512", false};
inline constexpr FxSet DrumsFx1{"Fx1Dr", "Fx1Dr5Fx", "udFX1DMix", FxType::Fx1Count,
                                nullptr, nullptr,    nullptr,     true};
inline constexpr FxSet DrumsFx2{
    "Fx2Dr",          "Fx2Dr5Fx",        "udFX2DMix",          FxType::Fx2Count,
    "FrameReverbDr2", "FrameDelay51Dr2", "FrameClkDelay51Dr2", true};

class FxBlockEditor : public QObject {
    Q_OBJECT
public:
    FxBlockEditor(QWidget* group, QTabWidget* pages, const FxSet& set);
    ~FxBlockEditor() override;

    void Refresh(const unsigned char* block);
    // Builds the current type page first if it is still waiting.
    void Collect(unsigned char* block);
    // Only what the user changed since the last refresh. A type the user chose is written with
    // its page's parameters, as Collect writes them: the old bytes mean nothing under it.
    void CollectChanged(unsigned char* block);

    // Every type page's controls, for a caller that needs them before the pages are shown.
    void BuildTypePages();
    bool TypePageBuilt(int type) const;

    // The delay type's length lists: "Time" enabled while "Clocked" is off, "Clock" while on.
    // Runs on a click on "Clocked" and after a delay block is shown.
    void UpdateDelayClockedControls();
    // False while the page control is marked "type not shown".
    bool TypeShown() const;

    // The editor of a page control, or null.
    static FxBlockEditor* Of(const QTabWidget* pages);

    // The parameter table of one type (empty for Bypass and the frame types 8-10), and the
    // binder that shows it; for tests.
    static std::vector<ParamSpec> Params(const FxSet& set, int type,
                                         const ValueNameTable* delayTempo);
    const tolvar_ui::ByteBinder& TypeBinder(int type) const { return typeBinders.at(type); }

private:
    void BuildTypePage(int type);
    int PageCount() const;
    // The parameters of the type shown, whole or changed only.
    void CollectParams(int type, unsigned char* block, bool changedOnly);

    const FxSet set;
    QTabWidget* pages;
    QLabel* notShownLabel = nullptr;
    std::vector<QWidget*> contents;  // of the type pages built, on which their controls sit
    std::array<bool, FxType::Fx2Count> built{};
    ValueNameTable delayTempo;  // "internal", then the tempo texts from the second on
    std::array<std::vector<ParamSpec>, FxType::Fx2Count> specs;
    std::array<tolvar_ui::ByteBinder, FxType::Fx2Count> typeBinders;
    tolvar_ui::ByteBinder head;  // the mix
    bool refreshed = false;
    int shownType = 0;  // the page control's position after the last refresh
    TFrameReverb* reverb = nullptr;
    TFrameDelay51* delay51 = nullptr;
    TFrameClkDelay51* clkDelay51 = nullptr;
};

}  // namespace tolvar_editor
