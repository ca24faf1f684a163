/*
 * Finds layout faults in a widget tree for tests: text that does not fit its control, drawn parts
 * cut off by a clipping parent, overlapping controls, type below a size, and scroll bars. A
 * Checker walks the root's shown children, checks each by its type, and records the rectangle each
 * control draws in together with its domain. After the walk it compares every pair of recorded
 * rectangles. A domain is the nearest scroll-area viewport above a widget, or the root, so
 * scrolled content is judged in its viewport's coordinates. FindLayoutFaultsOnEveryPage runs the
 * check again with each other enabled page of each shown tab widget, adds only new faults, and
 * puts each tab widget back on its page.
 */
#include "tests/support/LayoutCheck.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <vector>

#include "ui/ElidingComboBox.h"

namespace tolvar_test {

namespace {

// A widget's name for the report: its object names (or class names) from below the root.
QString PathOf(const QWidget* w, const QWidget* root) {
    // Walks from w up to, but not including, root, and prepends each named widget. Qt's internal
    // "qt_" names are skipped, and an unnamed w falls back to its class name, so an unnamed label
    // inside a widget named "page" reads "page/QLabel".
    QStringList parts;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget()) {
        const QString name = p->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            parts.prepend(name);
        else if (p == w)
            parts.prepend(QString::fromLatin1(p->metaObject()->className()));
    }
    return parts.join(QLatin1Char('/'));
}

bool IsViewport(const QWidget* w) {
    // True only when w is the viewport of the scroll area that is its parent.
    auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w;
}

// The nearest scrolled viewport above w, or root: rectangles are compared within one of these.
const QWidget* DomainOf(const QWidget* w, const QWidget* root) {
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (IsViewport(p)) return p;
    return root;
}

// r (in w's coordinates) in domain coordinates, clipped by every parent below the domain.
QRect ClippedInDomain(const QWidget* w, QRect r, const QWidget* domain) {
    // Moves r into domain coordinates, then intersects it with each ancestor's area below the
    // domain. A child at x 90, 20 wide, in a parent 100 wide keeps x 90 to 99.
    r.translate(w->mapTo(domain, QPoint(0, 0)));
    for (const QWidget* p = w->parentWidget(); p && p != domain; p = p->parentWidget())
        r &= QRect(p->mapTo(domain, QPoint(0, 0)), p->size());
    return r;
}

// The same move as ClippedInDomain but unclipped: where something should be drawn, not what shows
// of it.
QRect InDomain(const QWidget* w, const QRect& r, const QWidget* domain) {
    return r.translated(w->mapTo(domain, QPoint(0, 0)));
}

// Strips mnemonic markers the way a button or a label with a buddy shows them.
QString ShownMnemonicText(QString text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // '&' makes the next character be taken literally, so "&Save" gives "Save" and "&&" gives
        // "&". A '&' at the very end is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// A recorded control: the widget, its drawn rectangle, and the domain it is compared in.
struct Control {
    const QWidget* widget;
    QRect extent;  // in w's coordinates: where it draws
    const QWidget* domain;
};

class Checker {
public:
    // options is held by reference, so it must outlive the Checker; FindLayoutFaults keeps it
    // alive by using a temporary.
    Checker(QWidget* root, const LayoutCheckOptions& options) : root(root), options(options) {}

    // The walk has to come first, because CheckOverlaps compares the controls it records.
    QStringList Run() {
        Walk(root);
        CheckOverlaps();
        return faults;
    }

private:
    void Fault(const QWidget* w, const QString& what) {
        faults << QStringLiteral("%1: %2").arg(PathOf(w, root), what);
    }

    // Text of width needed x height drawn at `at` inside w must lie within w's shown part.
    void CheckShown(const QWidget* w, const QRect& at, const QString& what) {
        // The widget's own rectangle clipped by its ancestors is what shows. The wanted rectangle
        // must lie fully inside it.
        const QWidget* domain = DomainOf(w, root);
        const QRect shown = ClippedInDomain(w, w->rect(), domain);
        const QRect want = InDomain(w, at, domain);
        if (!shown.contains(want))
            Fault(w, QStringLiteral("%1 is cut by the edge of what holds it").arg(what));
    }

    // Skips non-widgets, separate windows and hidden widgets. A child clipped away entirely is
    // neither checked nor walked into.
    void Walk(QWidget* w) {
        for (QObject* child : w->children()) {
            auto* c = qobject_cast<QWidget*>(child);
            if (!c || c->isWindow() || c->isHidden()) continue;
            const QWidget* domain = DomainOf(c, root);
            if (ClippedInDomain(c, c->rect(), domain).isEmpty()) {
                // A scroll area's own bars and corner come and go with the room it has; a
                // frame without a layout may place a control beyond its edge on purpose.
                if (options.everyControlInView && !IsScrollAreaPart(c) && w->layout())
                    Fault(c, QStringLiteral("out of view: its parents clip it away"));
                continue;
            }
            // Every shown widget gets the type and scroll-bar checks. Visit decides whether its
            // children are walked.
            CheckType(c);
            CheckScrollBars(c);
            if (Visit(c)) Walk(c);
        }
    }

    static bool IsScrollAreaPart(const QWidget* w) {
        const QWidget* parent = w->parentWidget();
        // Qt names the holders of a scroll area's bars and corner with this prefix.
        return parent && parent->objectName().startsWith(QLatin1String("qt_scrollarea_"));
    }

    void CheckType(const QWidget* w) {
        // A size of zero or less turns the check off. Fonts set in pixels report −1 points and
        // pass.
        if (options.smallestPointSize <= 0) return;
        const qreal points = w->font().pointSizeF();
        if (points > 0 && points < options.smallestPointSize)
            Fault(w, QStringLiteral("type of %1 pt, below %2 pt")
                         .arg(points)
                         .arg(options.smallestPointSize));
    }

    void CheckScrollBars(const QWidget* w) {
        if (!options.noScrollBars) return;
        auto* area = qobject_cast<const QAbstractScrollArea*>(w);
        // Item views may scroll. Only other scroll areas are held to showing no bars.
        if (!area || qobject_cast<const QAbstractItemView*>(w)) return;
        if (area->horizontalScrollBar()->isVisible())
            Fault(w, QStringLiteral("shows a horizontal scroll bar"));
        if (area->verticalScrollBar()->isVisible())
            Fault(w, QStringLiteral("shows a vertical scroll bar"));
    }

    // Checks one widget; false when its children are its own business.
    bool Visit(QWidget* w) {
        // A widget whose kind is handled here is checked as one control and its inner widgets are
        // left out. Group boxes and unknown widgets return true so their children are walked. The
        // first matching cast wins.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            CheckLabel(label);
            return false;
        }
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            CheckIndicatorButton(box, QStyle::SE_CheckBoxContents, QStyle::SE_CheckBoxIndicator);
            return false;
        }
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            CheckIndicatorButton(radio, QStyle::SE_RadioButtonContents,
                                 QStyle::SE_RadioButtonIndicator);
            return false;
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            CheckPushButton(button);
            return false;
        }
        if (auto* tool = qobject_cast<QToolButton*>(w)) {
            // Tab bar scroll arrows and the like: a control, text rarely.
            AddControl(tool, tool->rect());
            return false;
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            CheckComboBox(combo);
            return false;
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            CheckSpinBox(spin);
            return false;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            AddControl(edit, edit->rect());
            return false;
        }
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            CheckTabBar(bar);
            return false;
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            AddControl(view, view->rect());
            if (auto* tree = qobject_cast<QTreeView*>(view))
                if (!tree->isHeaderHidden()) CheckHeader(tree->header());
            return false;
        }
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            CheckGroupBox(group);
            return true;
        }
        if (qobject_cast<QProgressBar*>(w)) {
            AddControl(w, w->rect());
            return false;
        }
        if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
            // A scroll area's own bars sit beside its viewport; others are controls.
            if (!qobject_cast<QScrollBar*>(slider)) AddControl(slider, slider->rect());
            return false;
        }
        // Matched by class name, so this file needs no declaration of that chart type.
        if (w->inherits("tolvar_ui::EnvelopeChart")) {
            AddControl(w, w->rect());
            return false;
        }
        return true;
    }

    void AddControl(const QWidget* w, const QRect& extent) {
        // The domain is fixed when the control is recorded.
        controls.push_back({w, extent, DomainOf(w, root)});
    }

    void CheckLabel(QLabel* label) {
        if (label->text().isEmpty()) {
            // An empty label with no pixmap draws nothing, so it is not recorded and cannot
            // overlap anything.
            if (label->pixmap().isNull()) return;  // nothing drawn
            AddControl(label, label->rect());
            return;
        }
        const QFontMetrics fm(label->font());
        QRect area = label->contentsRect();
        const int margin = label->margin();
        area.adjust(margin, margin, -margin, -margin);
        QSize need;
        // Follows QLabel's choice: rich when the format says so, or automatic and the text looks
        // like markup.
        const bool rich =
            label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich) {
            QTextDocument doc;
            doc.setDocumentMargin(0);
            doc.setDefaultFont(label->font());
            doc.setHtml(label->text());
            // Wrapped rich text is laid out at the area's width; unwrapped text is measured at its
            // ideal single-line width.
            if (label->wordWrap()) doc.setTextWidth(area.width());
            need = QSize(qCeil(label->wordWrap() ? doc.size().width() : doc.idealWidth()),
                         qCeil(doc.size().height()));
        } else {
            // With a buddy the '&' markers are not drawn, so they must not count toward the width.
            const QString text = label->buddy() ? ShownMnemonicText(label->text()) : label->text();
            int flags = Qt::TextExpandTabs;
            if (label->wordWrap()) flags |= Qt::TextWordWrap;
            // 100000 stands for unbounded room, so unwrapped text is measured on one line.
            need = fm.boundingRect(QRect(0, 0, label->wordWrap() ? area.width() : 100000, 100000),
                                   flags, text)
                       .size();
        }
        // A pixel of a line's leading may go; glyphs may not.
        if (need.width() > area.width() || need.height() > area.height() + 1)
            Fault(label, QStringLiteral("caption \"%1\" needs %2x%3, has %4x%5")
                             .arg(label->text())
                             .arg(need.width())
                             .arg(need.height())
                             .arg(area.width())
                             .arg(area.height()));
        // Places the needed size inside the area by the label's alignment. Only that text is
        // checked and recorded, so blank label space may overlap other controls.
        const QRect at =
            QStyle::alignedRect(label->layoutDirection(), label->alignment(), need, area);
        CheckShown(label, at, QStringLiteral("caption \"%1\"").arg(label->text()));
        AddControl(label, at & label->rect());
    }

    void CheckIndicatorButton(QAbstractButton* button, QStyle::SubElement contents,
                              QStyle::SubElement indicator) {
        // The style gives the text area and the indicator's rectangle. What is drawn is the
        // indicator joined with the text, centred in height and one pixel wider than its advance.
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        const QRect textArea = button->style()->subElementRect(contents, &opt, button);
        const QRect mark = button->style()->subElementRect(indicator, &opt, button);
        const QFontMetrics fm(button->font());
        const QString text = ShownMnemonicText(button->text());
        const int needW = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
        const int needH = text.isEmpty() ? 0 : fm.height();
        // As with labels, one pixel of height may go; width may not.
        if (needW > 0 && (needW > textArea.width() || needH > textArea.height() + 1))
            Fault(button, QStringLiteral("text \"%1\" needs %2x%3, has %4x%5")
                              .arg(button->text())
                              .arg(needW)
                              .arg(needH)
                              .arg(textArea.width())
                              .arg(textArea.height()));
        QRect drawn = mark;
        if (needW > 0) {
            const QRect textRect(textArea.left(), textArea.top() + (textArea.height() - needH) / 2,
                                 needW + 1, needH);
            drawn |= textRect;
        }
        CheckShown(button, drawn, QStringLiteral("\"%1\"").arg(button->text()));
        // Recording only the drawn part lets the empty right side of a stretched check box lie
        // over other controls.
        AddControl(button, drawn & button->rect());
    }

    void CheckPushButton(QPushButton* button) {
        // The whole button counts as drawn and must show, even without text.
        AddControl(button, button->rect());
        CheckShown(button, button->rect(), QStringLiteral("button \"%1\"").arg(button->text()));
        if (button->text().isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        opt.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        const QRect area =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        const QFontMetrics fm(button->font());
        int need = fm.horizontalAdvance(ShownMnemonicText(button->text()));
        // An icon adds its width plus 4 px of spacing before the text.
        if (!button->icon().isNull()) need += button->iconSize().width() + 4;
        if (need > area.width() || fm.height() > area.height() + 1)
            Fault(button, QStringLiteral("button text \"%1\" needs %2, has %3x%4")
                              .arg(button->text())
                              .arg(need)
                              .arg(area.width())
                              .arg(area.height()));
    }

    // The width a text has inside the combo's field.
    static int ComboTextRoom(const QComboBox* combo) {
        if (combo->isEditable() && combo->lineEdit()) {
            const QLineEdit* edit = combo->lineEdit();
            const QMargins m = edit->textMargins();
            return edit->contentsRect().width() - m.left() - m.right() - 4;
        }
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.currentText = combo->currentText();
        opt.iconSize = combo->iconSize();
        opt.subControls = QStyle::SC_All;
        QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                     QStyle::SC_ComboBoxEditField, combo);
        return field.width() - 2;
    }

    void CheckComboBox(QComboBox* combo) {
        AddControl(combo, combo->rect());
        CheckShown(combo, combo->rect(), QStringLiteral("list"));
        // Lists of this type are judged by the text they show, not by their items.
        if (auto* eliding = dynamic_cast<const tolvar_ui::ElidingComboBox*>(combo)) {
            CheckElidingList(eliding);
            return;
        }
        // The options may exempt a combo from the item check.
        if (options.freeTextList && options.freeTextList(combo)) return;
        const int room = ComboTextRoom(combo);
        const QFontMetrics fm(combo->font());
        // widest stays −1 for an empty list or one whose items all measure zero, so no fault is
        // raised.
        int widest = -1;
        int widestWidth = 0;
        for (int i = 0; i < combo->count(); ++i) {
            const int width = fm.horizontalAdvance(combo->itemText(i));
            if (width > widestWidth) {
                widestWidth = width;
                widest = i;
            }
        }
        if (widest >= 0 && widestWidth > room)
            Fault(combo, QStringLiteral("list item \"%1\" needs %2, has %3")
                             .arg(combo->itemText(widest))
                             .arg(widestWidth)
                             .arg(room));
    }

    // A list of free texts shows its text whole, or ends it in an ellipsis where its field is
    // too narrow; with the option, whole.
    void CheckElidingList(const tolvar_ui::ElidingComboBox* combo) {
        // Trailing spaces are dropped before comparing with the shown text.
        QString text = combo->currentText();
        while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
        const QString shown = combo->ShownText();
        const QFontMetrics fm(combo->font());
        const int room = ComboTextRoom(combo);
        // A whole text must fit. A shortened one is a fault when the option wants texts whole.
        // Otherwise it must end in an ellipsis and fit: "Warm Pad Long" shown as "Warm Pad…"
        // passes.
        if (shown == text) {
            if (fm.horizontalAdvance(text) > room)
                Fault(combo, QStringLiteral("name \"%1\" needs %2, has %3")
                                 .arg(text)
                                 .arg(fm.horizontalAdvance(text))
                                 .arg(room));
        } else if (options.freeTextsWhole) {
            Fault(combo, QStringLiteral("name \"%1\" shown as \"%2\"").arg(text, shown));
        } else if (!shown.endsWith(QChar(0x2026)) || fm.horizontalAdvance(shown) > room) {
            Fault(combo, QStringLiteral("name \"%1\" cut to \"%2\"").arg(text, shown));
        }
    }

    void CheckSpinBox(QAbstractSpinBox* spin) {
        AddControl(spin, spin->rect());
        CheckShown(spin, spin->rect(), QStringLiteral("up-down"));
        // The spin box's editor. Without one there is nothing to measure.
        const QLineEdit* edit = spin->findChild<QLineEdit*>();
        if (!edit) return;
        // Checks the current text, plus the minimum and maximum with prefix and suffix, plus the
        // special-value text. A range of −12 to 12 with suffix " dB" checks "-12 dB" and "12 dB".
        // Only the first that does not fit is reported.
        QStringList texts{edit->text()};
        if (auto* s = qobject_cast<QSpinBox*>(spin)) {
            for (int v : {s->minimum(), s->maximum()})
                texts << s->prefix() + QString::number(v) + s->suffix();
            if (!s->specialValueText().isEmpty()) texts << s->specialValueText();
        }
        const QMargins m = edit->textMargins();
        const int room = edit->contentsRect().width() - m.left() - m.right() - 4;
        const QFontMetrics fm(edit->font());
        for (const QString& text : texts) {
            const int need = fm.horizontalAdvance(text);
            if (need > room) {
                Fault(
                    spin,
                    QStringLiteral("value \"%1\" needs %2, has %3").arg(text).arg(need).arg(room));
                break;
            }
        }
    }

    // Hidden tabs are skipped. Each tab gets its own style option, so the style can give that
    // tab's text area.
    void CheckTabBar(QTabBar* bar) {
        AddControl(bar, bar->rect());
        const QFontMetrics fm(bar->font());
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            QStyleOptionTab opt;
            opt.initFrom(bar);
            opt.rect = bar->tabRect(i);
            opt.text = bar->tabText(i);
            opt.icon = bar->tabIcon(i);
            opt.iconSize = bar->iconSize();
            opt.shape = bar->shape();
            opt.documentMode = bar->documentMode();
            const QRect area = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, bar);
            const int need = fm.horizontalAdvance(ShownMnemonicText(bar->tabText(i)));
            if (need > area.width())
                Fault(bar, QStringLiteral("tab \"%1\" needs %2, has %3")
                               .arg(bar->tabText(i))
                               .arg(need)
                               .arg(area.width()));
            // With the option, every tab must lie within the bar.
            if (options.tabsWhole && !bar->rect().contains(bar->tabRect(i)))
                Fault(bar, QStringLiteral("tab \"%1\" lies beyond the bar's end: the bar "
                                          "needs scroll arrows")
                               .arg(bar->tabText(i)));
            // With scroll arrows a tab may be scrolled out of view; without, it must fit.
            if (!bar->usesScrollButtons())
                CheckShown(bar, opt.rect, QStringLiteral("tab \"%1\"").arg(bar->tabText(i)));
        }
    }

    void CheckHeader(QHeaderView* header) {
        const QFontMetrics fm(header->font());
        const auto* model = header->model();
        // Titles come from the model, so a header without one has nothing to check.
        if (!model) return;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i)) continue;
            QStyleOptionHeader opt;
            opt.initFrom(header);
            opt.section = i;
            opt.orientation = header->orientation();
            opt.text = model->headerData(i, header->orientation()).toString();
            opt.rect = QRect(header->sectionViewportPosition(i), 0, header->sectionSize(i),
                             header->height());
            // The sort indicator is set as the header would draw it, because it takes room from
            // the label.
            opt.sortIndicator =
                header->isSortIndicatorShown() && header->sortIndicatorSection() == i
                    ? (header->sortIndicatorOrder() == Qt::AscendingOrder
                           ? QStyleOptionHeader::SortDown
                           : QStyleOptionHeader::SortUp)
                    : QStyleOptionHeader::None;
            opt.textAlignment = header->defaultAlignment();
            const QRect area =
                header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
            const int need = fm.horizontalAdvance(opt.text);
            if (need > area.width())
                Fault(header, QStringLiteral("header \"%1\" needs %2, has %3")
                                  .arg(opt.text)
                                  .arg(need)
                                  .arg(area.width()));
        }
    }

    // The style places the title. It must lie inside the group, and its clipped part must show.
    void CheckGroupBox(QGroupBox* group) {
        AddControl(group, group->rect());
        if (group->title().isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = Qt::Alignment(group->alignment());
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        opt.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                           QStyle::SC_GroupBoxLabel, group);
        if (!group->rect().contains(label))
            Fault(group, QStringLiteral("group title \"%1\" needs %2, has %3")
                             .arg(group->title())
                             .arg(label.width())
                             .arg(group->width()));
        CheckShown(group, label & group->rect(),
                   QStringLiteral("group title \"%1\"").arg(group->title()));
    }

    // True only when a is a strict ancestor of b.
    static bool IsAncestor(const QWidget* a, const QWidget* b) {
        for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget())
            if (p == a) return true;
        return false;
    }

    // Each control gets two rectangles: clipped within its domain, and clipped all the way to the
    // root. Pairs in one domain compare the first, so scrolled content is still checked; pairs in
    // different domains compare what actually shows. Every pair is compared, which is quadratic in
    // the number of controls.
    void CheckOverlaps() {
        std::vector<QRect> shown;
        std::vector<QRect> onScreen;
        shown.reserve(controls.size());
        for (const Control& c : controls) {
            shown.push_back(ClippedInDomain(c.widget, c.extent, c.domain));
            onScreen.push_back(ClippedInDomain(c.widget, c.extent, root));
        }
        for (size_t i = 0; i < controls.size(); ++i) {
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Control& a = controls[i];
                const Control& b = controls[j];
                const bool sameDomain = a.domain == b.domain;
                const QRect& ra = sameDomain ? shown[i] : onScreen[i];
                const QRect& rb = sameDomain ? shown[j] : onScreen[j];
                // An empty rectangle means the control is clipped away and cannot overlap.
                if (ra.isEmpty() || rb.isEmpty() || !ra.intersects(rb)) continue;
                // A control inside another, such as a line edit in a group box, is not an overlap.
                if (IsAncestor(a.widget, b.widget) || IsAncestor(b.widget, a.widget)) continue;
                const QRect both = ra & rb;
                faults << QStringLiteral("%1 and %2 overlap (%3x%4 at %5,%6)")
                              .arg(PathOf(a.widget, root), PathOf(b.widget, root))
                              .arg(both.width())
                              .arg(both.height())
                              .arg(both.x())
                              .arg(both.y());
            }
        }
    }

    QWidget* root;
    // Refers to the caller's options; see the constructor.
    const LayoutCheckOptions& options;
    QStringList faults;
    std::vector<Control> controls;
};

}  // namespace

