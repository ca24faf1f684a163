#include "editor/ArpPattern.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "editor/ArpeggiatorStep.h"
#include "model/RavadEElement.h"
#include "ui/ExceptionReport.h"
#include "ui_ArpPattern.h"

namespace {
constexpr int FirstColumn = 52;
constexpr int ColumnGap = 4;
constexpr int GroupGap = 12;  // more room after every fourth step
constexpr int ColumnTop = 30;
constexpr int RightMargin = 8;
constexpr int ButtonGap = 14;
}  // namespace

TFormArpPattern::TFormArpPattern(QWidget* owner, RavadEElement* element, int offset)
    : QDialog(owner), ui(new Ui::FormArpPattern), Element(element), PatternOffset(offset) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Columns as wide as a step's lists or its heading need; the dialog as wide as they are.
    int right = 0;
    int x = FirstColumn;
    for (int i = 0; i < ArpPatternBlock::StepCount; ++i) {
        auto* step = new TFrameArpPattern(this);
        step->setObjectName(QStringLiteral("FrameArpPattern%1").arg(i + 1));
        auto* heading = findChild<QLabel*>(QStringLiteral("lblStep%1").arg(i + 1));
        const int width = std::max(step->width(), heading ? heading->sizeHint().width() : 0);
        if (i > 0 && i % 4 == 0) x += GroupGap;
        step->move(x, ColumnTop);
        if (heading) heading->setGeometry(x, heading->y(), width, heading->height());
        steps.push_back(step);
        right = x + width;
        x += width + ColumnGap;
    }
    const int dialogWidth = std::max(right + RightMargin, width());
    ui->BitBtnOK->move(dialogWidth / 2 - ButtonGap / 2 - ui->BitBtnOK->width(), ui->BitBtnOK->y());
    ui->BitBtnCancel->move(dialogWidth / 2 + ButtonGap / 2, ui->BitBtnCancel->y());
    setFixedSize(dialogWidth, height());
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
