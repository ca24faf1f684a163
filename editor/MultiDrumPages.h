#pragma once
// The multi and drum map pages. The window owns one of each, built over the page widget and
// the edit buffer it shows; each finds its controls by object name under its page.
//
// Each refresh works on a copy of the buffer's bytes and each collect starts from that copy,
// so bytes no control shows keep their values. Refreshes do nothing while shown() is false.
//
// The strips, drum lines and the drum page's effect and arpeggiator editors are built by
// Build(), which the window runs the first time the page shows (or when a caller needs the
// controls): hidden at start-up, they would cost their construction for nothing. Until then
// the page's bytes live only in its edit buffer: refreshes, collects and the names refresh do
// nothing.

#include <QString>
#include <functional>
#include <vector>

#include "editor/PageBlocks.h"
#include "model/RavadEElement.h"
#include "ui/ByteBinder.h"

class QLineEdit;
class QWidget;
class TFrameDrumLine;
class TFrameMultiChnStrip;

namespace tolvar_editor {

class ArpBlockEditor;
class FxBlockEditor;
class ProgramNamesModel;

class MultiPage {
public:
    // Fills the page's own lists; the strips come with Build(). showError shows an error
    // message to the user (the drum map rule's).
    MultiPage(QWidget* page, RavadEMulti& buffer, std::vector<TFrameMultiChnStrip*>& strips,
              std::function<bool()> shown, std::function<void(const QString&)> showError);

    // Builds the 16 strips into strips (kept by the window), lays out their columns under the
    // headings and shows the buffer; once.
    void Build();
    bool Built() const { return built; }

    void ToControls();
    void FromControls();
    // Writes back only what the user changed since the last ToControls.
    void FromChangedControls();
    // The strips' program lists show the memory image's names again; selections stay.
    void FillProgramNames();
    // The drum map rule after strip's program changed: -1 when it undid the change, else 0.
    int CheckOneDrumSet(TFrameMultiChnStrip* strip);

private:
    QWidget* page;
    QLineEdit* name;
    QString shownName;  // as the last refresh or changed collect left it
    RavadEMulti& buffer;
    std::vector<TFrameMultiChnStrip*>& strips;
    std::function<bool()> shown;
    std::function<void(const QString&)> showError;
    ProgramNamesModel* programs = nullptr;  // shared by the strips; a child of the page
    tolvar_ui::ByteBinder binder;
    bool built = false;
};

class DrumsPage {
public:
    // The controls come with Build().
    DrumsPage(QWidget* page, RavadEDrums& buffer, std::vector<TFrameDrumLine*>& lines,
              std::function<bool()> shown);

    // Builds the 32 drum lines into lines (kept by the window), the effect and arpeggiator
    // editors, lays the page out and shows the buffer; once.
    void Build();
    bool Built() const { return built; }
    // Build() and every effect type page's controls, which otherwise wait until first shown.
    void BuildWhole();

    void ToControls();
    void FromControls();
    // Writes back only what the user changed since the last ToControls.
    void FromChangedControls();
    // The lines' program lists show the memory image's names again; selections stay.
    void FillProgramNames();

private:
    QWidget* page;
    QLineEdit* name;
    QString shownName;  // as the last refresh or changed collect left it
    RavadEDrums& buffer;
    std::vector<TFrameDrumLine*>& lines;
    std::function<bool()> shown;
    ProgramNamesModel* programs = nullptr;  // shared by the lines; a child of the page
    FxBlockEditor* fx1 = nullptr;           // children of the page's groups
    FxBlockEditor* fx2 = nullptr;
    ArpBlockEditor* arp = nullptr;
    std::vector<PageBlock> blocks;  // the lines, the arpeggiator and the effects
    bool built = false;
};

}  // namespace tolvar_editor
