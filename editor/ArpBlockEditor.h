#pragma once
// The arpeggiator settings block (16 bytes) of a sound or a drum map, shown by one set of
// controls that the editor builds into the page's "Arpeggiator" group. The drum map's
// controls carry the suffix D (cbArpModeD, udArpOctavesD, ...); its octave field takes
// 0..127 where the sound's takes 1..10, and its sort texts differ. Bytes +13 and +14 are
// not shown and keep their values.
//
// Use: construct once with the group (the editor becomes the group's child), then Refresh
// with the block's first byte and Collect into it.

#include <QObject>
#include <vector>

#include "editor/ParamControls.h"
#include "ui/ByteBinder.h"

class QWidget;

namespace tolvar_editor {

class ArpBlockEditor : public QObject {
    Q_OBJECT
public:
    ArpBlockEditor(QWidget* group, bool drums);

    void Refresh(const unsigned char* block) const { binder.Refresh(block); }
    void Collect(unsigned char* block) const { binder.Collect(block); }
    void CollectChanged(unsigned char* block) const { binder.CollectChanged(block); }

    // The control table (object names, fields, lists), for tests.
    const tolvar_ui::ByteBinder& Binder() const { return binder; }

    // The editor built into group, or null.
    static ArpBlockEditor* Of(QWidget* group);

    static std::vector<ParamSpec> Params(bool drums);

private:
    std::vector<ParamSpec> specs;
    tolvar_ui::ByteBinder binder;
};

}  // namespace tolvar_editor
