#pragma once
// One oscillator of a sound: a row of controls over its 16-byte block. Bytes 0, 14 and 15 are
// not shown; the sub-oscillator bytes 12 and 13 are read and written only when the oscillator
// has a sub-oscillator.

#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameOSCLine;
}

class TFrameOSCLine : public QWidget {
    Q_OBJECT
public:
    explicit TFrameOSCLine(QWidget* owner = nullptr);
    ~TFrameOSCLine() override;

    // Fills the lists; without a sub-oscillator the waveform list lacks "Alt1" and "Alt2" and
    // the sub-oscillator fields are hidden.
    void InitLists(bool hasSubOsc);
    void SetData(const unsigned char* p) const { binder.Refresh(p); }
    void GetData(unsigned char* p) const { binder.Collect(p); }
    // Only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p) const { binder.CollectChanged(p); }

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

    bool HasSubOsc = true;

private:
    std::unique_ptr<Ui::FrameOSCLine> ui;
    tolvar_ui::ByteBinder binder;
};
