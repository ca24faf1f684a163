#pragma once
// A read-only model of a list of texts, which lists over the same table texts share (see
// SharedListItems): its texts never change, so what is measured of them holds for good.

#include <QAbstractListModel>
#include <QStringList>

class QComboBox;

namespace tolvar_ui {

class ReadOnlyTextsModel : public QAbstractListModel {
public:
    ReadOnlyTextsModel(QStringList texts, QObject* parent);

    const QStringList& Texts() const { return texts; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const QStringList texts;
};

// The texts the list shows, when it shows such a model; else null.
const QStringList* SharedTexts(const QComboBox* list);

}  // namespace tolvar_ui
