#pragma once
// A slot of the fast modulation matrix.

#include <memory>

#include "editor/ModSlotFrame.h"

namespace Ui {
class FrameFastMod;
}

class TFrameFastMod : public TFrameModSlot {
    Q_OBJECT
public:
    explicit TFrameFastMod(QWidget* owner = nullptr);
    ~TFrameFastMod() override;

private:
    std::unique_ptr<Ui::FrameFastMod> ui;
};
