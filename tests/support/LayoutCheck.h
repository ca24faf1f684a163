#pragma once
// Finds what a person sees as broken in a shown window, measured with each widget's own font
// metrics and style rectangles: a caption, group title, tab, header section, button, check box
// or radio text, or an up-down's value cut short; any item of a list of fixed texts wider than
// the list's field; a free text cut mid-letter; two visible controls on top of each other.
//
// A widget counts as shown when it is visible to the root and not clipped away entirely by
// its parents (controls placed beyond their frame on purpose are out of view, unless the
// options say that is a fault). Content of a scrolled area is judged as if scrolled into view.
// The options add rules: a smallest type, tab bars without scroll arrows, no scroll bars.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class QComboBox;
class QWidget;

namespace tolvar_test {

struct LayoutCheckOptions {
    // Lists whose items are not fixed texts: their items are not measured, only their being on
    // screen. A list that elides its text (program names) shows it whole or ending in an
    // ellipsis, never cut mid-letter.
    std::function<bool(const QComboBox*)> freeTextList;
    // Eliding lists show their text whole.
    bool freeTextsWhole = false;
    // Type smaller than this many points is a fault (0: any size).
    qreal smallestPointSize = 0;
    // A tab bar too narrow for its tabs (one that needs scroll arrows) is a fault.
    bool tabsWhole = false;
    // A scrolled area that shows a scroll bar is a fault (item views' own bars are not).
    bool noScrollBars = false;
    // A control of a laid-out widget that its parents clip away entirely, so nothing scrolls it
    // into view, is a fault (else it counts as placed out of view on purpose).
    bool everyControlInView = false;
};

// One line per fault, naming the widget by its chain of object names.
QStringList FindLayoutFaults(QWidget* root, const LayoutCheckOptions& options = {});

// The faults of root as it is, then of every other page of each page control inside it, one
// page control at a time (pages are switched with the control's signals blocked, and put
// back). Each fault is listed once.
QStringList FindLayoutFaultsOnEveryPage(QWidget* root, const LayoutCheckOptions& options = {});

}  // namespace tolvar_test
