#pragma once
// The sound page. The window owns one, built over the page widget and the sound edit buffer;
// it builds its frames and controls, finds the rest by object name under the page, and maps
// the buffer to the page and back. Refreshes do nothing while shown() is false.

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "editor/PageBlocks.h"
#include "editor/ParamControls.h"
#include "model/RavadEElement.h"
#include "ui/ByteBinder.h"

class QComboBox;
class QLineEdit;
class QWidget;
class TFrameEnvelope;
class TFrameFastMod;
class TFrameFilterLine;
class TFrameLFOLine;
class TFrameModifier;
class TFrameOSCLine;
class TFrameStdMod;

namespace tolvar_editor {

class ArpBlockEditor;
class FxBlockEditor;

class SoundPage {
public:
    // Builds the page's frames into fastSlots and stdSlots (kept by the window) and the rest,
    // fills its lists and lays it out on a scrolled area.
    SoundPage(QWidget* page, RavadESound& buffer, std::vector<TFrameFastMod*>& fastSlots,
              std::vector<TFrameStdMod*>& stdSlots, std::function<bool()> shown);

    void ToControls();
    void FromControls();
    // Writes back only what the user changed since the last ToControls.
    void FromChangedControls();

private:
    QLineEdit* name;
    QComboBox* category;
    QString shownName;  // as the last refresh or changed collect left them
    QString shownCategory;
    RavadESound& buffer;
    std::function<bool()> shown;
    std::array<TFrameOSCLine*, 3> osc{};
    std::array<TFrameFilterLine*, 2> filter{};
    std::array<TFrameLFOLine*, 3> lfo{};
    std::array<TFrameEnvelope*, 4> env{};  // in block order: filter, amp, 3, 4
    std::array<TFrameModifier*, 4> modifier{};
    FxBlockEditor* fx1 = nullptr;
    FxBlockEditor* fx2 = nullptr;
    ArpBlockEditor* arp = nullptr;
    std::vector<ParamSpec> specs;  // the page's own controls
    tolvar_ui::ByteBinder direct;
    std::vector<PageBlock> blocks;  // every frame and editor with its offset, in page order
};

}  // namespace tolvar_editor
