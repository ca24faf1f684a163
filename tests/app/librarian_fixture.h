#pragma once
// A shown main window whose controls are found by object name only, with every dialog,
// message box and the clipboard answered by the scripted doubles.

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <string>

#include "tests/app/mainform_fixture.h"
#include "tests/support/TestHooks.h"
#include "tests/support/UserInput.h"

class LibrarianFixture : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        for (int i = 0; i < SoundCount; ++i) {
            Sounds[i].SetName(("Snd " + std::to_string(i)).c_str());
            Sounds[i].SetCategory("Lead");
        }
        for (int i = 0; i < MultiCount; ++i)
            Multis[i].SetName(("Multi " + std::to_string(i)).c_str());
        // Drum maps of bank D named; bank t stays empty (equal to the template).
        for (int i = 0; i < 20; ++i) DrumMaps[i].SetName(("Drums " + std::to_string(i)).c_str());
        MakeForm();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->FormActivate();
    }

    template <class W>
    W* Find(const char* name) const {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    ProgramListView* List() const { return Find<ProgramListView>("lvPrograms"); }
    QTreeWidgetItem* RowAt(int i) const { return List()->topLevelItem(i); }
    QStringList Labels() const {
        QStringList out;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) out << RowAt(i)->text(0);
        return out;
    }
    void ShowPage(int page) { Find<QTabWidget>("ProgramPage")->setCurrentIndex(page); }
    void ShowBank(int tab) { Find<QTabBar>("PatchBankTab")->setCurrentIndex(tab); }
    void Select(std::initializer_list<int> rows) {
        List()->clearSelection();
        for (int r : rows) RowAt(r)->setSelected(true);
    }
    // As the user does: the menu opens (setting the entries' states), then the entry is chosen.
    void Choose(const char* entry) {
        emit Find<QMenu>("menuBank")->aboutToShow();
        Find<QAction>(entry)->trigger();
    }
    void Click(const char* button) { Find<QPushButton>(button)->click(); }
    void SortByColumn(int column) { ClickHeader(List()->header(), column); }
    int RowOf(const RavadEElement* program) const {
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            if (TForm1::RowProgram(RowAt(i)) == program) return i;
        return -1;
    }

    tolvar_ui::ScriptedUi scripted;
};
