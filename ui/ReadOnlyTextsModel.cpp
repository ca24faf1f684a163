/*
 * A flat, read-only list model over a fixed list of texts, and a check that hands out those texts
 * when a combo box shows such a model as a plain list.
 */
#include "ui/ReadOnlyTextsModel.h"

#include <QComboBox>

namespace tolvar_ui {

ReadOnlyTextsModel::ReadOnlyTextsModel(QStringList textsIn, QObject* parent)
    : QAbstractListModel(parent), texts(std::move(textsIn)) {}

int ReadOnlyTextsModel::rowCount(const QModelIndex& parent) const {
    // Rows exist only under the invisible root; a valid parent has none, which keeps the model
    // flat.
    return parent.isValid() ? 0 : static_cast<int>(texts.size());
}

QVariant ReadOnlyTextsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= texts.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return texts[index.row()];
    return {};
}

Qt::ItemFlags ReadOnlyTextsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

const QStringList* SharedTexts(const QComboBox* list) {
    const auto* model = dynamic_cast<const ReadOnlyTextsModel*>(list->model());
    // The texts match what the list shows only for column 0 at the top level; any other view gives
    // null.
    if (!model || list->modelColumn() != 0 || list->rootModelIndex().isValid()) return nullptr;
    return &model->Texts();
}

}  // namespace tolvar_ui
