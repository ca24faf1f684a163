#include "ui/ContentWidth.h"

#include "ui/ReadOnlyTextsModel.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QLineEdit>
#include <QMargins>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolvar_ui {

namespace {

// Any width works for measuring the frame, arrow and buttons around the field; for a list any
// height too (asking the list its size hint for one would measure all its items).
constexpr int ProbeWidth = 200;
constexpr int ProbeListHeight = 22;

int WidestText(const QWidget* control, const QStringList& texts, const QString& fontKey) {
    return std::max(0, WidestKeptText(fontKey, control->fontMetrics(), texts, TextExtent::Advance));
}

// What a control's style puts around its text field, by all the control's style depends on:
// the pages hold hundreds of controls of a few kinds.
struct ChromeKey {
    const QStyle* style;
    QString fontKey;
    int kind;
    bool editable;
    bool frame;
    bool enabled;
    int direction;
    int iconWidth;
    int iconHeight;
    QMargins text;
    QMargins contents;
    bool operator<(const ChromeKey& o) const {
        const auto tie = [](const ChromeKey& k) {
            return std::make_tuple(k.style, k.fontKey, k.kind, k.editable, k.frame, k.enabled,
                                   k.direction, k.iconWidth, k.iconHeight, k.text.left(),
                                   k.text.right(), k.contents.left(), k.contents.right());
        };
        return tie(*this) < tie(o);
    }
};

int KeptChrome(const ChromeKey& key, const std::function<int()>& measure) {
    static std::map<ChromeKey, int> chromes;
    const auto found = chromes.find(key);
    if (found != chromes.end()) return found->second;
    const int chrome = measure();
    chromes.emplace(key, chrome);
    return chrome;
}

using WidthCache = QHash<QString, int>;

// The advances of the Latin-1 characters in one font, unkerned; NaN: not looked up yet.
struct CharAdvances {
    std::array<qreal, 256> advance;
    qreal pairSlack = 0;  // the most kerning may widen a text per pair of characters
    qreal inkSlack = 0;   // the most a text's ink may reach beyond its advance
    CharAdvances() { advance.fill(std::numeric_limits<qreal>::quiet_NaN()); }
};

// What is known of each font, by its description: a kept QFont would hold its font engine past
// the application's end.
struct FontKnowledge {
    WidthCache widths[2];                            // by TextExtent
    QHash<const QStringList*, int> widestShared[2];  // shared item texts that never change
    CharAdvances advances;
    bool slackSet = false;
};

FontKnowledge& KnowledgeOf(const QString& fontKey, const QFontMetrics& fm) {
    static std::unordered_map<QString, FontKnowledge> fonts;
    FontKnowledge& font = fonts[fontKey];
    if (!font.slackSet) {
        // Generous: kerning, ligatures and rounding change a text's width by a small part of
        // the type size per pair, and glyphs overhang their advance by less than this.
        const qreal size = QFontMetricsF(fm).height();
        font.advances.pairSlack = 0.1 * size;
        font.advances.inkSlack = 0.5 * size + 2;
        font.slackSet = true;
    }
    return font;
}

WidthCache& WidthsIn(FontKnowledge& font, TextExtent extent) {
    return font.widths[extent == TextExtent::Bounds];
}

int MeasureText(const QFontMetrics& fm, const QString& text, TextExtent extent) {
    return extent == TextExtent::Bounds ? fm.boundingRect(text).width()
                                        : fm.horizontalAdvance(text);
}

// At least the width the text measures (kerning may widen it by the bound allowed for), or -1
// where the text has characters no sum of advances can stand for.
qreal UpperBound(CharAdvances& advances, const QFontMetrics& fm, const QString& text,
                 TextExtent extent) {
    qreal sum = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Control characters (a tab), and characters that may shape with their neighbours.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF) return -1;
        qreal& advance = advances.advance[code];
        if (std::isnan(advance)) advance = QFontMetricsF(fm).horizontalAdvance(c);
        sum += advance;
    }
    sum += 1 + advances.pairSlack * std::max<qsizetype>(0, text.size() - 1);
    if (extent == TextExtent::Bounds) sum += advances.inkSlack;
    return sum;
}

// A control of a fixed width gets exactly the measured one. Any other keeps its width if that is
// larger, with the measured width as its explicit minimum, which also wins over a larger
// minimum size hint, so a layout may shrink it down to what it needs.
void Fit(QWidget* control, int width) {
    if (control->minimumWidth() == control->maximumWidth()) {
        control->setFixedWidth(width);
        return;
    }
    if (control->minimumWidth() >= width) return;
    if (control->maximumWidth() < width) control->setMaximumWidth(width);
    control->setMinimumWidth(width);
    if (control->width() < width) control->resize(width, control->height());
}

}  // namespace

int KeptTextWidth(const QString& fontKey, const QFontMetrics& fm, const QString& text,
                  TextExtent extent) {
    WidthCache& inFont = WidthsIn(KnowledgeOf(fontKey, fm), extent);
    const auto found = inFont.constFind(text);
    if (found != inFont.constEnd()) return *found;
    const int width = MeasureText(fm, text, extent);
    inFont.insert(text, width);
    return width;
}

