#pragma once
// Clocked 5.1 delay parameters (effect type 10) of a second effect block: all 14 parameter
// bytes, frame byte k being block byte k + 2. After the first byte come the feedback, two
// filters and five taps, each a delay followed by its volume.

#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameClkDelay51;
}

class TFrameClkDelay51 : public QWidget {
    Q_OBJECT
public:
    explicit TFrameClkDelay51(QWidget* owner = nullptr);
    ~TFrameClkDelay51() override;

    void SetData(const unsigned char* p) const { binder.Refresh(p); }
    void GetData(unsigned char* p) const { binder.Collect(p); }
    // Only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p) const { binder.CollectChanged(p); }

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

private:
    std::unique_ptr<Ui::FrameClkDelay51> ui;
    tolvar_ui::ByteBinder binder;
};
