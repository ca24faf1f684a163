#pragma once
// One modifier of a sound: two sources, an operator and a constant over its 4-byte block.
// The operator list also takes typed text; text that names no item keeps the stored byte.

#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameModifier;
}

class TFrameModifier : public QWidget {
    Q_OBJECT
public:
    // Fills the source lists: the first with item 0 selected, the second with none.
    explicit TFrameModifier(QWidget* owner = nullptr);
    ~TFrameModifier() override;

    void SetData(const unsigned char* p) const { binder.Refresh(p); }
    void GetData(unsigned char* p) const { binder.Collect(p); }
    // Only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p) const { binder.CollectChanged(p); }

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

private:
    std::unique_ptr<Ui::FrameModifier> ui;
    tolvar_ui::ByteBinder binder;
};