int WidestKeptText(const QString& fontKey, const QFontMetrics& fm, const QStringList& texts,
                   TextExtent extent) {
    // Widths known already, and for the rest a bound from their characters' advances.
    int widest = -1;
    std::vector<std::pair<qreal, const QString*>> unknown;
    FontKnowledge& font = KnowledgeOf(fontKey, fm);
    const WidthCache& inFont = WidthsIn(font, extent);
    for (const QString& text : texts) {
        const auto found = inFont.constFind(text);
        if (found != inFont.constEnd())
            widest = std::max(widest, *found);
        else
            unknown.emplace_back(UpperBound(font.advances, fm, text, extent), &text);
    }
    // Widest bound first: a text whose bound is below the widest width measured cannot be
    // the widest, and needs no measuring.
    std::sort(unknown.begin(), unknown.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [bound, text] : unknown) {
        if (bound >= 0 && bound < widest) continue;
        widest = std::max(widest, KeptTextWidth(fontKey, fm, *text, extent));
    }
    return widest;
}

int WidestItemText(const QComboBox* list, TextExtent extent) {
    return WidestItemText(list, extent, list->font().key());
}

int WidestItemText(const QComboBox* list, TextExtent extent, const QString& fontKey) {
    const QFontMetrics fm = list->fontMetrics();
    const QStringList* shared = SharedTexts(list);
    if (!shared) {
        QStringList items;
        items.reserve(list->count());
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
        return WidestKeptText(fontKey, fm, items, extent);
    }
    auto& known = KnowledgeOf(fontKey, fm).widestShared[extent == TextExtent::Bounds];
    const auto found = known.constFind(shared);
    if (found != known.constEnd()) return *found;
    const int widest = WidestKeptText(fontKey, fm, *shared, extent);
    known.insert(shared, widest);
    return widest;
}

namespace {

// What a list takes besides its text: frame, arrow, the field's air.
int ListChrome(const QComboBox* list) {
    const QLineEdit* edit = list->isEditable() ? list->lineEdit() : nullptr;
    const QString fontKey = list->font().key();
    const ChromeKey key{list->style(),
                        fontKey,
                        0,
                        list->isEditable(),
                        list->hasFrame(),
                        list->isEnabled(),
                        list->layoutDirection(),
                        list->iconSize().width(),
                        list->iconSize().height(),
                        edit ? edit->textMargins() : QMargins(),
                        edit ? edit->contentsMargins() : QMargins()};
    const int chrome = KeptChrome(key, [&] {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        option.frame = list->hasFrame();
        option.iconSize = list->iconSize();
        option.subControls = QStyle::SC_All;
        option.rect = QRect(0, 0, ProbeWidth, ProbeListHeight);
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        // The field keeps a pixel of air on either side of its text; a typed-in list's line
        // edit keeps its margins and two pixels either side for the cursor.
        int fieldChrome = 2;
        if (edit)
            fieldChrome =
                4 + key.text.left() + key.text.right() + key.contents.left() + key.contents.right();
        return fieldChrome + ProbeWidth - field.width();
    });
    return chrome;
}

}  // namespace

int ListWidthForItems(const QComboBox* list) {
    return std::max(0, WidestItemText(list, TextExtent::Advance, list->font().key())) +
           ListChrome(list);
}

int ListWidthForText(const QComboBox* list, const QString& text) {
    return KeptTextWidth(list->font().key(), list->fontMetrics(), text, TextExtent::Advance) +
           ListChrome(list);
}

int SpinWidthForRange(const QSpinBox* spin) {
    QStringList texts{spin->prefix() + QString::number(spin->minimum()) + spin->suffix(),
                      spin->prefix() + QString::number(spin->maximum()) + spin->suffix()};
    if (!spin->specialValueText().isEmpty()) texts << spin->specialValueText();
    const auto* edit = spin->findChild<QLineEdit*>();
    const QString fontKey = spin->font().key();
    const ChromeKey key{spin->style(),
                        fontKey,
                        1 + int(spin->buttonSymbols()),
                        false,
                        spin->hasFrame(),
                        spin->isEnabled(),
                        spin->layoutDirection(),
                        0,
                        0,
                        edit ? edit->textMargins() : QMargins(),
                        edit ? edit->contentsMargins() : QMargins()};
    const int chrome = KeptChrome(key, [&] {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.frame = spin->hasFrame();
        option.buttonSymbols = spin->buttonSymbols();
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                             QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.rect = QRect(0, 0, ProbeWidth, spin->sizeHint().height());
        const QRect field = spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                          QStyle::SC_SpinBoxEditField, spin);
        // The edit field inside: its margins, and the two pixels a line edit keeps either side.
        const int editChrome =
            4 + key.text.left() + key.text.right() + key.contents.left() + key.contents.right();
        return editChrome + ProbeWidth - field.width();
    });
    return WidestText(spin, texts, fontKey) + chrome;
}

int NeededWidth(const QWidget* control) {
    if (auto* list = qobject_cast<const QComboBox*>(control)) return ListWidthForItems(list);
    if (auto* spin = qobject_cast<const QSpinBox*>(control)) return SpinWidthForRange(spin);
    return control->width();
}

void FitToContents(QWidget* root) {
    QList<QWidget*> controls = root->findChildren<QWidget*>();
    controls.prepend(root);
    for (QWidget* control : controls) {
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            if (!list->isEditable()) Fit(list, ListWidthForItems(list));
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            Fit(spin, SpinWidthForRange(spin));
        }
    }
}

}  // namespace tolvar_ui
