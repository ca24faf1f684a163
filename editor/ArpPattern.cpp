#include "editor/ArpPattern.h"

#include <QPushButton>

#include "editor/ArpeggiatorStep.h"
#include "model/RavadEElement.h"
#include "ui/ExceptionReport.h"
#include "ui_ArpPattern.h"

namespace {
constexpr int FirstColumn = 52;
constexpr int ColumnStep = 54;
constexpr int GroupStep = 3 * ColumnStep + 62;
constexpr int ColumnTop = 30;
}  // namespace

TFormArpPattern::TFormArpPattern(QWidget* owner, RavadEElement* element, int offset)
    : QDialog(owner), ui(new Ui::FormArpPattern), Element(element), PatternOffset(offset) {
    ui->setupUi(this);
    setFixedSize(937, 217);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    for (int i = 0; i < ArpPatternBlock::StepCount; ++i) {
        auto* step = new TFrameArpPattern(this);
        step->setObjectName(QStringLiteral("FrameArpPattern%1").arg(i + 1));
        step->move(FirstColumn + (i / 4) * GroupStep + (i % 4) * ColumnStep, ColumnTop);
        steps.push_back(step);
    }
    // Tab order: the columns left to right, then the buttons.
    for (size_t i = 1; i < steps.size(); ++i) setTabOrder(steps[i - 1], steps[i]);
    setTabOrder(steps.back(), ui->BitBtnOK);
    setTabOrder(ui->BitBtnOK, ui->BitBtnCancel);
    connect(ui->BitBtnOK, &QPushButton::clicked, this,
            [this] { tolvar_ui::Guarded([&] { BitBtnOKClick(ui->BitBtnOK); }); });
    connect(ui->BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormArpPattern::~TFormArpPattern() = default;

void TFormArpPattern::FormActivate() {
    if (!Element) return;
    MidiMsg data;
    Element->GetData(data);
    if (PatternOffset < 0 || PatternOffset + ArpPatternBlock::Size > int(data.size())) return;
    for (int i = 0; i < ArpPatternBlock::StepCount; ++i)
        steps[i]->SetData(data.data() + PatternOffset + i);
}

void TFormArpPattern::BitBtnOKClick(QObject*) {
    if (Element) {
        // Taken now, not when shown: a dump that arrived meanwhile keeps its other bytes.
        MidiMsg data;
        Element->GetData(data);
        if (PatternOffset >= 0 && PatternOffset + ArpPatternBlock::Size <= int(data.size())) {
            for (int i = 0; i < ArpPatternBlock::StepCount; ++i)
                steps[i]->GetData(data.data() + PatternOffset + i);
            Element->SetData(data);
        }
    }
    accept();
}

void TFormArpPattern::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    tolvar_ui::Guarded([&] { FormActivate(); });
}
