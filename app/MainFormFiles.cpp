// Program, bank and whole-memory files, and sounds taken out of MIDI and SysEx files.
// Which format an open dialog reads is decided by the filter chosen in it, not by the file
// name's extension. Saves never replace a file with a half-written one.

#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

#include "app/MainForm.h"
#include "app/ProgramList.h"
#include "app/SelectPatches.h"
#include "model/GlobalData.h"
#include "model/ProgramFiles.h"
#include "model/ravadEGlobal.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"
#include "ui_MainForm.h"

using namespace tolvar_model;

namespace {

// Filters of the sound dialogs that read whole files: single sound or bank file first.
constexpr int FilterProgramFile = 1;

// Deleter for the File handle below: the stream from OpenBytes is closed whenever its File goes
// out of scope, on every early return included, and a null handle is never passed to fclose.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

using Bytes = std::vector<unsigned char>;

// How a load's read of its file went, for the load.
enum class LoadRead {
    Read,        // bytes hold the file (or its first limit bytes)
    Unreadable,  // no bytes: the load finds no program
    // Callers return at once on Refused and show nothing more, since ReadForLoad has already shown
    // the reason.
    Refused,     // nothing may be loaded; the user was told why
};

// The file read into memory and checked against a second read (ReadUnchangedFile), so that a
// file rewritten while it is read cannot give a load parts of two versions.
LoadRead ReadForLoad(TForm1* form, const QString& fileName, long long limit, bool whole,
                     Bytes& bytes) {
    // Only the name part of the path goes into the messages below; SaveOrReport, by contrast,
    // names the full path.
    const QString name = QFileInfo(fileName).fileName();
    // TooLarge breaks out of the switch to the size message below, as does any value the switch
    // does not return for; Changed shows its own message and refuses.
    switch (ReadUnchangedFile(QFile::encodeName(fileName).toStdString(), limit, whole, bytes)) {
        case FileRead::Read:
            return LoadRead::Read;
        case FileRead::Unreadable:
            return LoadRead::Unreadable;
        case FileRead::Changed:
            tolvar_ui::ShowError(
                form, QStringLiteral("The file \"%1\" changed while it was read; nothing was "
                                     "loaded.")
                          .arg(name));
            return LoadRead::Refused;
        case FileRead::TooLarge:
            break;
    }
    // The limit is shown in whole megabytes, rounded down: a limit of 8388608 bytes shows as 8.
    tolvar_ui::ShowError(form, QStringLiteral("The file \"%1\" is larger than %2 MB, too large "
                                              "to be a MIDI or SysEx file of sounds.\nNothing "
                                              "was loaded.")
                                   .arg(name)
                                   .arg(SoundFileMaxSize >> 20));
    return LoadRead::Refused;
}

// A MIDI or SysEx file of sounds, read whole.
LoadRead ReadSoundsForLoad(TForm1* form, const QString& fileName,
                           std::vector<RavadESound>& sounds) {
    Bytes bytes;
    const LoadRead read = ReadForLoad(form, fileName, SoundFileMaxSize, true, bytes);
    // The list is emptied on every outcome, so on Unreadable or Refused the caller finds no sounds
    // rather than stale ones.
    sounds.clear();
    if (read == LoadRead::Read) ReadSoundDumps(bytes, sounds);
    return read;
}

// A load that read no program, or fewer than the file declares, says so; a full one is silent.
void ReportProgramsRead(TForm1* form, const QString& fileName, ProgramsRead programs) {
    // With read 0 and expected 1 (a single load that found nothing) the first message is shown;
    // with 37 of 100 the second; with 100 of 100 nothing.
    const QString name = QFileInfo(fileName).fileName();
    QString text;
    if (programs.read <= 0)
        text = QStringLiteral("No program could be read from %1.").arg(name);
    else if (programs.read < programs.expected)
        text = QStringLiteral(
                   "Only %1 of %2 programs could be read from %3. The others were left "
                   "as they were.")
                   .arg(programs.read)
                   .arg(programs.expected)
                   .arg(name);
    else
        return;
    tolvar_ui::ShowMessageBox(form, tolvar_ui::MsgIcon::Information, QStringLiteral("Information"),
                              text);
}

// Loads one program into target; returns true only when the file was read, so callers refresh
// their controls only then. Multi and drum loads, and sound loads with the first filter, parse the
// single program format; the other sound filters take the first sound found among the file's dumps
// and ignore the rest.
template <class Program>
bool LoadSingle(TForm1* form, tolvar_ui::FileDialog& dialog, Program& target) {
    if (!dialog.Execute(form)) return false;
    const QString fileName = dialog.FileName();
    // One program expected, none read until a parse succeeds; the report below uses these counts.
    ProgramsRead programs{0, 1};
    LoadRead read;
    if (target.Type() != RavadEElement::TypeSound || dialog.FilterIndex() == FilterProgramFile) {
        Bytes bytes;
        // Reads at most one single file's worth of bytes (whole is false), so a longer file is not
        // read past that size.
        read = ReadForLoad(form, fileName, SingleFileSize(target.Type()), false, bytes);
        // The parse runs on the checked bytes through an in-memory stream, not on the file on
        // disk, which may differ from the read that was checked.
        File file(read == LoadRead::Read ? OpenBytes(bytes) : nullptr);
        if (file) programs.read = ReadSingleProgramFile(file.get(), target);
    } else {
        std::vector<RavadESound> found;
        read = ReadSoundsForLoad(form, fileName, found);
        if (!found.empty()) target.SetData(found.front().Data());
        // 1 when a sound was taken, else 0, which gives the no-program report.
        programs.read = !found.empty();
    }
    // Refused has already been reported, so it returns without the read report.
    if (read == LoadRead::Refused) return false;
    ReportProgramsRead(form, fileName, programs);
    return read == LoadRead::Read;
}

// Reads the bank file the dialog chooses into the count programs from programs on; false when
// the dialog was cancelled.
template <class Program>
bool LoadBank(TForm1* form, tolvar_ui::FileDialog& dialog, Program* programs, int count) {
    // Returns true for every outcome but a cancelled dialog, including a refused or unreadable
    // file, so the caller refreshes its page whenever a file was chosen. count must be at least 1,
    // since programs[0] gives the type.
    if (!dialog.Execute(form)) return false;
    const QString fileName = dialog.FileName();
    Bytes bytes;
    // The size limit is that of a bank of count programs of this type, for example 100 multis or
    // 20 drum maps.
    const LoadRead read =
        ReadForLoad(form, fileName, BankFileSize(programs[0].Type(), count), false, bytes);
    if (read == LoadRead::Refused) return true;
    File file(read == LoadRead::Read ? OpenBytes(bytes) : nullptr);
    ReportProgramsRead(form, fileName,
                       file ? ReadBankFile(file.get(), programs, count) : ProgramsRead{});
    return true;
}

}  // namespace

