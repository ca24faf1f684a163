#pragma once
// The items of the program lists of the multi strips and drum lines. Every strip shares one
// model and every drum line another, so refreshing the names after a page is shown or a file
// is loaded is one pass over the memory image, not one per row; the rows keep their own
// selections, since the item count never changes.

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "model/ElementDecls.h"

namespace tolvar_editor {

class ProgramNamesModel : public QAbstractListModel {
    Q_OBJECT
public:
    // count items, showing the bare slot labels of the part program list until names are filled.
    ProgramNamesModel(int count, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Items 0-299: slot label, " - ", category, ": " and the name padded to 16; items from 300
    // on (when the model has them): drum map label, " - Drums: " and the name. Only the items
    // whose name or category changed since the last fill are rebuilt and announced.
    void FillNames(const RavadESound* sounds, const RavadEDrums* drums);

    // Items with a name of full length, as wide as the widest this model shows for ordinary
    // names: what a list over it is sized by.
    QStringList FullLengthItems() const;

private:
    void SetItem(int row, const QString& text, const std::array<char, 20>& key, int& first,
                 int& last);

    std::vector<QString> texts;
    std::vector<std::array<char, 20>> shownKeys;  // name and category each item was built from
    std::vector<bool> named;
};

}  // namespace tolvar_editor
