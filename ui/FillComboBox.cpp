#include "ui/FillComboBox.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

void FillComboBox(QComboBox* combo, const ValueNameTable& table, int index) {
    const QSignalBlocker blocker(combo);
    // clear() also empties an editable list's text, so an already empty list is left alone.
    if (combo->count() > 0) combo->clear();

    QStringList items;
    items.reserve(static_cast<qsizetype>(table.size()));
    for (const std::string& text : table)
        items.append(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // One insertion, so a long list is laid out and repainted once.
    combo->addItems(items);

    // Adding to an empty list selects item 0 by itself; undo that unless it is wanted.
    const bool valid = index >= 0 && static_cast<std::size_t>(index) < table.size();
    combo->setCurrentIndex(valid ? index : -1);
}