void TForm1::SaveOrReport(const QString& fileName, const std::function<bool(FILE*)>& write) {
    // error stays None unless SaveFileSafely sets it, so any failure it does not classify gets the
    // general message at the end.
    SaveError error = SaveError::None;
    if (SaveFileSafely(QFile::encodeName(fileName).toStdString(), write, &error)) return;
    if (error == SaveError::WriteProtected) {
        tolvar_ui::ShowError(this, QStringLiteral("Could not write the file \"%1\".\nThe file is "
                                                  "write-protected; it is unchanged.")
                                       .arg(fileName));
        return;
    }
    if (error == SaveError::FolderWriteProtected) {
        tolvar_ui::ShowError(this, QStringLiteral("Could not write the file \"%1\".\nThe folder "
                                                  "is write-protected.")
                                       .arg(fileName));
        return;
    }
    tolvar_ui::ShowError(this, QStringLiteral("Could not write the file \"%1\".\nThe old file, if "
                                              "there was one, is unchanged.")
                                   .arg(fileName));
}

// ---- Single programs

bool TForm1::LoadSoundFile(RavadESound& Target) {
    // Each type uses its own dialog, so the three loads keep separate folders and filters.
    return LoadSingle(this, odLoad1Sound, Target);
}

bool TForm1::LoadMultiFile(RavadEMulti& Target) {
    return LoadSingle(this, odLoad1Multi, Target);
}

bool TForm1::LoadDrumsFile(RavadEDrums& Target) {
    return LoadSingle(this, odLoad1Drums, Target);
}

void TForm1::SaveProgramFile(tolvar_ui::FileDialog& dialog, const RavadEElement& program) {
    // The dialog opens with a file name suggested from the program's name; a cancelled dialog
    // writes nothing.
    dialog.SetFileName(QString::fromLatin1(SuggestedFileName(program.GetName()).c_str()));
    if (!dialog.Execute(this)) return;
    // The lambda holds program by reference, which is sound because SaveOrReport runs it before
    // returning.
    SaveOrReport(dialog.FileName(),
                 [&](FILE* file) { return WriteSingleProgramFile(file, program); });
}

