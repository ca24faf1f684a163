#pragma once
// The main window: edit buffers, program list with bank tabs, editor pages and the
// transfer and file buttons.
//
// The form (MainForm.ui) is private: member code reaches a control through `ui->Name`, tests
// find it by its object name. Handlers take the sending object first. Programmatic changes of
// ProgramPage, PatchBankTab or the effect page controls are made with their signals blocked, so
// only the user's choice runs a handler.

#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "midi/ReceiveView.h"
#include "model/RavadEElement.h"
#include "ui/FileDialog.h"
#include "ui/ProgramPages.h"

class QCloseEvent;
class QSize;
class QPoint;
class QTimer;
class QTreeWidgetItem;

class TFrameDrumLine;
class TFrameMultiChnStrip;
class TFrameFastMod;
class TFrameStdMod;
class QPainter;
class QRect;
namespace tolvar_midi {
class Transfers;
}
namespace tolvar_editor {
class SoundPage;
class MultiPage;
class DrumsPage;
class GlobalsGroup;
}  // namespace tolvar_editor

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget, public tolvar_midi::ReceiveView {
    Q_OBJECT

private:
    // Built first: ProgramsMoved and SendingAll below are its state.
    std::unique_ptr<tolvar_midi::Transfers> transfers;

public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // ---- State the transfers and other units use (all last for the run only)
    RavadESound EditSound;
    RavadEMulti EditMulti;
    RavadEDrums EditDrums;
    // Programs moved in the list: the PC order differs from the instrument's until Set All.
    bool& ProgramsMoved;
    bool& SendingAll;  // a Set All is under way
    // Frames only pointed at, filled by the pages that build them; widgets of the window.
    std::vector<TFrameDrumLine*> DrumLines;
    std::vector<TFrameMultiChnStrip*> MultiStrips;
    std::vector<TFrameFastMod*> FastModSlots;
    std::vector<TFrameStdMod*> StdModSlots;

    // ---- Activation refresh: run after the first show and after each of our modal dialogs.
    void FormActivate();
    // The multi and drum map pages, and the drum map's effect type pages, build their controls
    // the first time they show; callers that need the controls before that build them all here
    // (once; later calls do nothing).
    void BuildPages();

    // ---- Program list, bank tabs and row order
    void FillProgramList();
    void lvProgramsSelectItem(QObject* Sender);
    void lvProgramsColumnClick(QObject* Sender, int Column);
    // < 0, 0 or > 0 by the current sort column and direction.
    int lvProgramsCompare(const QTreeWidgetItem* Item1, const QTreeWidgetItem* Item2) const;
    void lvProgramsDragOver(QObject* Sender, QObject* Source, const QPoint& Pos, bool& Accept);
    // X, Y: drop point in the list's viewport.
    void lvProgramsDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void ProgramPageChange(QObject* Sender);
    void PatchBankTabChange(QObject* Sender);
    // Selected rows from the top down, as the list shows them.
    std::vector<QTreeWidgetItem*> SelectedRowsInDisplayOrder() const;
    // The program object a row stands for (never a copy), or nullptr.
    static RavadEElement* RowProgram(const QTreeWidgetItem* Row);
    // The sort the last column click chose: column (0 slot label, 1 name, 2 category) and
    // direction.
    int SortedColumn() const { return SortColumn; }
    bool SortedAscending() const { return SortAscending; }
    // The bank tab a page (PageSounds, PageMultis, PageDrums) shows when it is opened.
    int PageBankTab(int page) const;

    void BtnAboutClick(QObject* Sender);

    // ---- What the receive shows: the window registers itself with the receive path
    RavadEElement& ReceivedEditBuffer(int type) override;
    void ShowReceivedEditBuffer(int type) override;
    // The row that shows program, if the list shows it, takes its new name (and category).
    void ShowStoredProgram(const RavadEElement* program) override;
    void ShowReceivedGlobals() override;
    void ShowReceiveState(bool receiving, int received) override;
    // The main progress bar's position during a bulk receive.
    void ShowReceiveProgress(int value);

    // ---- Connection and transfers: each forwards to the transfers the window owns
    //      (app/MainFormMidi.cpp)
    void UpdateControlStates();
    void BtnConnectClick(QObject* Sender);
    void BtnDisconnectClick(QObject* Sender);
    // Ends the receive under way although dumps are missing, and says which.
    void EndReceiveIncomplete() override;
    void BtnGetEditBufferClick(QObject* Sender);
    void BtnGetProgramRangeClick(QObject* Sender);
    void BtnGetGlobalsClick(QObject* Sender);
    void BtnGetAllClick(QObject* Sender);
    void BtnSetEditBufferClick(QObject* Sender);
    void BtnSetProgramRangeClick(QObject* Sender);
    void BtnSetGlobalsClick(QObject* Sender);
    void BtnSetAllClick(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void FinishSetAll();
    void BtnTest1Click(QObject* Sender);
    void BtnTest2Click(QObject* Sender);
    void BtnTest3Click(QObject* Sender);
    void BtnTest4Click(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);

    // ---- Page maps: each forwards to the page the window owns (app/MainFormPages.cpp)
    void SoundToControls();
    void MultiToControls();
    void DrumsToControls();
    void GlobalsToControls();
    void ControlsToSound();
    void ControlsToMulti();
    void ControlsToDrums();
    void ControlsToGlobals();
    // Writes back into the edit buffers and the global block only what the user changed on the
    // pages since their last refresh; run before any modal window of ours opens, so that the
    // refresh after it shows the user's values again.
    void ChangedControlsToBuffers();

    // Refreshes do nothing while the window is hidden.
    bool IsFormVisible() const;
    // The size the window's layouts ask for, with its largest page shown whole.
    QSize ContentSize() const;
    // The size the window opens at on a screen with this much room: its content's size, at
    // most the room less the frame, at least a laptop screen's room.
    QSize InitialWindowSize(const QSize& available) const;
    static QSize InitialWindowSize(const QSize& available, const QSize& content);

    // ==== Edit-buffer exchange, arpeggiator and setup dialogs (app/EditBufferExchange.cpp),
    // page handlers (app/MainFormPages.cpp)
    // The drum map rule after strip's program changed: -1 when it undid the change, else 0.
    int CheckOneDrumSetPerMulti(TFrameMultiChnStrip* strip);
    void lvProgramsDblClick(QObject* Sender);
    void BtnApplyChangesClick(QObject* Sender);
    void BitBtnInitBufferClick(QObject* Sender);
    void TabMultiShow(QObject* Sender);
    void TabDrumsShow(QObject* Sender);
    void ProgramDragOver(QObject* Sender, QObject* Source, bool& Accept);
    void ProgramDragDrop(QObject* Sender, QObject* Source);
    void BitBtnEditArpClick(QObject* Sender);
    void BitBtnArtDrumsEditClick(QObject* Sender);
    void BitBtnControllersSetupClick(QObject* Sender);
    void BitBtnDisplaySetupClick(QObject* Sender);
    void BitBtnKeyboardSetupClick(QObject* Sender);
    void BitBtnPedalCVSetupClick(QObject* Sender);
    // Draws one tab caption of ProgramPage, centred, highlighted when active.
    void ProgramPageDrawTab(QPainter& Canvas, int TabIndex, const QRect& Rect, bool Active);

private:
    // The edit buffer of the page ProgramPage shows (PageSounds, PageMultis, PageDrums).
    RavadEElement& ShownEditBuffer();
    void ShowEditBuffer();
    void CopyRowProgramToEditBuffer();
    // Builds the editor pages and the global group over their widgets and wires their
    // handlers; run once by the constructor.
    void SetUpPages();
    void BuildMultiPage();
    void BuildDrumsPage();
    // The parts the window owns; each works on its widgets and the buffer it shows.
    std::unique_ptr<tolvar_editor::SoundPage> soundPage;
    std::unique_ptr<tolvar_editor::MultiPage> multiPage;
    std::unique_ptr<tolvar_editor::DrumsPage> drumsPage;
    std::unique_ptr<tolvar_editor::GlobalsGroup> globalsGroup;
    // ==== end of the pages

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void WireHandlers();
    // Sets the layouts' measures and the window's smallest and first size; the form's layouts
    // give a larger window's room to the pages and the list, and its scrolled area scrolls
    // when the window is smaller than they need.
    void ArrangeWindow();
    // Puts rows into the list in the given order, keeping selection and current row.
    void ReorderRows(const std::vector<QTreeWidgetItem*>& order, bool keepSelection);
    std::unique_ptr<Ui::TForm1> ui;  // the form's generated part: every control
    QTimer* Timer1 = nullptr;        // the transfers' Set All timer, stopped until it starts
    // Hands the transfers their controls and what they need of the window.
    void SetUpTransfers();

    // The librarian's copy buffers and the bank each came from (-1: none).
    std::vector<RavadESound> SoundCopyBuffer;
    std::vector<RavadEMulti> MultiCopyBuffer;
    std::vector<RavadEDrums> DrumsCopyBuffer;
    int SoundCopiedBank = -1;
    int MultiCopiedBank = -1;
    int DrumsCopiedBank = -1;
    int SoundBankTab = 0;  // 0..3: banks A, B, C, t
    int MultiBankTab = 0;  // 0..1: banks M, t
    int DrumsBankTab = 0;  // 0..1: banks D, t
    bool SortAscending = true;
    int SortColumn = 0;  // 0 slot label, 1 name, 2 category

    // ==== Librarian: editing commands, update sorting, reference search and program files
    //      (app/MainFormLibrarian.cpp, app/MainFormFiles.cpp)
public:
    void menuBankPopup(QObject* Sender);
    void CopyClick(QObject* Sender);
    void PasteClick(QObject* Sender);
    void CopyBankClick(QObject* Sender);
    void PasteBankClick(QObject* Sender);
    void Copytoemptylocation1Click(QObject* Sender);
    void Initializeprogram1Click(QObject* Sender);
    void CopyProgramNamestoClipboard1Click(QObject* Sender);
    void BtnUpdateSortingClick(QObject* Sender);
    void GetReferringPatchesClick(QObject* Sender);

    // False when the dialog was cancelled or the file did not open.
    bool LoadSoundFile(RavadESound& Target);
    bool LoadMultiFile(RavadEMulti& Target);
    bool LoadDrumsFile(RavadEDrums& Target);
    void SaveSoundFile(const RavadESound& Program);
    void SaveMultiFile(const RavadEMulti& Program);
    void SaveDrumsFile(const RavadEDrums& Program);
    void BtnLoadSingleClick(QObject* Sender);
    void BtnSaveSingleClick(QObject* Sender);
    void LoadaProgram1Click(QObject* Sender);
    void SaveaProgram1Click(QObject* Sender);
    void BtnSaveBankClick(QObject* Sender);
    void BtnLoadBankClick(QObject* Sender);
    void BtnSaveAllClick(QObject* Sender);
    void BtnLoadAllClick(QObject* Sender);

private:
    void WireLibrarian();
    void SetMenuIcons();
    // The list menu's entries enabled as they would be if the menu opened now, so that their
    // shortcuts act exactly then; run whenever the selection, the page, the bank, a copy buffer
    // or the rows change.
    void UpdateListMenuStates();
    // Runs body with the memory array, copy buffer, copied bank and template of the shown
    // page's type (app/MainFormLibrarian.cpp).
    template <class Body>
    void WithShownType(Body&& body);
    // The multi strips' and drum lines' program name lists, after programs were loaded.
    void FillFrameProgramNames(bool strips, bool drumLines);
    void SaveProgramFile(tolvar_ui::FileDialog& dialog, const RavadEElement& program);
    // Writes through SaveFileSafely; a failure is reported in an "Error" box naming the file.
    void SaveOrReport(const QString& fileName, const std::function<bool(FILE*)>& write);
    void LoadSoundBankFile(const QString& fileName, int filterIndex);

    // Each keeps its last folder, file name and filter for the window's lifetime.
    tolvar_ui::FileDialog odLoad1Sound{
        tolvar_ui::FileDialogKind::Open,
        "ravadE Single Sound|*.qss|MIDI File|*.mid|SysEx File (*.syx)|*.syx", "qss"};
    tolvar_ui::FileDialog odLoad1Multi{tolvar_ui::FileDialogKind::Open, "ravadE Single Multi|*.qsm",
                                       "qsm"};
    tolvar_ui::FileDialog odLoad1Drums{tolvar_ui::FileDialogKind::Open, "ravadE Single Drums|*.qsd",
                                       "qsd"};
    tolvar_ui::FileDialog sdSave1Sound{tolvar_ui::FileDialogKind::Save, "ravadE Single Sound|*.qss",
                                       "qss"};
    tolvar_ui::FileDialog sdSave1Multi{tolvar_ui::FileDialogKind::Save, "ravadE Single Multi|*.qsm",
                                       "qsm"};
    tolvar_ui::FileDialog sdSave1Drums{tolvar_ui::FileDialogKind::Save, "ravadE Single Drums|*.qsd",
                                       "qsd"};
    tolvar_ui::FileDialog odLoadSoundBank{
        tolvar_ui::FileDialogKind::Open,
        "ravadE Sound Bank|*.qsb|MIDI File|*.mid|SysEx file (*.syx)|*.syx", "qsb"};
    tolvar_ui::FileDialog odLoadMultiBank{tolvar_ui::FileDialogKind::Open,
                                          "ravadE Multi Bank|*.qmb", "qmb"};
    tolvar_ui::FileDialog odLoadDrumsBank{tolvar_ui::FileDialogKind::Open,
                                          "ravadE Drums Bank|*.qdb", "qdb"};
    tolvar_ui::FileDialog sdSaveSoundBank{tolvar_ui::FileDialogKind::Save,
                                          "ravadE Sound Bank|*.qsb", "qsb"};
    tolvar_ui::FileDialog sdSaveMultiBank{tolvar_ui::FileDialogKind::Save,
                                          "ravadE Multi Bank|*.qmb", "qmb"};
    tolvar_ui::FileDialog sdSaveDrumsBank{tolvar_ui::FileDialogKind::Save,
                                          "ravadE Drums Bank|*.qdb", "qdb"};
    tolvar_ui::FileDialog odLoadAll{tolvar_ui::FileDialogKind::Open, "ravadE All|*.mqa", "mqa"};
    tolvar_ui::FileDialog sdSaveAll{tolvar_ui::FileDialogKind::Save, "ravadE All|*.mqa", "mqa"};
    // ==== end of librarian
};

// The one main window, set while it exists.
extern TForm1* Form1;
