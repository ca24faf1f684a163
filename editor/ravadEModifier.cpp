#include "editor/ravadEModifier.h"

#include <QComboBox>

#include "editor/ParamControls.h"
#include "tables/Globals.h"
#include "ui/ContentWidth.h"
#include "ui_ravadEModifier.h"

using namespace tolvar_model;
using tolvar_editor::TableField;

namespace {

const ByteField OperatorField = IndexField(ModifierBlock::Operator, 8);

// The operator list is editable: typed text that is not the selected item's text selects
// nothing, so the byte is kept.
tolvar_ui::BoundControl OperatorRow() {
    return tolvar_ui::Custom(
        "cbOperator",
        [](QWidget* c, const unsigned char* p) {
            tolvar_ui::ShowPosition(c, Decode(OperatorField, p));
        },
        [](QWidget* c, unsigned char* p) {
            auto* list = static_cast<QComboBox*>(c);
            const int item = list->currentIndex();
            const bool typedOther = item >= 0 && list->currentText() != list->itemText(item);
            Encode(OperatorField, typedOther ? NoPosition : item, p);
        });
}

}  // namespace

TFrameModifier::TFrameModifier(QWidget* owner) : QWidget(owner), ui(new Ui::FrameModifier) {
    ui->setupUi(this);
    binder = tolvar_ui::ByteBinder(
        this, {{"cbSrc1",
                TableField(ModifierBlock::Src1, ModMatrixSourceNames),
                &ModMatrixSourceNames,
                {},
                {}},
               // The second source offers the same items as the first.
               {"cbSrc2",
                TableField(ModifierBlock::Src2, ModMatrixSourceNames),
                &ModMatrixSourceNames,
                {},
                {}},
               OperatorRow(),
               {"udConstant", Plus64Field(ModifierBlock::Constant, -64, 63), nullptr, {}, {}}});
    binder.InitLists();
    tolvar_ui::ShowPosition(ui->cbSrc1, 0);
    // Typed in, so not fitted with the other lists; wide enough for its widest operator.
    ui->cbOperator->setFixedWidth(tolvar_ui::ListWidthForItems(ui->cbOperator));
}

TFrameModifier::~TFrameModifier() = default;
