#pragma once
// One part of a multi: program, channel, volume, transpose, detune, output, status, pan,
// velocity and key ranges (part bytes 0-8 and 12-15), plus the two effect mixes of the program
// the part plays, which live in that program in the memory image.
//
// The mixes are read from the program whenever the strip's program changes or the strip is
// refreshed, and written back only when the user changed them since, so two strips on one
// program never overwrite each other's edit.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "model/ElementDecls.h"
#include "ui/ByteBinder.h"

namespace Ui {
class FrameMultiChnStrip;
}
namespace tolvar_editor {
class ProgramNamesModel;
}

class TFrameMultiChnStrip : public QWidget {
    Q_OBJECT
public:
    explicit TFrameMultiChnStrip(QWidget* owner = nullptr);
    ~TFrameMultiChnStrip() override;

    // Key lists from the note names (items 0 and 127), pan from the pan texts (item 64), and
    // the program list sharing the strips' program items (item 0).
    void InitLists(tolvar_editor::ProgramNamesModel* programs);
    void SetShowFX1Mix(bool show);
    // p: the part's byte 0.
    void SetData(const unsigned char* p);
    // Writes the part's bytes, and the mixes into the part's program when the user changed them.
    void GetData(unsigned char* p);
    // The same for only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p);
    void FillProgramNames(const RavadESound* sounds, const RavadEDrums* drums);
    // Back to the program shown at the last refresh or accepted choice.
    void RestoreProgram();
    // Shows the mixes of the part's program again, unless the user changed them.
    void ReloadMixes();

    void BtnCopyClick(QObject* Sender);
    void BtnPasteClick(QObject* Sender);
    void cbProgramChange(QObject* Sender);

    // The program list's item (a program index), -1 when it shows none.
    int SelectedProgram() const;
    // Asked after the user picked a program; returns -1 when it undid the choice.
    std::function<int(TFrameMultiChnStrip*)> checkProgramChange;

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

private:
    // Shows the part; asEdit: as a change of the user's, not as what the buffer holds.
    void Show(const unsigned char* p, bool asEdit);
    void LoadMixes();
    void StoreMixes();

    std::unique_ptr<Ui::FrameMultiChnStrip> ui;
    tolvar_ui::ByteBinder binder;
    tolvar_editor::ProgramNamesModel* programs = nullptr;
    bool showFX1Mix = false;
    int rememberedProgram = -1;
    bool mixesEdited = false;
};

namespace tolvar_editor {

// Lays the strips out one under the other in group, below the row of headings that is the first
// row of the group's layout (a heading over each strip column but the part's caption and the
// buttons, in the strip's order): each column as wide as its values and its heading need, the
// program lists taking the room the group has beyond the other columns.
void LayOutStrips(const std::vector<TFrameMultiChnStrip*>& strips, QWidget* group);

}  // namespace tolvar_editor
