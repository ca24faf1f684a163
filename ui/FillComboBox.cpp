#include "ui/FillComboBox.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "ui/SharedListItems.h"

void FillComboBox(QComboBox* combo, const ValueNameTable& table, int index) {
    const QSignalBlocker blocker(combo);
    const int count = static_cast<int>(table.size());
    // Lists over the same table share one model of its texts.
    tolvar_ui::ShowTableItems(combo, table, count);
    combo->setCurrentIndex(index >= 0 && index < count ? index : -1);
}
