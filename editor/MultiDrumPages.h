#pragma once
// The multi and drum map pages. The window owns one of each, built over the page widget and
// the edit buffer it shows; each finds its controls by object name under its page.
//
// Each refresh works on a copy of the buffer's bytes and each collect starts from that copy,
// so bytes no control shows keep their values. Refreshes do nothing while shown() is false.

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
    // Builds the 16 strips into strips (kept by the window), fills the lists. showError shows
    // an error message to the user (the drum map rule's).
    MultiPage(QWidget* page, RavadEMulti& buffer, std::vector<TFrameMultiChnStrip*>& strips,
              std::function<bool()> shown, std::function<void(const QString&)> showError);

    void ToControls();
    void FromControls();
    // The strips' program lists show the memory image's names again; selections stay.
    void FillProgramNames();
    // The drum map rule after strip's program changed: -1 when it undid the change, else 0.
    int CheckOneDrumSet(TFrameMultiChnStrip* strip);

private:
    QLineEdit* name;
    RavadEMulti& buffer;
    std::vector<TFrameMultiChnStrip*>& strips;
    std::function<bool()> shown;
    std::function<void(const QString&)> showError;
    ProgramNamesModel* programs;  // shared by the strips; a child of the page
    tolvar_ui::ByteBinder binder;
};

class DrumsPage {
public:
    // Builds the 32 drum lines into lines (kept by the window), the effect and arpeggiator
    // editors, and lays the page out.
    DrumsPage(QWidget* page, RavadEDrums& buffer, std::vector<TFrameDrumLine*>& lines,
              std::function<bool()> shown);

    void ToControls();
    void FromControls();
    // The lines' program lists show the memory image's names again; selections stay.
    void FillProgramNames();

private:
    QLineEdit* name;
    RavadEDrums& buffer;
    std::vector<TFrameDrumLine*>& lines;
    std::function<bool()> shown;
    ProgramNamesModel* programs;  // shared by the lines; a child of the page
    FxBlockEditor* fx1;           // children of the page's groups
    FxBlockEditor* fx2;
    ArpBlockEditor* arp;
    std::vector<PageBlock> blocks;  // the lines, the arpeggiator and the effects
};

}  // namespace tolvar_editor
