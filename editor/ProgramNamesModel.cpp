/*
 * Keeps one display string per program-list row and rebuilds only the rows whose source bytes
 * changed. Rows below 300 come from the sound array, and rows from 300 on come from the drum
 * array. Each row's last 16-byte name and 4-byte category are saved as a key, so a later fill can
 * skip unchanged rows. One fill pass collects the lowest and highest rebuilt rows and announces
 * them with a single dataChanged.
 */
#include "editor/ProgramNamesModel.h"

#include <cstring>

#include "model/RavadEElement.h"
#include "tables/Globals.h"

namespace tolvar_editor {

namespace {

// Rows 0 to 299 index sounds[i]; row i from 300 on indexes drums[i - 300].
constexpr int SoundItems = 300;

// The first count characters of text, stopping at a zero.
QString Latin1Field(const char* text, int count) {
    // The fields are fixed-width and need not end in a zero, so strnlen caps the read at count
    // bytes.
    return QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, count)));
}

// Bytes 0-15 hold the name and 16-19 the category; everything after a terminator stays zero. Keys
// therefore compare equal whenever the visible text is equal. A null category, used for drums,
// leaves bytes 16-19 zero.
std::array<char, 20> KeyOf(const char* name, const char* category) {
    std::array<char, 20> key{};
    std::memcpy(key.data(), name, strnlen(name, 16));
    if (category) std::memcpy(key.data() + 16, category, strnlen(category, 4));
    return key;
}

}  // namespace

// named starts all false, so the first FillNames rebuilds every row it reaches even if a key
// happens to match.
ProgramNamesModel::ProgramNamesModel(int count, QObject* parent)
    : QAbstractListModel(parent), texts(count), shownKeys(count), named(count, false) {
    for (int i = 0; i < count; ++i)
        texts[i] = QString::fromStdString(TableText(PartProgramNames, i));
}

// A flat list: any valid parent has no children.
int ProgramNamesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(texts.size());
}

QVariant ProgramNamesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return texts[index.row()];
    return {};
}

// Rows are visited in rising order, so first keeps the lowest rebuilt row and last the highest.
// Unchanged rows between them fall inside the announced range too.
void ProgramNamesModel::SetItem(int row, const QString& text, const std::array<char, 20>& key,
                                int& first, int& last) {
    texts[row] = text;
    shownKeys[row] = key;
    named[row] = true;
    if (first < 0) first = row;
    last = row;
}

QStringList ProgramNamesModel::FullLengthItems() const {
    // A category and a name that use their whole length in wide letters.
    const QString name = QStringLiteral("Warm String Pad1");
    QStringList items;
    // Each item needs its row to exist: row 0 for the sound form, and row 300 for the drum form.
    if (rowCount() > 0)
        items << QString::fromStdString(TableText(PartProgramNames, 0)) +
                     QStringLiteral(" - Bass: ") + name;
    if (rowCount() > SoundItems)
        items << QString::fromStdString(TableText(PartProgramNames, SoundItems)) +
                     QStringLiteral(" - Drums: ") + name;
    return items;
}

void ProgramNamesModel::FillNames(const RavadESound* sounds, const RavadEDrums* drums) {
    int first = -1;
    int last = -1;
    const int count = rowCount();
    // The loop stops at min(count, 300) and does nothing when sounds is null.
    for (int i = 0; i < count && i < SoundItems && sounds; ++i) {
        const auto key = KeyOf(sounds[i].GetName(), sounds[i].GetCategory());
        if (named[i] && key == shownKeys[i]) continue;
        // Padding to 16 keeps a short name as wide as a full one, e.g. "Pad" becomes "Pad"
        // followed by 13 blanks.
        const QString name = Latin1Field(sounds[i].GetName(), 16).leftJustified(16, u' ');
        SetItem(i,
                QString::fromStdString(TableText(PartProgramNames, i)) + QStringLiteral(" - ") +
                    Latin1Field(sounds[i].GetCategory(), 4) + QStringLiteral(": ") + name,
                key, first, last);
    }
    // Covers rows 300 to count - 1, so drums must hold count - 300 maps.
    for (int i = SoundItems; i < count && drums; ++i) {
        const RavadEDrums& map = drums[i - SoundItems];
        const auto key = KeyOf(map.GetName(), nullptr);
        if (named[i] && key == shownKeys[i]) continue;
        SetItem(i,
                QString::fromStdString(TableText(PartProgramNames, i)) +
                    QStringLiteral(" - Drums: ") + Latin1Field(map.GetName(), 16),
                key, first, last);
    }
    // Emits nothing when no row was rebuilt.
    if (first >= 0) emit dataChanged(index(first), index(last), {Qt::DisplayRole, Qt::EditRole});
}

}  // namespace tolvar_editor
