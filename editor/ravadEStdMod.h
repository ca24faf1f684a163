#pragma once
// A slot of the standard modulation matrix.

#include <memory>

#include "editor/ModSlotFrame.h"

namespace Ui {
class FrameStdMod;
}

class TFrameStdMod : public TFrameModSlot {
    Q_OBJECT
public:
    explicit TFrameStdMod(QWidget* owner = nullptr);
    ~TFrameStdMod() override;

private:
    std::unique_ptr<Ui::FrameStdMod> ui;
};
