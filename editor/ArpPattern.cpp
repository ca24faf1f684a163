#include "editor/ArpPattern.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "editor/ArpeggiatorStep.h"
#include "model/RavadEElement.h"
#include "ui/ExceptionReport.h"
#include "ui_ArpPattern.h"

namespace {

// The fields of a step column top to bottom, each beside its caption.
constexpr const char* StepFields[] = {"cbStep", "cbGlide", "cbAccent", "cbLength", "cbTiming"};
constexpr int FieldCount = int(std::size(StepFields));
constexpr int FirstFieldRow = 2;

// The grid column of step i: the headings' columns, with a gap column after every fourth.
int StepColumn(int i) {
    return 1 + i + i / 4;
}

// Each caption level with its field in a step column: the caption rows are cut where the
// column's fields start, and each caption is as high as its field from the field's top.
void MatchRowsToFields(QGridLayout* grid, QWidget* step, QLabel* const (&captions)[FieldCount]) {
    // The fields where the step's layout puts them at its size hint, the size the grid gives
    // it: a hidden frame's layout does not place them until it is shown.
    QLayout* layout = step->layout();
    if (!layout) return;
    step->resize(step->sizeHint());
    layout->setGeometry(QRect(QPoint(), step->size()));
    QRect fields[FieldCount];
    for (int row = 0; row < FieldCount; ++row) {
        const QWidget* field = step->findChild<QWidget*>(QLatin1String(StepFields[row]));
        if (!field) return;
        fields[row] = field->geometry();
    }
    for (int row = 0; row < FieldCount; ++row) {
        const int top = row == 0 ? 0 : fields[row].top();
        const int bottom = row + 1 < FieldCount ? fields[row + 1].top() : step->height();
        grid->setRowMinimumHeight(FirstFieldRow + row, bottom - top);
        const int above = fields[row].top() - top;
        captions[row]->setContentsMargins(0, above, 0, 0);
        captions[row]->setMinimumHeight(above + fields[row].height());
        grid->setAlignment(captions[row], Qt::AlignLeft | Qt::AlignTop);
    }
}

}  // namespace

TFormArpPattern::TFormArpPattern(QWidget* owner, RavadEElement* element, int offset)
    : QDialog(owner), ui(new Ui::FormArpPattern), Element(element), PatternOffset(offset) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A step column under each heading, its fields level with the captions on the left.
    for (int i = 0; i < ArpPatternBlock::StepCount; ++i) {
        auto* step = new TFrameArpPattern(this);
        step->setObjectName(QStringLiteral("FrameArpPattern%1").arg(i + 1));
        ui->steps->addWidget(step, FirstFieldRow, StepColumn(i), FieldCount, 1);
        steps.push_back(step);
    }
    MatchRowsToFields(ui->steps, steps.front(),
                      {ui->lblStep, ui->lblGlide, ui->lblAccent, ui->lblLength, ui->lblTiming});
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
