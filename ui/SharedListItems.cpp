#include "ui/SharedListItems.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/ReadOnlyTextsModel.h"

namespace tolvar_ui {

namespace {

struct SharedEntry {
    const ValueNameTable* table;
    std::vector<std::string> texts;  // what the model was built from
    QPointer<QAbstractItemModel> model;
};

std::vector<SharedEntry>& Entries() {
    static std::vector<SharedEntry> entries;
    return entries;
}

QStringList Texts(const ValueNameTable& table, int count) {
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts << QString::fromUtf8(table[i].data(), static_cast<qsizetype>(table[i].size()));
    return texts;
}

int Clamped(const ValueNameTable& table, int count) {
    return std::clamp(count, 0, static_cast<int>(table.size()));
}

}  // namespace

QAbstractItemModel* SharedTableModel(const ValueNameTable& table, int count) {
    count = Clamped(table, count);
    std::vector<SharedEntry>& entries = Entries();
    // Models die with the application; their entries go then too.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const SharedEntry& e) { return e.model.isNull(); }),
                  entries.end());
    for (SharedEntry& entry : entries) {
        if (entry.table != &table || static_cast<int>(entry.texts.size()) != count) continue;
        if (std::equal(entry.texts.begin(), entry.texts.end(), table.begin())) return entry.model;
        // The table was refilled: lists filled before keep the old texts, new lists get these.
        entry.texts.assign(table.begin(), table.begin() + count);
        entry.model = new ReadOnlyTextsModel(Texts(table, count), QCoreApplication::instance());
        return entry.model;
    }
    auto* model = new ReadOnlyTextsModel(Texts(table, count), QCoreApplication::instance());
    entries.push_back(
        {&table, std::vector<std::string>(table.begin(), table.begin() + count), model});
    return model;
}

void ShowTableItems(QComboBox* list, const ValueNameTable& table, int count) {
    const QSignalBlocker block(list);
    count = Clamped(table, count);
    if (list->isEditable()) {
        // clear() also empties an editable list's text, so an empty list is left alone.
        if (list->count() > 0) list->clear();
        list->addItems(Texts(table, count));
    } else if (QAbstractItemModel* model = SharedTableModel(table, count); list->model() != model) {
        list->setModel(model);
    }
    list->setCurrentIndex(-1);
}

}  // namespace tolvar_ui
