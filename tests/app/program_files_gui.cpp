// Program, bank and whole-memory files through the main window's buttons and menu entries,
// and the sound import from MIDI and SysEx files with its selection dialog.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDialog>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "model/ProgramFiles.h"
#include "model/ravadEGlobal.h"
#include "tests/app/librarian_fixture.h"
#include "tests/model/file_fixtures.h"
#include "tests/support/EventLoop.h"
#include "tests/support/UserInput.h"

using fixtures::Bytes;
using fixtures::Pattern;
using tolvar_ui::FileAnswer;
using tolvar_ui::FileDialogKind;

namespace {

// 383 sound bytes carrying a name and a category.
Bytes SoundData(unsigned seed, const std::string& name, const std::string& category = "Pad ") {
    // The name is padded with 16 blanks and then cut to 16 bytes, so bytes 363 to 378 always hold
    // exactly 16 characters. For example, "Found 2" is stored with nine trailing blanks, which is
    // the text the import dialog later shows. A four-character category such as the default "Pad "
    // fills bytes 379 to 382, the last of the 383.
    Bytes d = Pattern(383, seed);
    fixtures::PutText(d, 363, (name + std::string(16, ' ')).substr(0, 16));
    fixtures::PutText(d, 379, category);
    return d;
}

// Copies Data() of programs[first] up to programs[first + count - 1], in order. Nothing checks the
// bounds, so callers keep the range inside the array. DataOf(Sounds, 300, 100), for example, takes
// the 100 sounds the tests treat as bank T.
template <class Program>
std::vector<Bytes> DataOf(const Program* programs, int first, int count) {
    std::vector<Bytes> out;
    for (int i = first; i < first + count; ++i) out.push_back(programs[i].Data());
    return out;
}

// Each file-dialog answer and each modal handler is queued before the click that opens its dialog.
// The scripted lists are consumed in the order the dialogs appear.
class ProgramFiles : public LibrarianFixture {
protected:
    // Paths point into the fixture's own directory, so the directory listings the tests count hold
    // only what the code under test wrote.
    std::string File(const char* name) const { return dir.file(name); }
    QString QFile(const char* name) const { return QString::fromStdString(dir.file(name)); }
    // The filter is the position in the dialog's filter list, counted from 1. On the sound page, 2
    // picks the MIDI entry and 3 picks the SysEx entry of "Single Sound|…|MIDI File|…|SysEx File".
    void Answer(const char* name, int filter = 1) {
        scripted.files.answers.push_back(FileAnswer::Choose(QFile(name), filter));
    }
    // Drives the next selection dialog with body, then presses its OK (or Cancel).
    void OnSelectPatches(std::function<void(QDialog&)> body, bool ok = true) {
        // body and ok are captured by value, because the handler runs later, when the dialog
        // opens, long after this call has returned. After body has run, OK ("BitBtnOK") or Cancel
        // ("BitBtn3") closes the dialog.
        scripted.modals.handlers.push_back([body, ok](QDialog& d) {
            body(d);
            d.findChild<QPushButton*>(ok ? "BitBtnOK" : "BitBtn3")->click();
        });
    }
    // Reads column 0 of each top-level item in the view's current order. After a header click it
    // therefore returns the sorted order, not the order the rows were added in.
    static QStringList Captions(QDialog& d, const char* list) {
        QStringList out;
        auto* view = d.findChild<QTreeWidget*>(list);
        for (int i = 0; i < view->topLevelItemCount(); ++i) out << view->topLevelItem(i)->text(0);
        return out;
    }
    // setCurrentIndex alone does not emit activated, which Qt only sends for a user's choice. It
    // is emitted here so the dialog reacts as it would to a pick made by mouse.
    static void Pick(QDialog& d, const char* combo, int index) {
        auto* c = d.findChild<QComboBox*>(combo);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
};

// ---- Dialogs

TEST_F(ProgramFiles, FileDialogsCarryTheirFiltersAndCaptions) {
    // A row gives the page shown, the button clicked, and the dialog kind, filter string and
    // default extension that click must produce.
    struct Expect {
        int page;
        const char* button;
        FileDialogKind kind;
        const char* filter;
        const char* ext;
    };
    // Fourteen clicks cover load and save of a single program and of a bank on each of the three
    // pages, plus whole memory. Only the sound page's open dialogs also offer MIDI and SysEx.
    const std::vector<Expect> table{
        {0, "BtnLoadSingle", FileDialogKind::Open,
         "ravadE Single Sound|*.qss|MIDI File|*.mid|SysEx File (*.syx)|*.syx", "qss"},
        {1, "BtnLoadSingle", FileDialogKind::Open, "ravadE Single Multi|*.qsm", "qsm"},
        {2, "BtnLoadSingle", FileDialogKind::Open, "ravadE Single Drums|*.qsd", "qsd"},
        {0, "BtnSaveSingle", FileDialogKind::Save, "ravadE Single Sound|*.qss", "qss"},
        {1, "BtnSaveSingle", FileDialogKind::Save, "ravadE Single Multi|*.qsm", "qsm"},
        {2, "BtnSaveSingle", FileDialogKind::Save, "ravadE Single Drums|*.qsd", "qsd"},
        {0, "BtnLoadBank", FileDialogKind::Open,
         "ravadE Sound Bank|*.qsb|MIDI File|*.mid|SysEx file (*.syx)|*.syx", "qsb"},
        {1, "BtnLoadBank", FileDialogKind::Open, "ravadE Multi Bank|*.qmb", "qmb"},
        {2, "BtnLoadBank", FileDialogKind::Open, "ravadE Drums Bank|*.qdb", "qdb"},
        {0, "BtnSaveBank", FileDialogKind::Save, "ravadE Sound Bank|*.qsb", "qsb"},
        {1, "BtnSaveBank", FileDialogKind::Save, "ravadE Multi Bank|*.qmb", "qmb"},
        {2, "BtnSaveBank", FileDialogKind::Save, "ravadE Drums Bank|*.qdb", "qdb"},
        {0, "BtnLoadAll", FileDialogKind::Open, "ravadE All|*.mqa", "mqa"},
        {0, "BtnSaveAll", FileDialogKind::Save, "ravadE All|*.mqa", "mqa"},
    };
    // No answer is queued for any click, and the check after the loop finds the directory empty:
    // none of the save clicks may leave a file behind.
    for (const Expect& e : table) {
        ShowPage(e.page);
        // Cleared before each click, so shown[0] is the dialog of this click alone.
        scripted.files.shown.clear();
        Click(e.button);
        // ASSERT stops the loop: reading shown[0] after a click that opened no dialog would be out
        // of range.
        ASSERT_EQ(scripted.files.shown.size(), 1u) << e.button << e.page;
        EXPECT_EQ(scripted.files.shown[0].filter, e.filter);
        EXPECT_EQ(scripted.files.shown[0].defaultExt, e.ext);
        EXPECT_EQ(scripted.files.shown[0].kind, e.kind);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

// ---- Single programs

TEST_F(ProgramFiles, SaveEditBufferProposesTheStoredNameAndWritesTheFile) {
    // The stored name is 16 bytes with its padding blanks, while the proposed file name must come
    // without them.
    form->EditSound.SetData(SoundData(3, "Init Voice"));
    // The page now shows the buffer. Per the existing comment, the save collects the page back
    // into the buffer first, so both hold the same data.
    form->SoundToControls();
    Answer("s.qss");
    Click("BtnSaveSingle");
    EXPECT_EQ(scripted.files.shown[0].fileName, "Init Voice");  // without the padding blanks
    // The page was collected into the buffer first; the file holds the buffer.
    EXPECT_EQ(fixtures::ReadFile(File("s.qss")), fixtures::SingleFile(0, form->EditSound.Data()));
}

TEST_F(ProgramFiles, LoadEditBufferReadsTheRecordWhateverTheHeader) {
    // A multi record is 384 bytes, one more than a sound's 383. A sound file in the multi buffer
    // can therefore be told apart by its size as well as its type.
    Bytes file = fixtures::SingleFile(1, Pattern(384, 9));
    // Overwriting the first 40 bytes destroys whatever the file starts with. The load still has to
    // find the record.
    std::fill(file.begin(), file.begin() + 40, 'x');
    fixtures::WriteFile(File("m.qsm"), file);
    ShowPage(1);
    Answer("m.qsm");
    Click("BtnLoadSingle");
    // The multi buffer now holds exactly the record bytes, with no header bytes mixed in.
    EXPECT_EQ(form->EditMulti.Data(), Pattern(384, 9));
    // A sound file read into the multi buffer changes nothing.
    fixtures::WriteFile(File("s.qss"), fixtures::SingleFile(0, Pattern(383, 1)));
    Answer("s.qss");
    Click("BtnLoadSingle");
    // Still the multi loaded before: the sound file left the buffer as it was.
    EXPECT_EQ(form->EditMulti.Data(), Pattern(384, 9));
}

TEST_F(ProgramFiles, SoundImportTakesTheFirstRealSoundDumpOfAMidiOrSysExFile) {
    // Both files put a dump the import must skip ahead of the wanted sound. Only a match with the
    // second dump proves the first was passed over.
    const Bytes wanted = SoundData(5, "Wanted");
    Bytes syx = fixtures::Dump(0x11, Pattern(384, 2));  // a multi dump comes first
    fixtures::Append(syx, fixtures::Dump(0x10, wanted, 1, 5));
    fixtures::WriteFile(File("x.syx"), syx);
    fixtures::WriteFile(File("x.mid"), fixtures::MidiFile({fixtures::Dump(0x11, Pattern(384, 2)),
                                                           fixtures::Dump(0x10, wanted)}));
    // The file holds just one 0x90 note message and no dump at all.
    fixtures::WriteFile(File("none.mid"), fixtures::MidiFile({{0x90, 60, 1}}));
    for (const auto& [name, filter] :
         std::vector<std::pair<const char*, int>>{{"x.syx", 3}, {"x.mid", 2}}) {
        // The buffer is reset before each file, so a match after the click proves this file's load
        // and not the previous one's.
        form->EditSound = *InitSound;
        Answer(name, filter);
        Click("BtnLoadSingle");
        EXPECT_EQ(form->EditSound.Data(), wanted) << name;
        // The name read back keeps its 16-byte padding, as GetName returns it.
        EXPECT_STREQ(form->EditSound.GetName(), "Wanted          ");
    }
    // With nothing to import, the buffer keeps the sound the previous load gave it.
    Answer("none.mid", 2);
    Click("BtnLoadSingle");
    EXPECT_EQ(form->EditSound.Data(), wanted);
}

TEST_F(ProgramFiles, LoadAProgramLoadsTheRowsProgramAndSelectsItsRow) {
    fixtures::WriteFile(File("d.qsd"), fixtures::SingleFile(2, Pattern(384, 4)));
    ShowPage(2);
    // The drum bank lists 20 maps. Sorted descending, row 0 is D020 and row 7 is D013, that is
    // DrumMaps[12].
    SortByColumn(0);  // descending: row 7 shows D013
    Select({7});
    RavadEElement* program = TForm1::RowProgram(RowAt(7));
    // The row-to-program mapping is checked before the load, so a wrong row would fail here and
    // not as a wrong load.
    ASSERT_EQ(program, static_cast<RavadEElement*>(&DrumMaps[12]));
    Answer("d.qsd");
    Choose("LoadaProgram1");
    EXPECT_EQ(DrumMaps[12].Data(), Pattern(384, 4));
    // After the load, exactly one row is selected: the one still showing the loaded program, in
    // the same sorted order.
    const auto selected = List()->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(TForm1::RowProgram(selected[0]), program);
    EXPECT_EQ(selected[0]->text(0), "D013");
}

TEST_F(ProgramFiles, SaveAProgramWritesTheRowsProgram) {
    // Bank 2 starts at index 200, so unsorted row 4 is Sounds[204].
    ShowBank(2);
    Select({4});
    Answer("c5.qss");
    // The name is set after the answer is queued but before the menu entry is chosen. The proposed
    // file name must therefore be read at the time of the save.
    Sounds[204].SetName("Rich Pad");
    Choose("SaveaProgram1");
    EXPECT_EQ(scripted.files.shown[0].fileName, "Rich Pad");
    EXPECT_EQ(fixtures::ReadFile(File("c5.qss")), fixtures::SingleFile(0, Sounds[204].Data()));
}

// ---- Banks

TEST_F(ProgramFiles, SoundBankOfBankTLoadsIntoTheShownBank) {
    // Distinct patterns for each of the 100 sounds, so a copy to the wrong index or in the wrong
    // order shows.
    for (int i = 300; i < 400; ++i) Sounds[i].SetData(Pattern(383, unsigned(i)));
    ShowBank(3);
    Answer("t.qsb");
    Click("BtnSaveBank");
    const Bytes saved = fixtures::ReadFile(File("t.qsb"));
    // The file records sound type 0, bank 3 and a count of 100.
    EXPECT_EQ(saved, fixtures::BankFile(0, 3, 100, DataOf(Sounds, 300, 100)));
    // The file says bank 3, yet it must load into the bank shown, here bank 1, at indices 100 to
    // 199.
    ShowBank(1);
    Answer("t.qsb");
    Click("BtnLoadBank");
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Sounds[100 + i].Data(), Sounds[300 + i].Data()) << i;
    // The program list rows are refreshed from the loaded data.
    EXPECT_EQ(RowAt(0)->text(1), QString::fromLatin1(Sounds[300].GetName()));
}

TEST_F(ProgramFiles, LoadedSoundBankReachesTheStripAndDrumLineLists) {
    // Every sound gets its own name, so item 5 of a program list can only contain "Loaded 5" if
    // the list was rebuilt from the loaded bank.
    std::vector<Bytes> datas;
    for (int i = 0; i < 100; ++i)
        datas.push_back(SoundData(unsigned(i), "Loaded " + std::to_string(i)));
    fixtures::WriteFile(File("names.qsb"), fixtures::BankFile(0, 0, 100, datas));
    // The multi page built before the load, the drum map page the first time it shows after.
    ShowPage(1);
    ShowPage(0);
    Answer("names.qsb");
    Click("BtnLoadBank");
    ShowPage(2);
    // Both the multi strip and the drum line must be found: a null here would make the checks
    // below dereference nothing.
    auto* strip = form->findChild<QWidget*>("FrameMultiChnStrip1");
    auto* line = form->findChild<QWidget*>("FrameDrumLine1");
    ASSERT_TRUE(strip && line);
    EXPECT_TRUE(strip->findChild<QComboBox*>("cbProgram")->itemText(5).contains("Loaded 5"));
    EXPECT_TRUE(line->findChild<QComboBox*>("cbProgram")->itemText(5).contains("Loaded 5"));
}

TEST_F(ProgramFiles, MultiAndDrumBanksAreAlwaysBanksMAndD) {
    ShowPage(1);
    // Bank 1 is shown, but the save below still writes Multis 0 to 99 with bank number 0.
    ShowBank(1);
    Answer("m.qmb");
    Click("BtnSaveBank");
    EXPECT_EQ(fixtures::ReadFile(File("m.qmb")),
              fixtures::BankFile(1, 0, 100, DataOf(Multis, 0, 100)));
    // The file declares bank 1, but the load goes to Multis 0 to 99. The checks that follow show
    // bank T kept its programs.
    fixtures::WriteFile(File("in.qmb"), fixtures::BankFile(1, 1, 100, fixtures::Datas(1, 100, 7)));
    const auto bankT = DataOf(Multis, 100, 100);
    Answer("in.qmb");
    Click("BtnLoadBank");
    EXPECT_EQ(DataOf(Multis, 0, 100), fixtures::Datas(1, 100, 7));
    EXPECT_EQ(DataOf(Multis, 100, 100), bankT);
    // The list still shows bank 1, whose first row is t001.
    EXPECT_EQ(RowAt(0)->text(0), "t001");

    ShowPage(2);
    // With bank 1 shown, the drum save writes DrumMaps 0 to 19 as bank 0, all 20 of them.
    ShowBank(1);
    Answer("d.qdb");
    Click("BtnSaveBank");
    EXPECT_EQ(fixtures::ReadFile(File("d.qdb")),
              fixtures::BankFile(2, 0, 20, DataOf(DrumMaps, 0, 20)));
}

TEST_F(ProgramFiles, DamagedBankChangesOnlyItsIntactPrograms) {
    Bytes file = fixtures::BankFile(0, 2, 100, fixtures::Datas(0, 100, 3));
    // The bank's records start at byte 272, 391 bytes apart. This sets the first byte of record 4
    // to 9.
    file[272 + 391 * 4] = 9;  // record 4: wrong type
    // This keeps ten whole records plus 30 bytes of the eleventh: 272 + 3910 + 30 = 4212 bytes.
    file.resize(272 + 391 * 10 + 30);
    fixtures::WriteFile(File("bad.qsb"), file);
    const auto before = DataOf(Sounds, 0, 400);
    Answer("bad.qsb");
    Click("BtnLoadBank");
    const auto datas = fixtures::Datas(0, 100, 3);
    for (int i = 0; i < 400; ++i) {
        // Records 0 to 9 load except 4. Record 10 is cut short, so it and every later index keep
        // their previous data.
        const bool loaded = i < 10 && i != 4;
        EXPECT_EQ(Sounds[i].Data(), loaded ? datas[size_t(i)] : before[size_t(i)]) << i;
    }
}

// ---- Whole memory

TEST_F(ProgramFiles, WholeMemorySavesAndLoadsEverythingButBanksTAndEditBuffers) {
    // Values 0 to 127, each a different byte for the first 128 entries, so a shifted global block
    // shows.
    for (int i = 0; i < 200; ++i) GlobalParams[i] = static_cast<unsigned char>(i % 128);
    Answer("all.mqa");
    Click("BtnSaveAll");
    const Bytes saved = fixtures::ReadFile(File("all.mqa"));
    // The file cut in the truncation test ends at 117764, where the multis begin. The 47040 bytes
    // that remain here divide into 120 records of 392 bytes for 100 multis and 20 drum maps.
    ASSERT_EQ(saved.size(), 164804u);
    EXPECT_EQ(saved,
              fixtures::AllFile(Bytes(GlobalParams, GlobalParams + 200), DataOf(Sounds, 0, 300),
                                DataOf(Multis, 0, 100), DataOf(DrumMaps, 0, 20)));

    const Bytes g = Pattern(200, 77);
    fixtures::WriteFile(File("in.mqa"),
                        fixtures::AllFile(g, fixtures::Datas(0, 300, 1), fixtures::Datas(1, 100, 2),
                                          fixtures::Datas(2, 20, 3)));
    // Bank T of each kind and the edit buffer are kept, to show that the whole-memory load leaves
    // them as they were.
    const auto soundsT = DataOf(Sounds, 300, 100);
    const auto multisT = DataOf(Multis, 100, 100);
    const auto drumsT = DataOf(DrumMaps, 20, 20);
    const Bytes edit = form->EditSound.Data();
    Answer("in.mqa");
    Click("BtnLoadAll");
    EXPECT_EQ(Bytes(GlobalParams, GlobalParams + 200), g);
    EXPECT_EQ(DataOf(Sounds, 0, 300), fixtures::Datas(0, 300, 1));
    EXPECT_EQ(DataOf(Multis, 0, 100), fixtures::Datas(1, 100, 2));
    EXPECT_EQ(DataOf(DrumMaps, 0, 20), fixtures::Datas(2, 20, 3));
    EXPECT_EQ(DataOf(Sounds, 300, 100), soundsT);
    EXPECT_EQ(DataOf(Multis, 100, 100), multisT);
    EXPECT_EQ(DataOf(DrumMaps, 20, 20), drumsT);
    EXPECT_EQ(form->EditSound.Data(), edit);
}

TEST_F(ProgramFiles, AFailedSaveShowsAnErrorAndLeavesTheOldFile) {
    const Bytes old = Pattern(100, 1);
    fixtures::WriteFile(File("all.mqa"), old);
    // The old limit is kept so it can be put back right after the click.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Any write that would take the file past 8192 bytes fails. The whole-memory file of 164804
    // bytes cannot be written.
    small.rlim_cur = 8192;  // a full disk
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Answer("all.mqa");
    Click("BtnSaveAll");
    // The limit and the handler are restored before any ASSERT below could leave the test early
    // with them still set.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    // The old 100 bytes are still there. The one-file count below also shows that no partial or
    // extra file is left beside it.
    EXPECT_EQ(fixtures::ReadFile(File("all.mqa")), old);
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].title, "Error");
    EXPECT_TRUE(scripted.boxes.shown[0].text.contains(QFile("all.mqa")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ProgramFiles, AWriteProtectedFileIsNotReplacedAndTheErrorSaysWhy) {
    const Bytes old = Pattern(100, 1);
    fixtures::WriteFile(File("ro.qsb"), old);
    // 0444 clears every write bit, so the file itself cannot be opened for writing.
    ASSERT_EQ(chmod(File("ro.qsb").c_str(), 0444), 0);
    Answer("ro.qsb");
    Click("BtnSaveBank");
    EXPECT_EQ(fixtures::ReadFile(File("ro.qsb")), old);
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].title, "Error");
    EXPECT_EQ(scripted.boxes.shown[0].text,
              "Could not write the file \"" + QFile("ro.qsb") +
                  "\".\nThe file is write-protected; it is unchanged.");
    // The directory still holds only ro.qsb: the save made no file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ProgramFiles, AWriteProtectedFolderTakesNoFileAndTheErrorSaysWhy) {
    // A folder without its owner's write bit is protected for root as well.
    std::filesystem::create_directory(File("ro"));
    // 0555 keeps the folder readable and enterable, so the path resolves, but no file can be
    // created in it.
    ASSERT_EQ(chmod(File("ro").c_str(), 0555), 0);
    Answer("ro/b.qsb");
    Click("BtnSaveBank");
    // The folder is made writable again before the checks, so the tests' cleanup can remove it
    // whatever the assertions find.
    ASSERT_EQ(chmod(File("ro").c_str(), 0755), 0);
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].title, "Error");
    EXPECT_EQ(scripted.boxes.shown[0].text, "Could not write the file \"" + QFile("ro/b.qsb") +
                                                "\".\nThe folder is write-protected.");
    // The write-protected folder stays empty.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File("ro")), {}), 0);
}