void TForm1::SaveSoundFile(const RavadESound& Program) {
    SaveProgramFile(sdSave1Sound, Program);
}

void TForm1::SaveMultiFile(const RavadEMulti& Program) {
    SaveProgramFile(sdSave1Multi, Program);
}

void TForm1::SaveDrumsFile(const RavadEDrums& Program) {
    SaveProgramFile(sdSave1Drums, Program);
}

// Loads into the edit buffer of the shown page and refreshes that page's controls only when the
// load read the file; pages other than the three program pages do nothing.
void TForm1::BtnLoadSingleClick(QObject*) {
    switch (ui->ProgramPage->currentIndex()) {
        case PageSounds:
            if (LoadSoundFile(EditSound)) SoundToControls();
            break;
        case PageMultis:
            if (LoadMultiFile(EditMulti)) MultiToControls();
            break;
        case PageDrums:
            if (LoadDrumsFile(EditDrums)) DrumsToControls();
            break;
        default:
            break;
    }
}

void TForm1::BtnSaveSingleClick(QObject*) {
    switch (ui->ProgramPage->currentIndex()) {
        case PageSounds:
            // The page's controls are written back first, so the file holds what the page shows,
            // unapplied edits included.
            ControlsToSound();
            SaveSoundFile(EditSound);
            break;
        case PageMultis:
            ControlsToMulti();
            SaveMultiFile(EditMulti);
            break;
        case PageDrums:
            ControlsToDrums();
            SaveDrumsFile(EditDrums);
            break;
        default:
            break;
    }
}

// Loads straight into the memory program behind the first selected row, not into an edit buffer;
// the casts rely on the shown page's rows holding programs of that page's type.
void TForm1::LoadaProgram1Click(QObject*) {
    const auto rows = SelectedRowsInDisplayOrder();
    if (rows.empty()) return;
    RavadEElement* program = RowProgram(rows.front());
    if (!program) return;
    bool loaded = false;
    switch (ui->ProgramPage->currentIndex()) {
        case PageSounds:
            loaded = LoadSoundFile(*static_cast<RavadESound*>(program));
            break;
        case PageMultis:
            loaded = LoadMultiFile(*static_cast<RavadEMulti*>(program));
            break;
        case PageDrums:
            loaded = LoadDrumsFile(*static_cast<RavadEDrums*>(program));
            break;
        default:
            break;
    }
    if (!loaded) return;
    // The refill replaces the rows, so the old row pointers are not used again; the program
    // pointer is what finds the new row.
    FillProgramList();
    // The refilled list stands in slot order: select the loaded program's own row.
    for (int i = 0; i < ui->lvPrograms->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ui->lvPrograms->topLevelItem(i);
        if (RowProgram(row) == program) {
            ui->lvPrograms->setCurrentItem(row);
            row->setSelected(true);
            break;
        }
    }
}

// Unlike BtnSaveSingleClick, this saves the memory program of the first selected row as stored,
// without reading any page controls.
void TForm1::SaveaProgram1Click(QObject*) {
    const auto rows = SelectedRowsInDisplayOrder();
    if (rows.empty()) return;
    const RavadEElement* program = RowProgram(rows.front());
    if (!program) return;
    switch (ui->ProgramPage->currentIndex()) {
        case PageSounds:
            SaveSoundFile(*static_cast<const RavadESound*>(program));
            break;
        case PageMultis:
            SaveMultiFile(*static_cast<const RavadEMulti*>(program));
            break;
        case PageDrums:
            SaveDrumsFile(*static_cast<const RavadEDrums*>(program));
            break;
        default:
            break;
    }
}

// ---- Banks

void TForm1::BtnSaveBankClick(QObject*) {
    switch (ui->ProgramPage->currentIndex()) {
        case PageSounds: {
            if (!sdSaveSoundBank.Execute(this)) return;
            // The tab picks the bank: tab 2 (bank C) writes Sounds[200] to Sounds[299] with bank
            // number 2.
            const int bank = SoundBankTab;
            SaveOrReport(sdSaveSoundBank.FileName(), [&](FILE* file) {
                return WriteBankFile(file, bank, Sounds + bank * 100, 100);
            });
            break;
        }
        case PageMultis:
            // Bank M, whichever tab is shown: bank t is kept in no file.
            if (!sdSaveMultiBank.Execute(this)) return;
            SaveOrReport(sdSaveMultiBank.FileName(),
                         [&](FILE* file) { return WriteBankFile(file, 0, Multis, 100); });
            break;
        case PageDrums:
            if (!sdSaveDrumsBank.Execute(this)) return;
            SaveOrReport(sdSaveDrumsBank.FileName(),
                         [&](FILE* file) { return WriteBankFile(file, 0, DrumMaps, 20); });
            break;
        default:
            break;
    }
}

