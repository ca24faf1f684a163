#include "editor/ArpeggiatorStep.h"

#include <QCheckBox>
#include <QComboBox>

#include "ui_ArpeggiatorStep.h"

using namespace tolvar_model;
namespace P = ArpPatternBlock;

TFrameArpPattern::TFrameArpPattern(QWidget* owner) : QWidget(owner), ui(new Ui::FrameArpPattern) {
    ui->setupUi(this);
    // The form's blank item text does not survive uic, which drops whitespace-only strings.
    ui->cbStep->setItemText(1, QStringLiteral(" "));
    // Until a layout of its owner takes it, the step is as large as its own layout asks.
    adjustSize();
    // A list showing nothing (a field past its eight items) keeps that field's bits; the
    // fields that always write clear bit 7, so every byte written stays 7-bit.
    binder = tolvar_ui::ByteBinder(
        this, {{"cbStep", OnBits(IndexField(P::StepGlideAccent, 8), P::Step), nullptr, {}, {}},
               {"cbGlide", OnBits(FlagField(P::StepGlideAccent), P::Glide), nullptr, {}, {}},
               {"cbAccent", OnBits(IndexField(P::StepGlideAccent, 8), P::Accent), nullptr, {}, {}},
               {"cbLength",
                OnBits(IndexField(P::LengthTiming, 8), P::LengthClearingBit3),
                nullptr,
                {},
                {}},
               {"cbTiming", OnBits(IndexField(P::LengthTiming, 8), P::Timing), nullptr, {}, {}}});
}

TFrameArpPattern::~TFrameArpPattern() = default;

void TFrameArpPattern::SetData(const unsigned char* p) {
    binder.Refresh(p);
}

void TFrameArpPattern::GetData(unsigned char* p) const {
    binder.Collect(p);
    // Bit 3 of the length byte is unused and always written zero, also when the length list
    // shows nothing and keeps its own bits.
    p[P::LengthTiming] &= static_cast<unsigned char>(~0x08);
}