TEST_F(ProgramFiles, APathOfTheLongestLengthIsSavedAndLoadedBack) {
    // Folders of 255-byte names (the longest a name may be) down to a path of 4,095 bytes,
    // the longest one the system opens.
    std::string path = dir.path();
    // left is the number of bytes still to fill with "/name" segments, each taking its length plus
    // one for the slash.
    size_t left = 4095 - path.size() - std::strlen("/a.mqa");
    while (left > 0) {
        size_t length = std::min<size_t>(255, left - 1);
        // If the next segment would leave exactly one byte, that byte could only be a slash with
        // an empty name. So the name is shortened by one. For example, with 257 bytes left a
        // 255-byte name would leave 1; 254 leaves 2, room for "/d".
        if (left - 1 - length == 1) --length;  // no folder name of 0 bytes after this one
        path += '/' + std::string(length, 'd');
        ASSERT_TRUE(std::filesystem::create_directory(path));
        left -= length + 1;
    }
    path += "/a.mqa";
    // Checks that the loop filled the path to exactly 4095 bytes, as its comment intends.
    ASSERT_EQ(path.size(), 4095u);
    const QString name = QString::fromStdString(path);
    // Values 0 to 99 repeating, so GlobalParams[99] reads 99 only if the load restored the block.
    for (int i = 0; i < 200; ++i) GlobalParams[i] = static_cast<unsigned char>(i % 100);
    const auto sounds = DataOf(Sounds, 0, 300);
    const auto multis = DataOf(Multis, 0, 100);
    const auto drums = DataOf(DrumMaps, 0, 20);
    // Queued without a filter argument, unlike the fixture's Answer.
    scripted.files.answers.push_back(FileAnswer::Choose(name));
    Click("BtnSaveAll");
    EXPECT_TRUE(scripted.boxes.shown.empty());
    EXPECT_EQ(fixtures::ReadFile(path),
              fixtures::AllFile(Bytes(GlobalParams, GlobalParams + 200), sounds, multis, drums));
    // The deepest folder holds only a.mqa, with no other file left next to it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(path.substr(0, path.rfind('/'))), {}), 1);

    // The first 300 sounds and the global block are changed before the load, so the comparisons
    // afterwards can only pass through the file.
    for (int i = 0; i < 300; ++i) Sounds[i].SetData(Pattern(383, unsigned(i)));
    std::fill(GlobalParams, GlobalParams + 200, 0);
    scripted.files.answers.push_back(FileAnswer::Choose(name));
    Click("BtnLoadAll");
    EXPECT_TRUE(scripted.boxes.shown.empty());
    EXPECT_EQ(DataOf(Sounds, 0, 300), sounds);
    EXPECT_EQ(GlobalParams[99], 99);
}

