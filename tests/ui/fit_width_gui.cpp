// Measured widths: a list or an up-down at the width measured for it shows every item or value
// whole, and only just: a little narrower and the layout check finds a text cut.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QSpinBox>
#include <QWidget>
#include <string>

#include "tests/support/LayoutCheck.h"
#include "ui/ContentWidth.h"

namespace {

void SetPointSize(QWidget& w, double pointSize) {
    if (pointSize <= 0) return;  // the application's font
    QFont font = w.font();
    font.setPointSizeF(pointSize);
    w.setFont(font);
}

// The faults of the one control on host, at width; none: an empty text.
std::string FaultsAt(QWidget& host, QWidget& control, int width) {
    control.setGeometry(4, 4, width, 22);
    return tolvar_test::FindLayoutFaults(&host).join(QLatin1Char('\n')).toStdString();
}

struct ListCase {
    const char* what;
    double pointSize;
    QStringList items;
    bool editable;
};

TEST(FitWidth, ListShowsItsWidestItemWhole) {
    const ListCase cases[] = {
        {"step symbols", 0, {"*", " ", "-", "<", ">", "<>", "chord", "?"}, false},
        {"small type", 7.5, {"Each note", "First note", "Last note"}, false},
        {"widest first", 7.5, {"Alt Down", "Up"}, false},
        {"large type", 14, {"D#-2", "G#3"}, false},
        {"editable", 0, {"Sub out 1", "Main"}, true},
    };
    for (const ListCase& c : cases) {
        QWidget host;
        host.resize(600, 40);
        QComboBox list(&host);
        SetPointSize(list, c.pointSize);
        list.setEditable(c.editable);
        list.addItems(c.items);
        list.resize(10, 22);
        const int width = tolvar_ui::ListWidthForItems(&list);
        host.show();  // an editable list places its text field on its own resize
        EXPECT_EQ(FaultsAt(host, list, width), "") << c.what;
        EXPECT_NE(FaultsAt(host, list, width - 1), "") << c.what;
    }
}

struct SpinCase {
    const char* what;
    double pointSize;
    int min;
    int max;
    const char* prefix;
    const char* suffix;
    const char* special;
};

TEST(FitWidth, UpDownShowsEveryValueOfItsRangeWhole) {
    const SpinCase cases[] = {
        {"a byte", 0, 0, 127, "", "", ""},
        {"negative minimum is widest", 8, -64, 63, "", "", ""},
        {"small type", 7.5, 0, 127, "", "", ""},
        {"suffix", 0, 0, 1000, "", " ms", ""},
        {"prefix", 0, 1, 16, "Ch ", "", ""},
        {"special text widest", 0, 0, 9, "", "", "internal"},
    };
    for (const SpinCase& c : cases) {
        QWidget host;
        host.resize(600, 40);
        QSpinBox spin(&host);
        SetPointSize(spin, c.pointSize);
        spin.setRange(c.min, c.max);
        spin.setPrefix(QString::fromLatin1(c.prefix));
        spin.setSuffix(QString::fromLatin1(c.suffix));
        spin.setSpecialValueText(QString::fromLatin1(c.special));
        spin.resize(10, 22);
        const int width = tolvar_ui::SpinWidthForRange(&spin);
        host.show();  // the up-down places its text field on its own resize
        EXPECT_EQ(FaultsAt(host, spin, width), "") << c.what;
        // Two pixels of the room are the cursor's, not the text's.
        EXPECT_NE(FaultsAt(host, spin, width - 3), "") << c.what;
    }
}

}  // namespace
