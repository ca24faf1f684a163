#pragma once
// The group "Globals": the global parameters the main window shows itself (the setup dialogs
// edit the rest of the block). The window owns one, built over its group box and the global
// block.

#include <functional>
#include <vector>

#include "ui/ByteBinder.h"

class QGroupBox;

namespace tolvar_editor {

// The group's binder rows over the global block.
std::vector<tolvar_ui::BoundControl> GlobalsRows();

class GlobalsGroup {
public:
    // group holds the controls by their object names; params is the 200-byte global block;
    // refreshes do nothing while shown() is false.
    GlobalsGroup(QGroupBox* group, unsigned char* params, std::function<bool()> shown);

    void ToControls();
    void FromControls();
    // Writes back only what the user changed since the last ToControls.
    void FromChangedControls();
    // Gives the lists and up-downs the widths their texts need.
    void FitFields();

private:
    QGroupBox* group;
    unsigned char* params;
    std::function<bool()> shown;
    tolvar_ui::ByteBinder binder;
};

}  // namespace tolvar_editor