// ---- Files that hold no programs, or fewer than they declare

class UnreadablePrograms : public ProgramFiles {
protected:
    // Everything a load may change: the memory image, the global block and the edit buffers.
    std::vector<Bytes> State() const {
        // Everything in one vector, in a fixed order: sounds, multis, drum maps, the global block,
        // then the sound, multi and drum edit buffers. One equality compares all of it.
        std::vector<Bytes> out = DataOf(Sounds, 0, SoundCount);
        for (const Bytes& d : DataOf(Multis, 0, MultiCount)) out.push_back(d);
        for (const Bytes& d : DataOf(DrumMaps, 0, DrumMapCount)) out.push_back(d);
        out.push_back(Bytes(GlobalParams, GlobalParams + GlobalParamsSize));
        out.push_back(form->EditSound.Data());
        out.push_back(form->EditMulti.Data());
        out.push_back(form->EditDrums.Data());
        return out;
    }
    // Exactly one box, with the information icon and exactly this text. what names the command in
    // failure messages.
    void ExpectOneInformation(const QString& text, const std::string& what) {
        ASSERT_EQ(scripted.boxes.shown.size(), 1u) << what;
        EXPECT_EQ(scripted.boxes.shown[0].icon, tolvar_ui::MsgIcon::Information) << what;
        EXPECT_EQ(scripted.boxes.shown[0].text, text) << what;
    }
};

