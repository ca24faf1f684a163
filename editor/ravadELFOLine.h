#pragma once
// One LFO of a sound: a row of controls over its 12-byte block. The speed list depends on the
// "clocked" check box: 128 free-running speeds stored as they are, or 64 note values stored
// as twice the item. Bytes 2, 8, 9 and 11 are not shown and keep their values.

#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameLFOLine;
}

class TFrameLFOLine : public QWidget {
    Q_OBJECT
public:
    explicit TFrameLFOLine(QWidget* owner = nullptr);
    ~TFrameLFOLine() override;

    void InitLists();
    // Refills the speed list for the check box's state; no speed is selected afterwards.
    void FillSpeedList();
    void cbClockedClick(QObject* Sender);
    void SetData(const unsigned char* p) const { binder.Refresh(p); }
    void GetData(unsigned char* p) const { binder.Collect(p); }
    // Only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p) const { binder.CollectChanged(p); }

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

private:
    std::unique_ptr<Ui::FrameLFOLine> ui;
    tolvar_ui::ByteBinder binder;
};
