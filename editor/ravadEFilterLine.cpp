/*
 * Binds a filter row's controls to its block. There are plain numbers from 0 to 127, signed
 * amounts from -64 to 63, and lists whose items come from the shared name and value tables. After
 * the binder fills the lists, InitLists picks fixed starting positions for the source, pan and
 * key-tracking lists.
 */
#include "editor/ravadEFilterLine.h"

#include "editor/ParamControls.h"
#include "tables/Globals.h"
#include "ui_ravadEFilterLine.h"

using namespace tolvar_model;
using tolvar_editor::TableField;

TFrameFilterLine::TFrameFilterLine(QWidget* owner) : QWidget(owner), ui(new Ui::FrameFilterLine) {
    ui->setupUi(this);
    // Each row names a child widget by object name. The table rows also pass the table itself,
    // which the binder uses to fill that list.
    binder = tolvar_ui::ByteBinder(
        this,
        {{"cbType", IndexField(FilterBlock::Type, 11), nullptr, {}, {}},
         {"udCutoff", ValueField(FilterBlock::Cutoff, 0, 127), nullptr, {}, {}},
         {"udRes", ValueField(FilterBlock::Res, 0, 127), nullptr, {}, {}},
         {"udDrive", ValueField(FilterBlock::Drive, 0, 127), nullptr, {}, {}},
         {"cbKeybdTrack",
          TableField(FilterBlock::KeybdTrack, PercentValues),
          &PercentValues,
          {},
          {}},
         {"udEnvMod", Plus64Field(FilterBlock::EnvMod, -64, 63), nullptr, {}, {}},
         {"udVelMod", Plus64Field(FilterBlock::VelMod, -64, 63), nullptr, {}, {}},
         {"cbModSrc", TableField(FilterBlock::ModSrc, ModSourceNames), &ModSourceNames, {}, {}},
         {"udCutOffMod", Plus64Field(FilterBlock::CutOffMod, -64, 63), nullptr, {}, {}},
         {"cbFMSrc", TableField(FilterBlock::FMSrc, FMSourceNames), &FMSourceNames, {}, {}},
         {"udFMAmount", Plus64Field(FilterBlock::FMAmount, -64, 63), nullptr, {}, {}},
         // The pan table has 129 texts; a byte holds the first 128.
         {"cbPan", TableField(FilterBlock::Pan, PanValues), &PanValues, {}, {}},
         {"cbPanModSrc",
          TableField(FilterBlock::PanModSrc, ModSourceNames),
          &ModSourceNames,
          {},
          {}},
         {"udPanMod", Plus64Field(FilterBlock::PanMod, -64, 63), nullptr, {}, {}}});
}

TFrameFilterLine::~TFrameFilterLine() = default;

void TFrameFilterLine::InitLists() {
    // The lists are filled first, since a position can only be shown in a list that already holds
    // its items.
    binder.InitLists();
    tolvar_ui::ShowPosition(ui->cbModSrc, 0);
    tolvar_ui::ShowPosition(ui->cbPanModSrc, 0);
    tolvar_ui::ShowPosition(ui->cbFMSrc, 0);
    // Pan and key tracking start at item 64, while the three source lists start at item 0. These
    // are only starting positions, shown until bytes are loaded.
    tolvar_ui::ShowPosition(ui->cbPan, 64);
    tolvar_ui::ShowPosition(ui->cbKeybdTrack, 64);
}