TEST_F(UnreadablePrograms, ATextFileChangesNothingAndEveryLoadSaysSo) {
    // Longer than a whole-memory file, so every offset a reader looks at holds text.
    std::string text;
    while (text.size() < 200000) text += "These are notes, not programs: F0 3E 10 00 10.\n";
    fixtures::WriteFile(File("notes.txt"), Bytes(text.begin(), text.end()));
    // The global block gets distinct values, and the controls are set from them before State() is
    // taken below, so the page and the block agree from the start.
    for (int i = 0; i < GlobalParamsSize; ++i)
        GlobalParams[i] = static_cast<unsigned char>(i % 100);
    form->GlobalsToControls();
    struct Command {
        int page;
        const char* button;  // or the program list's menu entry
        int filter;
    };
    // Fourteen commands, one for each way a load reads a file: single, menu-entry and bank loads
    // on each page, MIDI and SysEx on the sound page, and whole memory.
    const std::vector<Command> commands{
        {0, "BtnLoadSingle", 1}, {0, "BtnLoadSingle", 2}, {0, "BtnLoadSingle", 3},
        {1, "BtnLoadSingle", 1}, {2, "BtnLoadSingle", 1}, {0, "LoadaProgram1", 1},
        {1, "LoadaProgram1", 1}, {2, "LoadaProgram1", 1}, {0, "BtnLoadBank", 1},
        {0, "BtnLoadBank", 2},   {0, "BtnLoadBank", 3},   {1, "BtnLoadBank", 1},
        {2, "BtnLoadBank", 1},   {0, "BtnLoadAll", 1},
    };
    const auto before = State();
    for (const Command& c : commands) {
        const std::string what = std::string(c.button) + ", page " + std::to_string(c.page) +
                                 ", filter " + std::to_string(c.filter);
        ShowPage(c.page);
        // Cleared before each command, so ExpectOneInformation counts only this command's boxes.
        scripted.boxes.shown.clear();
        Answer("notes.txt", c.filter);
        if (std::string(c.button) == "LoadaProgram1") {
            // The list's menu entry acts on a selected row, so row 0 is selected before it is
            // chosen.
            Select({0});
            Choose(c.button);
        } else {
            Click(c.button);
        }
        ExpectOneInformation("No program could be read from notes.txt.", what);
        // Compared with the state before the first command, so a change by any one command fails
        // every later check as well.
        EXPECT_TRUE(State() == before) << what;
    }
    // No MIDI or SysEx load opened the selection dialog for a file with no sounds.
    EXPECT_TRUE(scripted.modals.shown.empty());
}

