// Every form of the program is laid out: its top-level widget (a main window's central widget)
// has a layout, and no widget below it has a geometry of its own, so what Designer shows is
// what the program shows and sizes come from the layouts.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Every .ui form of the program's folders, as paths below the source tree.
std::vector<std::string> ProgramForms() {
    QStringList forms;
    for (const char* folder : {"app", "editor", "midi", "ui"}) {
        const QString root = QStringLiteral(TOLVAR_SOURCE_DIR "/") + QLatin1String(folder);
        QDirIterator it(root, {QStringLiteral("*.ui")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) forms << it.next().mid(int(qstrlen(TOLVAR_SOURCE_DIR)) + 1);
    }
    forms.sort();
    std::vector<std::string> paths;
    for (const QString& form : forms) paths.push_back(form.toStdString());
    return paths;
}

struct Widget {
    QString name;
    QString className;
    bool hasLayout = false;
};

// The faults of one form's text, one line each, naming the widget.
QStringList HandPlacedParts(const QByteArray& form) {
    QXmlStreamReader xml(form);
    QStringList faults;
    // Open <widget> and <layout> elements, innermost last.
    QList<Widget> widgets;
    QStringList open;
    // The widget whose layout makes the form laid out: the top-level one, or the central
    // widget of a main window.
    int laidOutDepth = -1;
    bool laidOut = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString tag = xml.name().toString();
            if (tag == QLatin1String("widget")) {
                const Widget w{xml.attributes().value(QLatin1String("name")).toString(),
                               xml.attributes().value(QLatin1String("class")).toString()};
                if (widgets.isEmpty())
                    laidOutDepth = 0;
                else if (widgets.size() == 1 &&
                         widgets[0].className == QLatin1String("QMainWindow") &&
                         w.name == QLatin1String("centralwidget"))
                    laidOutDepth = 1;
                widgets << w;
            } else if (tag == QLatin1String("layout") && !widgets.isEmpty()) {
                if (open.last() == QLatin1String("widget")) widgets.last().hasLayout = true;
                if (open.last() == QLatin1String("widget") && widgets.size() - 1 == laidOutDepth)
                    laidOut = true;
            } else if (tag == QLatin1String("property") && open.last() == QLatin1String("widget") &&
                       widgets.size() > 1 &&
                       xml.attributes().value(QLatin1String("name")) == QLatin1String("geometry")) {
                faults << widgets.last().name + QStringLiteral(" (") + widgets.last().className +
                              QStringLiteral(") has a geometry of its own");
            }
            open << tag;
        } else if (xml.isEndElement()) {
            if (open.last() == QLatin1String("widget")) widgets.removeLast();
            open.removeLast();
        }
    }
    if (xml.hasError()) faults << QStringLiteral("not readable: ") + xml.errorString();
    if (!laidOut) faults.prepend(QStringLiteral("the top-level widget has no layout"));
    return faults;
}

QStringList HandPlacedPartsOfFile(const QString& path) {
    QFile file(QStringLiteral(TOLVAR_SOURCE_DIR "/") + path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("cannot be read")};
    return HandPlacedParts(file.readAll());
}

class FormLaidOut : public testing::TestWithParam<std::string> {};

TEST_P(FormLaidOut, HasALayoutAndNoGeometryBelowIt) {
    const QStringList faults = HandPlacedPartsOfFile(QString::fromStdString(GetParam()));
    EXPECT_TRUE(faults.isEmpty()) << GetParam() << ":\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(ProgramForms, AreFound) {
    const std::vector<std::string> forms = ProgramForms();
    EXPECT_GE(forms.size(), 20u);
    EXPECT_NE(std::find(forms.begin(), forms.end(), "app/MainForm.ui"), forms.end());
}

// Laid-out forms pass; a form without a layout, or with a control placed by hand inside a
// laid-out one, is caught.
TEST(FormCheck, CatchesHandPlacedControls) {
    const QByteArray geometry = R"(<property name="geometry"><rect><x>8</x><y>8</y>
        <width>80</width><height>20</height></rect></property>)";
    const QByteArray label = R"(<widget class="QLabel" name="lblA"/>)";
    const QByteArray placed = R"(<widget class="QLabel" name="lblA">)" + geometry + "</widget>";
    auto dialog = [&](const QByteArray& inside) {
        return R"(<ui version="4.0"><widget class="QDialog" name="Form">)" + geometry + inside +
               "</widget></ui>";
    };
    auto laidOut = [](const QByteArray& item) {
        return R"(<layout class="QVBoxLayout" name="layout"><item>)" + item + "</item></layout>";
    };
    const struct {
        const char* what;
        QByteArray form;
        int faults;
    } cases[] = {
        {"laid out", dialog(laidOut(label)), 0},
        {"laid out, a group inside laid out",
         dialog(laidOut(R"(<widget class="QGroupBox" name="g">)" + laidOut(label) + "</widget>")),
         0},
        {"main window laid out in its central widget",
         R"(<ui><widget class="QMainWindow" name="W"><widget class="QWidget" name="centralwidget">)" +
             laidOut(label) + "</widget></widget></ui>",
         0},
        {"no layout", dialog(label), 1},
        {"a control placed by hand", dialog(laidOut(placed)), 1},
        {"a control placed by hand in a group",
         dialog(laidOut(R"(<widget class="QGroupBox" name="g">)" + placed + "</widget>")), 1},
        {"a main window without a central layout",
         R"(<ui><widget class="QMainWindow" name="W"><widget class="QWidget" name="centralwidget">)" +
             placed + "</widget></widget></ui>",
         2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandPlacedParts(c.form).size(), c.faults)
            << c.what << ":\n"
            << HandPlacedParts(c.form).join(QLatin1Char('\n')).toStdString();
}

std::string FormName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryForm, FormLaidOut, testing::ValuesIn(ProgramForms()), FormName);

}  // namespace
