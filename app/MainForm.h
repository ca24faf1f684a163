#pragma once
// The main window: edit buffers, program list with bank tabs, editor pages and the
// transfer and file buttons.
//
// Every control of the window is a public member named as in the form (MainForm.ui); a
// control added to the form later gets a member here and a line in BindControls. Handlers take
// the sending object first. Programmatic changes of ProgramPage, PatchBankTab or the effect
// page controls are made with their signals blocked, so only the user's choice runs a handler.

#include <QPoint>
#include <QWidget>
#include <vector>

#include "model/RavadEElement.h"
#include "ui/ByteBinder.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QTimer;
class QTreeWidgetItem;
class ProgramListView;

class TFrameDrumLine;
class TFrameMultiChnStrip;
class TFrameFastMod;
class TFrameStdMod;
class QPainter;
class QRect;
namespace tolvar_editor {
class ProgramNamesModel;
class SoundPage;
class FxBlockEditor;
class ArpBlockEditor;
}  // namespace tolvar_editor

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // ---- State (all last for the run only)
    RavadESound EditSound;
    RavadEMulti EditMulti;
    RavadEDrums EditDrums;
    std::vector<RavadESound> SoundCopyBuffer;
    std::vector<RavadEMulti> MultiCopyBuffer;
    std::vector<RavadEDrums> DrumsCopyBuffer;
    int SoundBankTab = 0;  // 0..3: banks A, B, C, t
    int MultiBankTab = 0;  // 0..1: banks M, t
    int DrumsBankTab = 0;  // 0..1: banks D, t
    int SoundCopiedBank = -1;
    int MultiCopiedBank = -1;
    int DrumsCopiedBank = -1;
    bool SortAscending = true;
    int SortColumn = 0;  // 0 slot label, 1 name, 2 category
    bool ProgramsMoved = false;
    bool SendingAll = false;
    // Frames only pointed at; they are children of the window.
    std::vector<TFrameDrumLine*> DrumLines;
    std::vector<TFrameMultiChnStrip*> MultiStrips;
    std::vector<TFrameFastMod*> FastModSlots;
    std::vector<TFrameStdMod*> StdModSlots;

    // ---- Controls
    Ui::TForm1* ui = nullptr;  // the form's generated part; every control is also a member below
    // connection
    QLabel* lblMidiIn = nullptr;
    QLabel* lblMidiOut = nullptr;
    QLabel* lblDeviceId = nullptr;
    QComboBox* cbMidiIn = nullptr;   // item data: the port number
    QComboBox* cbMidiOut = nullptr;  // item data: the port number
    QSpinBox* udDeviceId = nullptr;
    QPushButton* BtnConnect = nullptr;
    QPushButton* BtnDisconnect = nullptr;
    QPushButton* BtnTest1 = nullptr;
    QPushButton* BtnTest2 = nullptr;
    QPushButton* BtnTest3 = nullptr;
    QPushButton* BtnTest4 = nullptr;
    // program list
    QPushButton* BtnUpdateSorting = nullptr;
    QTabBar* PatchBankTab = nullptr;
    ProgramListView* lvPrograms = nullptr;  // row data (Qt::UserRole): RavadEElement* in the image
    QMenu* menuBank = nullptr;
    QAction* Copy = nullptr;
    QAction* Paste = nullptr;
    QAction* CopyBank = nullptr;
    QAction* PasteBank = nullptr;
    QAction* Copytoemptylocation1 = nullptr;
    QAction* CopyProgramNamestoClipboard1 = nullptr;
    QAction* N3 = nullptr;
    QAction* LoadaProgram1 = nullptr;
    QAction* SaveaProgram1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Initializeprogram1 = nullptr;
    QAction* GetReferringPatches = nullptr;
    QProgressBar* pgProgramList = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QPushButton* BtnAbout = nullptr;
    // buffer and file buttons
    QPushButton* BtnLoadBank = nullptr;
    QPushButton* BtnLoadAll = nullptr;
    QPushButton* BtnLoadSingle = nullptr;
    QPushButton* BtnSaveBank = nullptr;
    QPushButton* BtnSaveAll = nullptr;
    QPushButton* BtnSaveSingle = nullptr;
    QPushButton* BtnApplyChanges = nullptr;
    QPushButton* BitBtnInitBuffer = nullptr;
    // transfer buttons
    QPushButton* BtnGetEditBuffer = nullptr;
    QPushButton* BtnGetProgramRange = nullptr;
    QPushButton* BtnGetGlobals = nullptr;
    QPushButton* BtnGetAll = nullptr;
    QPushButton* BtnSetEditBuffer = nullptr;
    QPushButton* BtnSetProgramRange = nullptr;
    QPushButton* BtnSetGlobals = nullptr;
    QPushButton* BtnSetAll = nullptr;
    QTimer* Timer1 = nullptr;  // stopped until "Set All" starts it
    // globals
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* gbInitInstSettings = nullptr;
    QPushButton* BitBtnKeyboardSetup = nullptr;
    QPushButton* BitBtnPedalCVSetup = nullptr;
    QPushButton* BitBtnDisplaySetup = nullptr;
    QPushButton* BitBtnControllersSetup = nullptr;
    // editor pages
    QTabWidget* ProgramPage = nullptr;
    QWidget* TabSound = nullptr;
    QWidget* TabMulti = nullptr;
    QWidget* TabDrums = nullptr;
    // sound page
    QGroupBox* gbOscillators = nullptr;
    QGroupBox* gbMixer = nullptr;
    QGroupBox* gbFilter = nullptr;
    QGroupBox* gbAmp = nullptr;
    QGroupBox* gbLFO = nullptr;
    QGroupBox* gbAmpEnvelope = nullptr;
    QGroupBox* gbFltEnvelope = nullptr;
    QGroupBox* gbEnvelope3 = nullptr;
    QGroupBox* gbEnvelope4 = nullptr;
    QGroupBox* gbModifier = nullptr;
    QGroupBox* gbFastModMatrix = nullptr;
    QGroupBox* gbStdModMatrix = nullptr;
    QGroupBox* gbVoices = nullptr;
    QGroupBox* gbPitchMod = nullptr;
    QGroupBox* gbGlide = nullptr;
    QCheckBox* cbPorta = nullptr;
    QGroupBox* gbFX1 = nullptr;
    QTabWidget* pcFX1 = nullptr;
    QGroupBox* gbFX2 = nullptr;
    QTabWidget* pcFX2 = nullptr;
    QGroupBox* gbArpeggiator = nullptr;
    QLineEdit* ebName = nullptr;
    QComboBox* cbCategory = nullptr;
    QPushButton* BitBtnEditArp = nullptr;
    // multi page
    QLineEdit* ebMultiName = nullptr;
    QSpinBox* udMultiVolume = nullptr;
    QComboBox* cbMultiTempo = nullptr;
    QGroupBox* gbMultiControllers = nullptr;
    QGroupBox* gbMulti = nullptr;
    // drum map page
    QLineEdit* ebDrumsName = nullptr;
    QFrame* DrumLinesPanel = nullptr;
    QGroupBox* gbFX1D = nullptr;
    QTabWidget* pcFX1D = nullptr;
    QGroupBox* gbFX2D = nullptr;
    QTabWidget* pcFX2D = nullptr;
    QGroupBox* gbArpeggiatorD = nullptr;
    QPushButton* BitBtnArtDrumsEdit = nullptr;

    // ---- Activation refresh: run after the first show and after each of our modal dialogs.
    void FormActivate();

    // ---- Program list, bank tabs and row order
    void FillProgramList();
    void lvProgramsSelectItem(QObject* Sender);
    void lvProgramsColumnClick(QObject* Sender, int Column);
    // < 0, 0 or > 0 by the current SortColumn and SortAscending.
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

    void BtnAboutClick(QObject* Sender);

    // ---- Connection and transfers (midi/MainFormMidi.cpp)
    void UpdateControlStates();
    void BtnConnectClick(QObject* Sender);
    void BtnDisconnectClick(QObject* Sender);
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

    // ---- Page maps (editor/MainFormMaps.cpp)
    void SoundToControls();
    void MultiToControls();
    void DrumsToControls();
    void GlobalsToControls();
    void ControlsToSound();
    void ControlsToMulti();
    void ControlsToDrums();
    void ControlsToGlobals();

    // ---- Sound editor page (editor/MainFormSound.cpp)
    // Builds the sound page's frames and controls and fills its lists (and the multi page's
    // tempo list); the last step of construction.
    void SetUpSoundPage();
    // Refreshes do nothing while the window is hidden.
    bool IsFormVisible() const;
    // Enables the "Time" or "Clock" delay length list of the sound's (false) or the drum map's
    // (true) second effect by its "Clocked" box.
    void UpdateFx2DelayClockedControls(bool drums);