TEST_F(UnreadablePrograms, AFileCutShortSaysHowManyProgramsItGave) {
    const Bytes bank = fixtures::BankFile(0, 0, 100, fixtures::Datas(0, 100, 3));
    // Records start at 272 and are 391 bytes apart: this keeps 37 whole records and 9 bytes of the
    // 38th.
    fixtures::WriteFile(File("cut.qsb"), Bytes(bank.begin(), bank.begin() + 272 + 391 * 37 + 9));
    Answer("cut.qsb");
    Click("BtnLoadBank");
    ExpectOneInformation(
        "Only 37 of 100 programs could be read from cut.qsb. The others were "
        "left as they were.",
        "sound bank");
    // The 37 whole records land at Sounds 0 to 36. The message says the rest were left as they
    // were.
    EXPECT_EQ(DataOf(Sounds, 0, 37), fixtures::Datas(0, 37, 3));

    const Bytes all = fixtures::AllFile(Pattern(200, 1), fixtures::Datas(0, 300, 1),
                                        fixtures::Datas(1, 100, 2), fixtures::Datas(2, 20, 3));
    // Cut where the multi records begin.
    fixtures::WriteFile(File("cut.mqa"), Bytes(all.begin(), all.begin() + 117764));
    scripted.boxes.shown.clear();
    Answer("cut.mqa");
    Click("BtnLoadAll");
    ExpectOneInformation(
        "Only 300 of 420 programs could be read from cut.mqa. The others were "
        "left as they were.",
        "whole memory");
    // The part read before the cut is kept, including the global block.
    EXPECT_EQ(Bytes(GlobalParams, GlobalParams + 200), Pattern(200, 1));

    // Whole, a file loads without a word, whatever its type text says.
    Bytes whole = fixtures::BankFile(2, 0, 20, fixtures::Datas(2, 20, 9));
    // The first 256 bytes, with whatever type text they hold, are overwritten. The 20 records
    // after them are whole.
    std::fill(whole.begin(), whole.begin() + 256, 'x');
    fixtures::WriteFile(File("whole.qdb"), whole);
    scripted.boxes.shown.clear();
    ShowPage(2);
    Answer("whole.qdb");
    Click("BtnLoadBank");
    // No box at all, not even an information box.
    EXPECT_TRUE(scripted.boxes.shown.empty());
    EXPECT_EQ(DataOf(DrumMaps, 0, 20), fixtures::Datas(2, 20, 9));
}

// Sets the test seam for one scope and puts the previous hook back.
class ScopedFileReadHook {
public:
    // SetFileReadHook returns the hook it replaces. That one is kept and put back by the
    // destructor.
    explicit ScopedFileReadHook(tolvar_model::FileReadHook hook)
        : previous(tolvar_model::SetFileReadHook(std::move(hook))) {}
    ~ScopedFileReadHook() { tolvar_model::SetFileReadHook(std::move(previous)); }
    // Not copyable: a copy would put the previous hook back a second time when it was destroyed.
    ScopedFileReadHook(const ScopedFileReadHook&) = delete;
    ScopedFileReadHook& operator=(const ScopedFileReadHook&) = delete;

private:
    tolvar_model::FileReadHook previous;
};

