#pragma once
// Reverb parameters (effect type 8) of a second effect block: the 14 parameter bytes, frame
// byte k being block byte k + 2. Frame bytes 4 and 9-13 are not shown and keep their values.

#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameReverb;
}

class TFrameReverb : public QWidget {
    Q_OBJECT
public:
    explicit TFrameReverb(QWidget* owner = nullptr);
    ~TFrameReverb() override;

    void SetData(const unsigned char* p) const { binder.Refresh(p); }
    void GetData(unsigned char* p) const { binder.Collect(p); }
    // Only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p) const { binder.CollectChanged(p); }

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

private:
    std::unique_ptr<Ui::FrameReverb> ui;
    tolvar_ui::ByteBinder binder;
};
