// The program list's librarian commands: copy and paste of programs and banks, copies into
// bank t, initialising, the names on the clipboard, "Update sorting" and the reference search.
// Commands act on the shown page's type and change only the memory image.

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <functional>

#include "app/MainForm.h"
#include "app/ProgramList.h"
#include "model/GlobalData.h"
#include "model/Librarian.h"
#include "ui/Clipboard.h"
#include "ui/ExceptionReport.h"
#include "ui/MessageBox.h"
#include "ui_MainForm.h"

namespace {

// The index in programs[0 .. count) of the program a row stands for, or -1.
template <class Program>
int SlotOf(const QTreeWidgetItem* row, const Program* programs, int count) {
    // RowProgram gives the program a row shows, or null. The search compares addresses, so only a
    // row pointing into programs[0 .. count) yields a slot; a null pointer or a program of another
    // array gives -1.
    const RavadEElement* p = TForm1::RowProgram(row);
    for (int i = 0; p && i < count; ++i)
        if (p == &programs[i]) return i;
    return -1;
}

// Everything a command needs of one program type.
template <class Program>
struct TypeView {
    // Slots are indexed across banks: slot / bankSize is the bank and slot % bankSize the place in
    // it, as PasteBankClick and GetReferringPatchesClick use them.
    Program* programs;
    int count;     // programs in the memory image
    int bankSize;  // 100 or 20
    // copyBuffer and copiedBank refer to the window's own per-type state, so a change made through
    // a view lasts after the view is gone. Each type keeps its own buffer and copied bank.
    std::vector<Program>& copyBuffer;
    // -1 while no bank was copied; UpdateListMenuStates disables Paste bank then.
    int& copiedBank;
    // The initial program: Initialise writes it, and Copy to empty location treats a slot equal to
    // it as free.
    const Program& init;
};

// Asked only before sorting sounds, the one sort whose apply step is given both EditMulti and
// EditDrums.
const char* const SortingQuestion =
    "You are going to move SOUNDS into different PC memory locations.\n"
    "Multis and DrumSet memory location references will be also updated on the PC side in order "
    "to preserve their functionalities.\n"
    "However, after the sorting procedure, if you transfer SOUNDS from the PC into the ravadE you "
    "will NOT update also the Multis and Drumsets references on the ravadE.\n"
    "If you want to update them, remember to transfer also Multis and Drumsets, otherwise they "
    "will continue to use the old references, \n"
    "and not the updated ones which are on the PC side.\n\n"
    "Are you sure you want to proceed?";

}  // namespace

// Calls body once with a view of the type on the shown page; the generic lambdas passed in are
// instantiated for each of the three types. On any other page body is not called, so a command's
// locals keep their initial values.
template <class Body>
void TForm1::WithShownType(Body&& body) {
    const int page = ui->ProgramPage->currentIndex();
    if (page == PageSounds)
        body(TypeView<RavadESound>{Sounds, SoundCount, 100, SoundCopyBuffer, SoundCopiedBank,
                                   *InitSound});
    else if (page == PageMultis)
        body(TypeView<RavadEMulti>{Multis, MultiCount, 100, MultiCopyBuffer, MultiCopiedBank,
                                   *InitMulti});
    else if (page == PageDrums)
        body(TypeView<RavadEDrums>{DrumMaps, DrumMapCount, 20, DrumsCopyBuffer, DrumsCopiedBank,
                                   *InitDrums});
}