TEST_F(UnreadablePrograms, AFileRewrittenDuringALoadLoadsNothingAndTheLoadSaysSo) {
    // Two versions of each kind of file, of the same size.
    const auto sounds = [](unsigned seed, int count) {
        std::vector<Bytes> out;
        for (int i = 0; i < count; ++i)
            out.push_back(SoundData(seed + unsigned(i), "Version " + std::to_string(seed)));
        return out;
    };
    const auto syx = [&](unsigned seed) {
        Bytes out;
        for (const Bytes& d : sounds(seed, 3)) fixtures::Append(out, fixtures::Dump(0x10, d));
        return out;
    };
    const auto mid = [&](unsigned seed) {
        std::vector<Bytes> dumps;
        for (const Bytes& d : sounds(seed, 3)) dumps.push_back(fixtures::Dump(0x10, d));
        return fixtures::MidiFile(dumps);
    };
    const auto all = [&](unsigned seed) {
        return fixtures::AllFile(Pattern(200, seed), sounds(seed, 300),
                                 fixtures::Datas(1, 100, seed), fixtures::Datas(2, 20, seed));
    };
    // Single files take the first of the generated sounds. Multi and drum single files are plain
    // 384-byte patterns.
    const auto soundFile = [&](unsigned v) { return fixtures::SingleFile(0, sounds(v, 1)[0]); };
    const auto multiFile = [](unsigned v) { return fixtures::SingleFile(1, Pattern(384, v)); };
    const auto drumsFile = [](unsigned v) { return fixtures::SingleFile(2, Pattern(384, v)); };
    struct Command {
        int page;
        const char* button;  // or the program list's menu entry
        int filter;
        const char* file;
        std::function<Bytes(unsigned seed)> version;
    };
    const std::vector<Command> commands{
        {0, "BtnLoadSingle", 1, "s.qss", soundFile},
        {0, "BtnLoadSingle", 2, "s.mid", mid},
        {0, "BtnLoadSingle", 3, "s.syx", syx},
        {1, "BtnLoadSingle", 1, "m.qsm", multiFile},
        {2, "BtnLoadSingle", 1, "d.qsd", drumsFile},
        {0, "LoadaProgram1", 1, "s.qss", soundFile},
        {1, "LoadaProgram1", 1, "m.qsm", multiFile},
        {2, "LoadaProgram1", 1, "d.qsd", drumsFile},
        {0, "BtnLoadBank", 1, "s.qsb",
         [&](unsigned v) { return fixtures::BankFile(0, 0, 100, sounds(v, 100)); }},
        {0, "BtnLoadBank", 2, "s.mid", mid},
        {0, "BtnLoadBank", 3, "s.syx", syx},
        {1, "BtnLoadBank", 1, "m.qmb",
         [](unsigned v) { return fixtures::BankFile(1, 0, 100, fixtures::Datas(1, 100, v)); }},
        {2, "BtnLoadBank", 1, "d.qdb",
         [](unsigned v) { return fixtures::BankFile(2, 0, 20, fixtures::Datas(2, 20, v)); }},
        {0, "BtnLoadAll", 1, "a.mqa", all},
    };
    const auto before = State();
    // Every command runs twice: once with the rewritten file's modification time moved on by a
    // second, and once with it unchanged.
    for (const bool tickPassed : {true, false})
        for (const Command& c : commands) {
            const std::string what = std::string(c.button) + ", page " + std::to_string(c.page) +
                                     ", filter " + std::to_string(c.filter) +
                                     (tickPassed ? ", the clock ticked" : ", within one tick");
            // The second version is built before the first is written, so the hook can write it in
            // place.
            const Bytes second = c.version(2);
            fixtures::WriteFile(File(c.file), c.version(1));
            // Equal sizes mean the rewrite changes neither the file's length nor, in the
            // within-one-tick run, its modification time. Only the contents differ.
            ASSERT_EQ(c.version(1).size(), second.size()) << what;
            // Between the two reads of the file, another program writes the second version over the
            // first in place. Its time moves on, as the clock's next tick would, or stays as it
            // was, as it does within one tick.
            int rewrites = 0;
            // A failing ASSERT inside this lambda returns only from the lambda. The load then goes
            // on, and the checks after the click report it.
            ScopedFileReadHook hook([&](const std::string& name) {
                ++rewrites;
                // O_WRONLY without O_TRUNC: the second version overwrites the first from byte 0,
                // leaving the same inode and size.
                const int fd = open(name.c_str(), O_WRONLY);
                ASSERT_GE(fd, 0);
                struct stat st {};
                // The times before the write are read first, so they can be restored or moved on
                // after it.
                ASSERT_EQ(fstat(fd, &st), 0);
                ASSERT_EQ(write(fd, second.data(), second.size()), ssize_t(second.size()));
                // The access time is kept, and the modification time is the old one, or one second
                // later when the clock has ticked.
                struct timespec times[2] = {st.st_atim, st.st_mtim};
                if (tickPassed) times[1].tv_sec += 1;
                ASSERT_EQ(futimens(fd, times), 0);
                close(fd);
            });
            ShowPage(c.page);
            scripted.boxes.shown.clear();
            Answer(c.file, c.filter);
            if (std::string(c.button) == "LoadaProgram1") {
                Select({0});
                Choose(c.button);
            } else {
                Click(c.button);
            }
            // Exactly one call: the hook fires once per load, between its two reads of the file.
            EXPECT_EQ(rewrites, 1) << what;
            ASSERT_EQ(scripted.boxes.shown.size(), 1u) << what;
            EXPECT_EQ(scripted.boxes.shown[0].title, "Error") << what;
            EXPECT_EQ(
                scripted.boxes.shown[0].text,
                QStringLiteral("The file \"%1\" changed while it was read; nothing was loaded.")
                    .arg(c.file))
                << what;
            // Nothing loaded: memory, globals and edit buffers are all as before any command.
            EXPECT_TRUE(State() == before) << what;
        }
    // No command reached the selection dialog for the changed MIDI or SysEx file.
    EXPECT_TRUE(scripted.modals.shown.empty());
}

// ---- Sound import through "Load Bank..."

class SoundImport : public ProgramFiles {
protected:
    void WriteMidi(int count) {
        // A 0xC0 program change comes first. Between the sound dumps come 0x12 dumps of 384 bytes.
        // Only the sound dumps are listed: WriteMidi(5) gives five rows in the dialog.
        std::vector<Bytes> messages{{0xC0, 5}};
        for (int i = 0; i < count; ++i) {
            messages.push_back(fixtures::Dump(0x10,
                                              SoundData(unsigned(i), "Found " + std::to_string(i)),
                                              0, static_cast<unsigned char>(i % 100)));
            messages.push_back(fixtures::Dump(0x12, Pattern(384, unsigned(i))));
        }
        fixtures::WriteFile(File("s.mid"), fixtures::MidiFile(messages));
    }
};

