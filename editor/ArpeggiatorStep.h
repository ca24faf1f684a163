#pragma once
// One step column of the arpeggiator pattern: step, glide and accent share the step's first
// byte, length and timing its second byte, 16 bytes further on.

#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameArpPattern;
}

class TFrameArpPattern : public QWidget {
    Q_OBJECT
public:
    explicit TFrameArpPattern(QWidget* owner = nullptr);
    ~TFrameArpPattern() override;

    // p: the step's first byte; p[16] is its second.
    void SetData(const unsigned char* p);
    void GetData(unsigned char* p) const;

    const tolvar_ui::ByteBinder& Binder() const { return binder; }

private:
    std::unique_ptr<Ui::FrameArpPattern> ui;
    tolvar_ui::ByteBinder binder;
};