void TForm1::LoadSoundBankFile(const QString& fileName, int filterIndex) {
    // The bank of the shown tab receives the load: tab 1 loads into Sounds[100] to Sounds[199].
    const int first = SoundBankTab * 100;
    if (filterIndex == FilterProgramFile) {
        Bytes bytes;
        const LoadRead read =
            ReadForLoad(this, fileName, BankFileSize(RavadEElement::TypeSound, 100), false, bytes);
        // A refused file returns before the refresh below; an unreadable one is reported and also
        // returns.
        if (read == LoadRead::Refused) return;
        File file(read == LoadRead::Read ? OpenBytes(bytes) : nullptr);
        if (!file) {
            ReportProgramsRead(this, fileName, {});
            return;
        }
        // When first lies outside the sound memory, nothing is read or reported, but the controls
        // are still refreshed.
        if (first >= 0 && first < SoundCount)
            ReportProgramsRead(this, fileName, ReadBankFile(file.get(), Sounds + first, 100));
    } else {
        std::vector<RavadESound> found;
        const LoadRead read = ReadSoundsForLoad(this, fileName, found);
        if (read == LoadRead::Refused) return;
        if (found.empty()) {
            ReportProgramsRead(this, fileName, {});
        } else {
            // The selection dialog gets the sounds found and is deleted on return, after its modal
            // run.
            auto dialog = std::make_unique<TFormSelectPatches>(this, found);
            tolvar_ui::ExecModal(*dialog);
        }
    }
    SoundToControls();
}

// The frame name lists and the program list are refilled even when a dialog was cancelled. After a
// sound bank both the multi strips' and the drum lines' lists are refilled; after drum maps, only
// the strips'.
void TForm1::BtnLoadBankClick(QObject*) {
    switch (ui->ProgramPage->currentIndex()) {
        case PageSounds:
            if (odLoadSoundBank.Execute(this))
                LoadSoundBankFile(odLoadSoundBank.FileName(), odLoadSoundBank.FilterIndex());
            FillFrameProgramNames(true, true);
            FillProgramList();
            break;
        case PageMultis:
            // Always the 100 programs of bank M, whichever tab is shown, as the save writes them.
            if (LoadBank(this, odLoadMultiBank, Multis, 100)) MultiToControls();
            FillProgramList();
            break;
        case PageDrums:
            if (LoadBank(this, odLoadDrumsBank, DrumMaps, 20)) DrumsToControls();
            FillFrameProgramNames(true, false);
            FillProgramList();
            break;
        default:
            break;
    }
}

// ---- Whole memory

void TForm1::BtnSaveAllClick(QObject*) {
    if (!sdSaveAll.Execute(this)) return;
    // The global controls are written back first; sounds, multis and drum maps are written from
    // memory, not from the edit buffers.
    ControlsToGlobals();
    SaveOrReport(sdSaveAll.FileName(), [&](FILE* file) {
        return WriteAllFile(file, GlobalParams, Sounds, Multis, DrumMaps);
    });
}

void TForm1::BtnLoadAllClick(QObject*) {
    if (!odLoadAll.Execute(this)) return;
    Bytes bytes;
    // Reads at most one whole-memory file's size before parsing.
    const LoadRead read = ReadForLoad(this, odLoadAll.FileName(), AllFileSize, false, bytes);
    if (read == LoadRead::Refused) return;
    File file(read == LoadRead::Read ? OpenBytes(bytes) : nullptr);
    if (!file) {
        ReportProgramsRead(this, odLoadAll.FileName(), {});
        return;
    }
    // Fills the global block and all three program arrays from the one stream.
    const ProgramsRead programs = ReadAllFile(file.get(), GlobalParams, Sounds, Multis, DrumMaps);
    // The stream is closed before the refreshes below.
    file.reset();
    FillProgramList();
    FillFrameProgramNames(true, true);
    GlobalsToControls();
    SoundToControls();
    MultiToControls();
    DrumsToControls();
    // The report comes last, after the window already shows what was loaded.
    ReportProgramsRead(this, odLoadAll.FileName(), programs);
}