void TForm1::WireLibrarian() {
    using tolvar_ui::Guarded;
    // Both helpers pass the sender as the handler's QObject* argument and run the handler through
    // Guarded.
    auto action = [this](QAction* entry, void (TForm1::*handler)(QObject*)) {
        connect(entry, &QAction::triggered, this,
                [this, entry, handler] { Guarded([&] { (this->*handler)(entry); }); });
    };
    auto click = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
    };
    // The entries' icons show only in the list's popup menu; loading them waits for its first
    // popup, off the start-up path.
    if (auto* menu = findChild<QMenu*>(QStringLiteral("menuBank")))
        connect(menu, &QMenu::aboutToShow, this, [this, menu, iconsSet = false]() mutable {
            Guarded([&] {
                // iconsSet lives in the mutable lambda, so icons are set on the first popup only.
                // Menu states are refreshed on every popup, because they depend on the buffers and
                // selection at that moment.
                if (!iconsSet) SetMenuIcons();
                iconsSet = true;
                menuBankPopup(menu);
            });
        });
    action(ui->Copy, &TForm1::CopyClick);
    action(ui->Paste, &TForm1::PasteClick);
    action(ui->CopyBank, &TForm1::CopyBankClick);
    action(ui->PasteBank, &TForm1::PasteBankClick);
    action(ui->Copytoemptylocation1, &TForm1::Copytoemptylocation1Click);
    action(ui->CopyProgramNamestoClipboard1, &TForm1::CopyProgramNamestoClipboard1Click);
    action(ui->LoadaProgram1, &TForm1::LoadaProgram1Click);
    action(ui->SaveaProgram1, &TForm1::SaveaProgram1Click);
    action(ui->Initializeprogram1, &TForm1::Initializeprogram1Click);
    action(ui->GetReferringPatches, &TForm1::GetReferringPatchesClick);
    click(ui->BtnUpdateSorting, &TForm1::BtnUpdateSortingClick);
    click(ui->BtnLoadSingle, &TForm1::BtnLoadSingleClick);
    click(ui->BtnSaveSingle, &TForm1::BtnSaveSingleClick);
    click(ui->BtnLoadBank, &TForm1::BtnLoadBankClick);
    click(ui->BtnSaveBank, &TForm1::BtnSaveBankClick);
    click(ui->BtnLoadAll, &TForm1::BtnLoadAllClick);
    click(ui->BtnSaveAll, &TForm1::BtnSaveAllClick);
}

void TForm1::SetMenuIcons() {
    const auto icon = [this](QStyle::StandardPixmap which) { return style()->standardIcon(which); };
    for (QAction* entry : {ui->Copy, ui->CopyBank, ui->Copytoemptylocation1})
        entry->setIcon(icon(QStyle::SP_FileLinkIcon));
    for (QAction* entry : {ui->Paste, ui->PasteBank})
        entry->setIcon(icon(QStyle::SP_DialogApplyButton));
    ui->LoadaProgram1->setIcon(icon(QStyle::SP_DialogOpenButton));
    ui->SaveaProgram1->setIcon(icon(QStyle::SP_DialogSaveButton));
    ui->CopyProgramNamestoClipboard1->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    ui->GetReferringPatches->setIcon(icon(QStyle::SP_FileDialogInfoView));
}

void TForm1::menuBankPopup(QObject*) {
    UpdateListMenuStates();
}

// Paste needs a non-empty buffer of the shown type, and Paste bank a copied bank of that type, so
// switching pages can change what is enabled. Load, save and the reference search need exactly one
// selected row.
void TForm1::UpdateListMenuStates() {
    const bool oneRow = SelectedRowsInDisplayOrder().size() == 1;
    WithShownType([&](auto view) {
        ui->Paste->setEnabled(!view.copyBuffer.empty());
        ui->PasteBank->setEnabled(view.copiedBank != -1);
    });
    ui->LoadaProgram1->setEnabled(oneRow);
    ui->SaveaProgram1->setEnabled(oneRow);
    ui->GetReferringPatches->setEnabled(oneRow);
}

// The programs are copied by value, in the rows' display order, and the previous buffer is
// dropped. Later edits of the copied slots do not reach the buffer; rows with no slot are skipped.
void TForm1::CopyClick(QObject*) {
    const auto rows = SelectedRowsInDisplayOrder();
    WithShownType([&](auto view) {
        view.copyBuffer.clear();
        for (const QTreeWidgetItem* row : rows) {
            const int slot = SlotOf(row, view.programs, view.count);
            if (slot >= 0) view.copyBuffer.push_back(view.programs[slot]);
        }
    });
    UpdateListMenuStates();
}