private:
    tolvar_editor::SoundPage* soundPage = nullptr;  // a child object of the window

public:
    // ---- end of the sound editor page

    // ==== Multi and drum map pages, global group, edit-buffer exchange, arpeggiator and
    // setup dialogs (editor/MultiDrumPages.cpp, editor/GlobalsGroup.cpp,
    // app/EditBufferExchange.cpp)
    // Frames, lists, models and handlers of these pages; run once by the constructor.
    void SetupMultiDrumAndGlobals();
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
    // The shown page's edit buffer: 0 sound, 1 multi, 2 drum map.
    RavadEElement& ShownEditBuffer();
    void ShowEditBuffer();
    void CopyRowProgramToEditBuffer();
    tolvar_ui::ByteBinder multiBinder;
    tolvar_ui::ByteBinder globalsBinder;
    tolvar_editor::ProgramNamesModel* partPrograms = nullptr;  // shared by the 16 strips
    tolvar_editor::ProgramNamesModel* drumPrograms = nullptr;  // shared by the 32 drum lines
    tolvar_editor::FxBlockEditor* drumsFx1 = nullptr;          // children of the drum page
    tolvar_editor::FxBlockEditor* drumsFx2 = nullptr;
    tolvar_editor::ArpBlockEditor* drumsArp = nullptr;
    // ==== end of the multi, drum map and global block

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BindControls();
    void FillPortLists();
    void WireHandlers();
    // Puts rows into the list in the given order, keeping selection and current row.
    void ReorderRows(const std::vector<QTreeWidgetItem*>& order, bool keepSelection);
};

// The one main window, set while it exists.
extern TForm1* Form1;
