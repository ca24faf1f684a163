#pragma once
// A main window over a fresh memory image, in an empty working directory, with in-memory
// MIDI port doubles in place of the library's ports.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTreeWidget>
#include <memory>
#include <optional>
#include <ostream>

#include "app/MainForm.h"
#include "app/ProgramList.h"
#include "model/GlobalData.h"
#include "tables/Globals.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/MidiPortDouble.h"
#include "tests/support/Named.h"
#include "tests/support/TempDir.h"

// Readable QString values in assertion messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ConstructGlobalData();
        InitValueNameTables();
    }
    void TearDown() override {
        form.reset();
        DestroyGlobalData();
    }
    TForm1& MakeForm() {
        form = std::make_unique<TForm1>();
        return *form;
    }
    ProgramListView* List() const { return Named<ProgramListView>(*form, "lvPrograms"); }
    // Column texts of every row, top down.
    QStringList Column(int column) const {
        QStringList texts;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            texts << List()->topLevelItem(i)->text(column);
        return texts;
    }
    QTreeWidgetItem* Row(int i) const { return List()->topLevelItem(i); }

    ScopedWorkDir dir;  // first: the templates are looked up in the working directory
    ScopedMidiDoubles ports{PortNames{std::string("In 0")}, PortNames{std::string("Out 0")}};
    ScopedMidiConnection connection{ports};
    std::unique_ptr<TForm1> form;
};