void TForm1::PasteClick(QObject*) {
    const auto rows = SelectedRowsInDisplayOrder();
    if (rows.empty()) return;
    int left = 0;
    WithShownType([&](auto view) {
        // From the slot of the topmost selected row, whatever order the rows are shown in.
        const int slot = SlotOf(rows.front(), view.programs, view.count);
        if (slot < 0) return;
        // bankEnd is the first slot of the next bank. For example, slot 237 with bankSize 100
        // gives (2 + 1) * 100 = 300, so pasting stops at 299 and never spills into bank 3.
        const int bankEnd = (slot / view.bankSize + 1) * view.bankSize;
        for (int s = slot; s < bankEnd && !view.copyBuffer.empty(); ++s) {
            // Pasted programs leave the buffer. A second Paste therefore continues with those that
            // did not fit, and an emptied buffer disables Paste at the next popup.
            view.programs[s] = view.copyBuffer.front();
            view.copyBuffer.erase(view.copyBuffer.begin());
        }
        // Programs past the bank's end stay in the buffer and are reported.
        left = static_cast<int>(view.copyBuffer.size());
    });
    if (left > 0)
        tolvar_ui::ShowWarning(this,
                               QString::fromStdString(tolvar_model::NotPastedText(left, true)));
    FillProgramList();
}

void TForm1::CopyBankClick(QObject*) {
    // Only the bank tab's index is remembered, not the programs. Paste bank copies that bank as it
    // is at paste time.
    const int tab = ui->PatchBankTab->currentIndex();
    WithShownType([&](auto view) { view.copiedBank = tab; });
    UpdateListMenuStates();
}

void TForm1::PasteBankClick(QObject*) {
    const int page = ui->ProgramPage->currentIndex();
    // The target is the bank tab shown for the page's type, kept per type.
    const int shown = page == PageSounds   ? SoundBankTab
                      : page == PageMultis ? MultiBankTab
                                           : DrumsBankTab;
    bool pasted = false;
    WithShownType([&](auto view) {
        const int from = view.copiedBank;
        const int banks = view.count / view.bankSize;
        // banks is count / bankSize, so a partial last bank is never source or target. Source and
        // target are whole banks, either the same or disjoint, so the forward copy never reads a
        // slot it already overwrote.
        if (from < 0 || from >= banks || shown < 0 || shown >= banks) return;
        for (int i = 0; i < view.bankSize; ++i)
            view.programs[shown * view.bankSize + i] = view.programs[from * view.bankSize + i];
        pasted = true;
    });
    if (pasted) FillProgramList();
}

void TForm1::Copytoemptylocation1Click(QObject*) {
    const auto rows = SelectedRowsInDisplayOrder();
    int selected = 0, copied = 0;
    WithShownType([&](auto view) {
        // Bank t is the image's last bank.
        const int first = view.count - view.bankSize;
        for (const QTreeWidgetItem* row : rows) {
            // Every row is counted, including rows with no slot, so those are reported as not
            // pasted too.
            ++selected;
            const int slot = SlotOf(row, view.programs, view.count);
            if (slot < 0) continue;
            // Each program goes to the lowest slot of bank t still equal to the initial program. A
            // filled slot no longer matches, so two rows never land in the same slot unless the
            // copy itself equals the initial program.
            for (int t = first; t < view.count; ++t) {
                if (view.programs[t] == view.init) {
                    view.programs[t] = view.programs[slot];
                    ++copied;
                    break;
                }
            }
        }
    });
    if (copied < selected)
        tolvar_ui::ShowWarning(
            this, QString::fromStdString(tolvar_model::NotPastedText(selected - copied, false)));
    FillProgramList();
}

