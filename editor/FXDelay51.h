#pragma once
// 5.1 delay parameters (effect type 9) of a second effect block: all 14 parameter
// bytes, frame byte k being block byte k + 2. After the first byte come the feedback, two
// filters and five taps, each a delay followed by its volume.

#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameDelay51;
}

class TFrameDelay51 : public QWidget {
    Q_OBJECT
public:
    explicit TFrameDelay51(QWidget* owner = nullptr);
    ~TFrameDelay51() override;

    void SetData(const unsigned char* p) const { binder.Refresh(p); }
    void GetData(unsigned char* p) const { binder.Collect(p); }
    // Only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p) const { binder.CollectChanged(p); }

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

private:
    std::unique_ptr<Ui::FrameDelay51> ui;
    tolvar_ui::ByteBinder binder;
};