TEST_F(SoundImport, AFileTooLargeToHoldSoundsIsRefusedUnread) {
    // 4 GiB without taking the disk space: reading it whole would take as much memory.
    {
        const int fd = open(File("huge.mid").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // ftruncate makes the file 4 GiB long (4 << 30 bytes) without writing data to it.
        ASSERT_EQ(ftruncate(fd, off_t(4) << 30), 0);
        close(fd);
    }
    const auto before = DataOf(Sounds, 0, 400);
    const Bytes edit = form->EditSound.Data();
    // Both buttons, each with the MIDI filter 2 and the SysEx filter 3, must refuse the file with
    // the same message.
    for (const char* button : {"BtnLoadSingle", "BtnLoadBank"}) {
        for (int filter : {2, 3}) {
            scripted.boxes.shown.clear();
            Answer("huge.mid", filter);
            Click(button);
            ASSERT_EQ(scripted.boxes.shown.size(), 1u) << button << filter;
            EXPECT_EQ(scripted.boxes.shown[0].title, "Error");
            EXPECT_EQ(scripted.boxes.shown[0].text,
                      "The file \"huge.mid\" is larger than 64 MB, too large to be a MIDI or "
                      "SysEx file of sounds.\nNothing was loaded.");
        }
    }
    // The refusal comes before any dialog and before any data changes.
    EXPECT_TRUE(scripted.modals.shown.empty());
    EXPECT_EQ(DataOf(Sounds, 0, 400), before);
    EXPECT_EQ(form->EditSound.Data(), edit);
}

TEST_F(SoundImport, ListsTheFileSoundsAndPlacesTheChosenRange) {
    WriteMidi(5);
    const auto before = DataOf(Sounds, 0, 400);
    OnSelectPatches([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Select Patches");
        EXPECT_EQ(Captions(d, "lvFilePatches"),
                  QStringList({"A001", "A002", "A003", "A004", "A005"}));
        auto* files = d.findChild<QTreeWidget*>("lvFilePatches");
        EXPECT_EQ(files->topLevelItem(2)->text(1), "Found 2         ");
        EXPECT_EQ(files->topLevelItem(2)->text(2), "Pad ");
        // The destination combos list A001 to t100 in order. By default the whole range of 400
        // locations is offered.
        EXPECT_EQ(d.findChild<QComboBox*>("cbFirstPatchDest")->currentText(), "A001");
        EXPECT_EQ(d.findChild<QComboBox*>("cbLastPatchDest")->currentText(), "t100");
        // Index 109 is bank B's tenth location (100 to 199 is B), and 110 is the eleventh.
        Pick(d, "cbFirstPatchDest", 109);  // B010
        Pick(d, "cbLastPatchDest", 110);   // B011
        // The chosen range has two locations, so Add All places only the first two of the five
        // sounds.
        d.findChild<QPushButton*>("BtnAddAll")->click();
        EXPECT_EQ(Captions(d, "lvPatch2Load"), QStringList({"B010", "B011"}));
    });
    Answer("s.mid", 2);
    Click("BtnLoadBank");
    ASSERT_EQ(scripted.modals.shown.size(), 1u);
    for (int i = 0; i < 400; ++i) {
        // Only Sounds[109] and Sounds[110] change, to the file's first two sounds.
        const Bytes expected = i == 109   ? SoundData(0, "Found 0")
                               : i == 110 ? SoundData(1, "Found 1")
                                          : before[size_t(i)];
        EXPECT_EQ(Sounds[i].Data(), expected) << i;
    }
}

TEST_F(SoundImport, NothingIsWrittenPastTheEndOfTheImage) {
    WriteMidi(5);
    OnSelectPatches([&](QDialog& d) {
        // Index 397 is 300 + 97, t098. Only t098 to t100 remain before the image ends at 399.
        Pick(d, "cbFirstPatchDest", 397);  // t098
        d.findChild<QPushButton*>("BtnAddAll")->click();
        EXPECT_EQ(Captions(d, "lvPatch2Load"), QStringList({"t098", "t099", "t100"}));
        // Another location range: rows keep their own slots, new ones take free slots only.
        Pick(d, "cbFirstPatchDest", 396);  // t097
        d.findChild<QPushButton*>("BtnAddAll")->click();
        // The three rows placed earlier keep t098 to t100. The one new row takes the only free
        // location, t097.
        EXPECT_EQ(Captions(d, "lvPatch2Load"), QStringList({"t098", "t099", "t100", "t097"}));
        d.findChild<QPushButton*>("BtnAddAll")->click();
        // With every location from t097 to t100 taken, a third Add All adds no row.
        EXPECT_EQ(Captions(d, "lvPatch2Load").size(), 4);
    });
    const auto before = DataOf(Sounds, 0, 400);
    Answer("s.mid", 2);
    Click("BtnLoadBank");
    EXPECT_EQ(Sounds[397].Data(), SoundData(0, "Found 0"));
    EXPECT_EQ(Sounds[398].Data(), SoundData(1, "Found 1"));
    EXPECT_EQ(Sounds[399].Data(), SoundData(2, "Found 2"));
    // Per the checks, the row added at t097 is the file's first sound again.
    EXPECT_EQ(Sounds[396].Data(), SoundData(0, "Found 0"));
    for (int i = 0; i < 396; ++i) EXPECT_EQ(Sounds[i].Data(), before[size_t(i)]) << i;
}

TEST_F(SoundImport, CancelWritesNothingAndSysExFilesAreScannedToo) {
    Bytes syx;
    for (int i = 0; i < 3; ++i)
        fixtures::Append(syx, fixtures::Dump(0x10, SoundData(unsigned(i), "Syx")));
    fixtures::WriteFile(File("s.syx"), syx);
    const auto before = DataOf(Sounds, 0, 400);
    OnSelectPatches(
        [&](QDialog& d) {
            EXPECT_EQ(Captions(d, "lvFilePatches").size(), 3);
            d.findChild<QPushButton*>("BtnAddAll")->click();
        },
        false);
    Answer("s.syx", 3);
    Click("BtnLoadBank");
    // The SysEx file did open the selection dialog. With the Cancel, all 400 sounds stay as they
    // were.
    ASSERT_EQ(scripted.modals.shown.size(), 1u);
    EXPECT_EQ(DataOf(Sounds, 0, 400), before);
}

TEST_F(SoundImport, RowsPastTheLastLocationShowTheirPosition) {
    // 402 sounds are two more than the 400 locations A001 to t100.
    WriteMidi(402);
    OnSelectPatches([&](QDialog& d) {
        const QStringList captions = Captions(d, "lvFilePatches");
        ASSERT_EQ(captions.size(), 402);
        EXPECT_EQ(captions[399], "t100");
        // Rows past the last location show their position in the file, counted from 1.
        EXPECT_EQ(captions[400], "401");
        EXPECT_EQ(captions[401], "402");
    });
    Answer("s.mid", 2);
    Click("BtnLoadBank");
}

TEST_F(SoundImport, FileListSortsByColumn) {
    WriteMidi(3);
    OnSelectPatches([&](QDialog& d) {
        auto* files = d.findChild<QTreeWidget*>("lvFilePatches");
        // The names run "Found 0" to "Found 2", so ascending by name keeps the file order.
        ClickHeader(files->header(), 1);
        EXPECT_EQ(Captions(d, "lvFilePatches"), QStringList({"A001", "A002", "A003"}));
        EXPECT_TRUE(files->header()->isSortIndicatorShown());
        EXPECT_EQ(files->header()->sortIndicatorSection(), 1);
        EXPECT_EQ(files->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        ClickHeader(files->header(), 1);
        EXPECT_EQ(Captions(d, "lvFilePatches"), QStringList({"A003", "A002", "A001"}));
        EXPECT_EQ(files->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        // In descending view, rows 0 and 2 are A003 and A001, that is sounds 2 and 0.
        files->topLevelItem(0)->setSelected(true);
        files->topLevelItem(2)->setSelected(true);
        d.findChild<QPushButton*>("BitBtnAddSelected")->click();
        // The selection takes A001 and A002 in view order, so sound 2 goes to A001.
        EXPECT_EQ(Captions(d, "lvPatch2Load"), QStringList({"A001", "A002"}));
        EXPECT_EQ(d.findChild<QTreeWidget*>("lvPatch2Load")->topLevelItem(0)->text(1),
                  "Found 2         ");
    });
    Answer("s.mid", 2);
    Click("BtnLoadBank");
    // The loaded order follows the sorted view: sound 2 lands at Sounds[0] and sound 0 at
    // Sounds[1].
    EXPECT_EQ(Sounds[0].Data(), SoundData(2, "Found 2"));
    EXPECT_EQ(Sounds[1].Data(), SoundData(0, "Found 0"));
}

// "Remove Selected" and "Remove All" take rows off "Patches to Load", whose freed locations the
// next rows added take; OK then loads what is left. Everything by mouse.
TEST_F(SoundImport, RemovedRowsAreNotLoadedAndFreeTheirLocations) {
    WriteMidi(6);
    // Real mouse clicks through QTest, so selection follows the view's own click, Shift and Ctrl
    // handling.
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); };
    const auto clickRow = [](QTreeWidget* list, int row, Qt::KeyboardModifiers keys) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys,
                          list->visualItemRect(list->topLevelItem(row)).center());
    };
    struct Case {
        const char* remove;
        std::vector<int> loaded;  // sound of the file at each of A001 to A006, -1 none
    };
    // Traced for Remove Selected: A001 to A005 get sounds 0 to 4; A002 and A004 are removed;
    // sounds 3 and 5 fill them, giving {0, 3, 2, 5, 4, -1}. For Remove All, every row goes, and
    // only sound 5 is added, at A001.
    for (const Case& c : {Case{"BtnRemoveSelected", {0, 3, 2, 5, 4, -1}},
                          Case{"BtnRemoveAll", {5, -1, -1, -1, -1, -1}}}) {
        SCOPED_TRACE(c.remove);
        const auto before = DataOf(Sounds, 0, 400);
        scripted.modals.handlers.push_back([&](QDialog& d) {
            auto* files = d.findChild<QTreeWidget*>("lvFilePatches");
            auto* load = d.findChild<QTreeWidget*>("lvPatch2Load");
            // Sounds 0 to 4 at A001 to A005; rows A002 and A004 removed, or all rows.
            clickRow(files, 0, Qt::NoModifier);
            // Shift-click extends the selection from row 0 to row 4: five sounds.
            clickRow(files, 4, Qt::ShiftModifier);
            click(d.findChild<QPushButton*>("BitBtnAddSelected"));
            ASSERT_EQ(Captions(d, "lvPatch2Load"),
                      QStringList({"A001", "A002", "A003", "A004", "A005"}));
            clickRow(load, 1, Qt::NoModifier);
            clickRow(load, 3, Qt::ControlModifier);
            click(d.findChild<QPushButton*>(c.remove));
            if (c.loaded[1] < 0) {
                EXPECT_TRUE(Captions(d, "lvPatch2Load").isEmpty());
            } else {
                EXPECT_EQ(Captions(d, "lvPatch2Load"), QStringList({"A001", "A003", "A005"}));
            }
            // The next sounds go to the freed locations first.
            clickRow(files, 3, Qt::NoModifier);
            clickRow(files, 5, Qt::ControlModifier);
            // After Remove All, a second Ctrl-click on row 3 deselects it, leaving only row 5 to
            // be added.
            if (c.loaded[1] < 0) clickRow(files, 3, Qt::ControlModifier);
            click(d.findChild<QPushButton*>("BitBtnAddSelected"));
            click(d.findChild<QPushButton*>("BitBtnOK"));
        });
        Answer("s.mid", 2);
        Click("BtnLoadBank");
        // The handler was used, so the selection dialog opened exactly once.
        ASSERT_TRUE(scripted.modals.handlers.empty());
        for (int i = 0; i < 400; ++i) {
            // Locations past A006 and every location the case leaves at -1 keep their previous
            // data.
            const int sound = i < 6 ? c.loaded[size_t(i)] : -1;
            const Bytes expected =
                sound < 0 ? before[size_t(i)]
                          : SoundData(unsigned(sound), "Found " + std::to_string(sound));
            EXPECT_EQ(Sounds[i].Data(), expected) << i;
        }
    }
}