// Every selected slot of the shown type is reset to the initial program, then the list is
// refilled.
void TForm1::Initializeprogram1Click(QObject*) {
    const auto rows = SelectedRowsInDisplayOrder();
    WithShownType([&](auto view) {
        for (const QTreeWidgetItem* row : rows) {
            const int slot = SlotOf(row, view.programs, view.count);
            if (slot >= 0) view.programs[slot] = view.init;
        }
    });
    FillProgramList();
}

void TForm1::CopyProgramNamestoClipboard1Click(QObject*) {
    QStringList lines;
    // Rows are taken in their shown order, with cells joined by tabs and rows by newlines.
    for (int i = 0; i < ui->lvPrograms->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ui->lvPrograms->topLevelItem(i);
        QString line = row->text(0);
        // Multi and drum map rows have a name only.
        const int texts = ui->ProgramPage->currentIndex() == PageSounds ? 3 : 2;
        for (int c = 1; c < texts; ++c) line += QLatin1Char('\t') + row->text(c);
        lines << line;
    }
    tolvar_ui::SetClipboardText(lines.join(QLatin1Char('\n')));
}

void TForm1::BtnUpdateSortingClick(QObject*) {
    const int page = ui->ProgramPage->currentIndex();
    const int bank = ui->PatchBankTab->currentIndex();
    std::vector<int> order;
    bool valid = true;
    WithShownType([&](auto view) {
        // order[i] is the place within the bank of the program now shown in row i. For example, if
        // slot 203 is dragged to the top of bank 2 of 100, then order[0] = 203 - 2 * 100 = 3.
        for (int i = 0; i < ui->lvPrograms->topLevelItemCount(); ++i) {
            const int slot = SlotOf(ui->lvPrograms->topLevelItem(i), view.programs, view.count);
            order.push_back(slot - bank * view.bankSize);
        }
        valid = tolvar_model::IsBankPermutation(order, view.bankSize);
    });
    // Rows that are not exactly the shown bank would write one program twice and lose another.
    if (!valid) return;
    // Sorting sounds passes EditMulti and EditDrums, and sorting drum maps passes EditMulti, so
    // those pages are refilled from them and ProgramsMoved is set. Sorting multis passes neither
    // and touches only the image.
    if (page == PageSounds) {
        // A "no" answer or a false result from the apply step returns before the list and controls
        // are refreshed.
        if (!tolvar_ui::AskWarningYesNo(this, QString::fromLatin1(SortingQuestion))) return;
        if (!tolvar_model::ApplySoundSorting(order, bank, EditMulti, EditDrums)) return;
        MultiToControls();
        DrumsToControls();
        ProgramsMoved = true;
    } else if (page == PageMultis) {
        if (!tolvar_model::ApplyMultiSorting(order, bank)) return;
    } else if (page == PageDrums) {
        if (!tolvar_model::ApplyDrumSorting(order, bank, EditMulti)) return;
        MultiToControls();
        ProgramsMoved = true;
    }
    UpdateControlStates();
    FillProgramList();
}

void TForm1::GetReferringPatchesClick(QObject*) {
    // Only the first selected row is looked up. Only sounds and drum maps have a reference search;
    // on the multi page nothing is shown.
    const auto rows = SelectedRowsInDisplayOrder();
    if (rows.empty()) return;
    const QTreeWidgetItem* row = rows.front();
    const std::string label = row->text(0).toLatin1().toStdString();
    std::string text;
    const int page = ui->ProgramPage->currentIndex();
    if (page == PageSounds) {
        const int slot = SlotOf(row, Sounds, SoundCount);
        if (slot < 0) return;
        // For example, slot 237 gives place 37 in bank 2.
        text = tolvar_model::SoundReferencesText(label, slot % 100, slot / 100);
    } else if (page == PageDrums) {
        const int slot = SlotOf(row, DrumMaps, DrumMapCount);
        if (slot < 0) return;
        text = tolvar_model::DrumMapReferencesText(label, slot % 20, slot / 20);
    } else {
        return;
    }
    tolvar_ui::ShowPlainMessage(this, QStringLiteral("Sound references"),
                                QString::fromLatin1(text.data(), int(text.size())));
}
