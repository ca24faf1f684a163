#pragma once
// One instrument of a drum map: its sound, volume, pan, output, key and transpose
// (entry bytes 0-6; bytes 7 and 8 are left alone).

#include <QWidget>
#include <array>
#include <memory>

#include "model/ElementDecls.h"
#include "ui/ByteBinder.h"

namespace Ui {
class FrameDrumLine;
}
namespace tolvar_editor {
class ProgramNamesModel;
}

class TFrameDrumLine : public QWidget {
    Q_OBJECT
public:
    explicit TFrameDrumLine(QWidget* owner = nullptr);
    ~TFrameDrumLine() override;

    // Keys from the note names (item 64 selected); the program list shows programs, shared
    // by every drum line (item 0 selected).
    void InitLists(tolvar_editor::ProgramNamesModel* programs);
    // p: the entry's byte 0.
    void SetData(const unsigned char* p);
    void GetData(unsigned char* p) const;
    // Only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p) const { binder.CollectChanged(p); }
    // The program list's texts from the sounds' names and categories; selections stay.
    void FillProgramNames(const RavadESound* sounds);

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

    // The line's controls left to right: caption, program, volume, pan, output, key, transpose.
    static constexpr int ColumnCount = 7;
    using ColumnWidths = std::array<int, ColumnCount>;
    // The columns' widths: each as wide as its texts need and at least atLeast[i] (a column
    // heading, say). After InitLists.
    ColumnWidths NeededWidths(const ColumnWidths& atLeast) const;
    // Gives every column but the program list its width: the program list takes the line's
    // room beyond the others', so the columns of all lines line up.
    void SetColumnWidths(const ColumnWidths& widths);
    // Between the columns.
    int ColumnGap() const;
    QWidget* Column(int i) const;

private:
    std::unique_ptr<Ui::FrameDrumLine> ui;
    tolvar_ui::ByteBinder binder;
    tolvar_editor::ProgramNamesModel* programs = nullptr;
};
