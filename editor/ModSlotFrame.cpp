/*
 * Binds a modulation slot's source list, destination list and amount up-down to its bytes through
 * one binder, then fills the lists and starts both at their first item.
 */
#include "editor/ModSlotFrame.h"

#include "editor/ParamControls.h"

using namespace tolvar_model;
using tolvar_editor::TableField;

void TFrameModSlot::Bind(const ValueNameTable& sources, const ValueNameTable& destinations) {
    binder = tolvar_ui::ByteBinder(
        this, {{"cbSrc", TableField(ModSlot::Src, sources), &sources, {}, {}},
               {"cbDest", TableField(ModSlot::Dest, destinations), &destinations, {}, {}},
               {"udAmount", Plus64Field(ModSlot::Amount, -64, 63), nullptr, {}, {}}});
}

void TFrameModSlot::InitLists() {
    binder.InitLists();
    tolvar_ui::ShowPosition(binder.Control("cbSrc"), 0);
    tolvar_ui::ShowPosition(binder.Control("cbDest"), 0);
}