QStringList FindLayoutFaults(QWidget* root, const LayoutCheckOptions& options) {
    // A fresh Checker for each call, so faults and controls never carry over between runs.
    return Checker(root, options).Run();
}

QStringList FindLayoutFaultsOnEveryPage(QWidget* root, const LayoutCheckOptions& options) {
    QStringList faults = FindLayoutFaults(root, options);
    // Faults already reported are kept here, so one seen on several pages is listed once.
    QSet<QString> seen(faults.begin(), faults.end());
    const auto pageControls = root->findChildren<QTabWidget*>();
    for (QTabWidget* pages : pageControls) {
        // Checked when the loop reaches each tab widget, after earlier ones are back on their
        // pages, so a tab widget inside a page not shown at the start is skipped.
        if (!pages->isVisibleTo(root)) continue;
        const int shownIndex = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            // The first run covered the page already shown. Disabled pages are skipped.
            if (i == shownIndex || !pages->isTabEnabled(i)) continue;
            {
                // Blocked so no currentChanged handler runs while pages are switched.
                const QSignalBlocker block(pages);
                pages->setCurrentIndex(i);
            }
            // As the user sees the page: laid out, and scrolled areas sized to their content.
            for (int pass = 0; pass < 3; ++pass)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (const QString& fault : FindLayoutFaults(root, options)) {
                if (seen.contains(fault)) continue;
                seen.insert(fault);
                faults << fault;
            }
        }
        // Returns the tab widget to its original page, again without signals.
        const QSignalBlocker block(pages);
        pages->setCurrentIndex(shownIndex);
    }
    return faults;
}

}  // namespace tolvar_test