// "Category" shows whole in both lists, with their vertical scroll bars shown and beside the
// file list's sort arrow: the part of the section in view is as wide as the caption and the
// style's margins, and the arrow's room.
TEST_F(SoundImport, CategoryCaptionsShowWhole) {
    // 60 sounds fill both lists past their height once Add All has placed them all, so both show
    // vertical scroll bars.
    WriteMidi(60);
    const auto check = [](QTreeWidget* list, bool arrow) {
        SCOPED_TRACE(list->objectName().toStdString());
        QHeaderView* header = list->header();
        ASSERT_TRUE(list->verticalScrollBar()->isVisible());
        ASSERT_EQ(list->headerItem()->text(2), "Category");
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        int need = QFontMetrics(header->font()).horizontalAdvance("Category") + 2 * margin;
        // With the sort arrow shown, the caption also needs half the header's height and two more
        // margins for the arrow.
        if (arrow) need += header->height() / 2 + 2 * margin;
        const int left = header->sectionViewportPosition(2);
        // The visible width is the section's width, cut off at the viewport's right edge. A
        // section partly under the scroll bar counts only up to it.
        const int inView = std::min(header->sectionSize(2), header->viewport()->width() - left);
        EXPECT_GE(inView, need);
        EXPECT_GE(list->columnWidth(1), 150);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    };
    OnSelectPatches([&](QDialog& d) {
        auto* files = d.findChild<QTreeWidget*>("lvFilePatches");
        auto* load = d.findChild<QTreeWidget*>("lvPatch2Load");
        QTest::mouseClick(d.findChild<QPushButton*>("BtnAddAll"), Qt::LeftButton);
        // Scroll bars appear after the lists lay out again, so the test waits for both rather than
        // checking at once.
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return files->verticalScrollBar()->isVisible() &&
                   load->verticalScrollBar()->isVisible();
        }));
        check(files, false);
        check(load, false);
        // Sorting by the Category column puts the arrow in that section, the case the second
        // file-list check measures.
        ClickHeader(files->header(), 2);
        QCoreApplication::processEvents();
        ASSERT_EQ(files->header()->sortIndicatorSection(), 2);
        check(files, true);
    });
    Answer("s.mid", 2);
    Click("BtnLoadBank");
}

}  // namespace
