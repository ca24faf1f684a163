#pragma once
// Finds what a person sees as broken in a shown window, measured with each widget's own font
// metrics and style rectangles: a caption, group title, tab, header section, button, check box
// or radio text, or an up-down's value cut short; an item of a list of fixed texts wider than
// the list's field; two visible controls on top of each other.
//
// A widget counts as shown when it is visible to the root and not clipped away entirely by
// its parents (controls placed beyond their frame on purpose are out of view). Content of a
// scrolled area is judged as if scrolled into view.

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QWidget;

namespace tolvar_test {

struct LayoutCheckOptions {
    // Lists whose items are not fixed texts (program names, port names): their items are not
    // measured, only their being on screen.
    std::function<bool(const QComboBox*)> freeTextList;
};

// One line per fault, naming the widget by its chain of object names.
QStringList FindLayoutFaults(QWidget* root, const LayoutCheckOptions& options = {});

// The faults of root as it is, then of every other page of each page control inside it, one
// page control at a time (pages are switched with the control's signals blocked, and put
// back). Each fault is listed once.
QStringList FindLayoutFaultsOnEveryPage(QWidget* root, const LayoutCheckOptions& options = {});

}  // namespace tolvar_test
