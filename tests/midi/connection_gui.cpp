// Connect, Disconnect, closing the window and the button states of the main window.
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTreeWidget>

#include "app/ProgramList.h"
#include "tests/midi/ExchangeFixture.h"

namespace {

using exchange_test::FormTest;

using ControlStates = FormTest;

struct Flags {
    bool in, out, active, sending, moved;
};

TEST_F(ControlStates, FollowPortsReceiveSetAllAndMovedPrograms) {
    for (int bits = 0; bits < 32; ++bits) {
        const Flags f{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                      (bits & 16) != 0};
        SCOPED_TRACE(testing::Message()
                     << "in " << f.in << " out " << f.out << " active " << f.active << " sending "
                     << f.sending << " moved " << f.moved);
        ports.in().closePort();
        ports.out().closePort();
        if (f.in) ports.in().openPort(0, "RtMidi Input");
        if (f.out) ports.out().openPort(0, "RtMidi Output");
        BulkReceiveState::Active = f.active ? 1 : 0;
        form->SendingAll = f.sending;
        form->ProgramsMoved = f.moved;
        form->pgProgramList->setMaximum(421);
        form->pgProgramList->setValue(17);

        form->UpdateControlStates();

        const bool idle = !f.active && !f.sending;
        EXPECT_EQ(form->BtnConnect->isEnabled(), !f.in && !f.out);
        EXPECT_EQ(form->BtnDisconnect->isEnabled(), f.in || f.out);
        EXPECT_EQ(form->cbMidiIn->isEnabled(), !f.in);
        EXPECT_EQ(form->cbMidiOut->isEnabled(), !f.out);
        EXPECT_EQ(form->pgProgramList->value(), idle ? 0 : 17);
        const bool get = idle && f.in && f.out;
        const bool set = idle && f.out;
        EXPECT_EQ(form->BtnGetEditBuffer->isEnabled(), get && !f.moved);
        EXPECT_EQ(form->BtnGetProgramRange->isEnabled(), get && !f.moved);
        EXPECT_EQ(form->BtnGetGlobals->isEnabled(), get);
        EXPECT_EQ(form->BtnGetAll->isEnabled(), get);
        EXPECT_EQ(form->BtnSetEditBuffer->isEnabled(), set && !f.moved);
        EXPECT_EQ(form->BtnSetGlobals->isEnabled(), set && !f.moved);
        EXPECT_EQ(form->BtnSetProgramRange->isEnabled(), set && !f.moved);
        EXPECT_EQ(form->BtnSetAll->isEnabled(), set && !f.moved);
        for (QPushButton* t : {form->BtnTest1, form->BtnTest2, form->BtnTest3, form->BtnTest4})
            EXPECT_TRUE(t->isEnabled());
    }
    EXPECT_EQ(form->BtnGetProgramRange->text(), "Get Programs...");
    EXPECT_EQ(form->BtnSetAll->text(), "Set All");
}

TEST_F(ControlStates, ApplyButtonFollowsTheSelection) {
    form->lvPrograms->clearSelection();
    EXPECT_FALSE(form->BtnApplyChanges->isEnabled());
    EXPECT_EQ(form->BtnApplyChanges->text(), "Copy Buffer to PC memory");

    form->lvPrograms->topLevelItem(3)->setSelected(true);
    form->lvPrograms->topLevelItem(4)->setSelected(true);
    EXPECT_FALSE(form->BtnApplyChanges->isEnabled());
    EXPECT_EQ(form->BtnApplyChanges->text(), "Copy Buffer to PC memory");

    form->PatchBankTab->setCurrentIndex(3);  // bank t
    form->lvPrograms->clearSelection();
    form->lvPrograms->topLevelItem(16)->setSelected(true);
    EXPECT_TRUE(form->BtnApplyChanges->isEnabled());
    EXPECT_EQ(form->BtnApplyChanges->text(), "Copy Buffer to t017 PC memory");
}

using Connection = FormTest;

TEST_F(Connection, OpensTheFirstItemOfBothLists) {
    ASSERT_EQ(form->cbMidiIn->currentIndex(), 0);
    ASSERT_EQ(form->cbMidiOut->currentIndex(), 0);
    form->udDeviceId->setValue(5);
    Connect();
    EXPECT_EQ(ports.in().openedPortNumber(), 0);
    EXPECT_EQ(ports.in().openedPortName(), "RtMidi Input");
    EXPECT_EQ(ports.out().openedPortNumber(), 0);
    EXPECT_EQ(ports.out().openedPortName(), "RtMidi Output");
    EXPECT_FALSE(ports.in().ignoresSysex());
    EXPECT_EQ(DeviceId.load(), 5);
    EXPECT_FALSE(form->BtnConnect->isEnabled());
    EXPECT_TRUE(form->BtnDisconnect->isEnabled());
    EXPECT_FALSE(form->cbMidiIn->isEnabled());
    EXPECT_FALSE(form->cbMidiOut->isEnabled());
    EXPECT_TRUE(form->BtnGetAll->isEnabled());
    EXPECT_TRUE(form->BtnSetAll->isEnabled());
    EXPECT_TRUE(ui.boxes.shown.empty());

    form->BtnDisconnect->click();
    EXPECT_FALSE(ports.in().isPortOpen());
    EXPECT_FALSE(ports.out().isPortOpen());
    EXPECT_EQ(DeviceId.load(), 0);
    EXPECT_TRUE(form->BtnConnect->isEnabled());
    EXPECT_FALSE(form->BtnDisconnect->isEnabled());
    EXPECT_FALSE(form->BtnGetAll->isEnabled());

    form->udDeviceId->setValue(9);
    form->cbMidiOut->setCurrentIndex(1);
    Connect();
    EXPECT_EQ(ports.out().openedPortNumber(), 1);
    EXPECT_EQ(DeviceId.load(), 9);
}

TEST_F(Connection, OutputOnlyWhenNoInputIsListed) {
    form.reset();
    ports.in().setPortNames({});
    form = std::make_unique<TForm1>();
    form->show();
    form->FormActivate();
    ASSERT_EQ(form->cbMidiIn->currentIndex(), -1);
    form->cbMidiOut->setCurrentIndex(1);
    Connect();
    EXPECT_FALSE(ports.in().isPortOpen());
    EXPECT_EQ(ports.out().openedPortNumber(), 1);
    EXPECT_FALSE(form->BtnConnect->isEnabled());
    EXPECT_TRUE(form->BtnDisconnect->isEnabled());
    EXPECT_TRUE(form->cbMidiIn->isEnabled());
    EXPECT_FALSE(form->cbMidiOut->isEnabled());
    for (QPushButton* b :
         {form->BtnSetEditBuffer, form->BtnSetGlobals, form->BtnSetProgramRange, form->BtnSetAll})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    for (QPushButton* b :
         {form->BtnGetEditBuffer, form->BtnGetGlobals, form->BtnGetProgramRange, form->BtnGetAll})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(ui.boxes.shown.empty());
}

TEST_F(Connection, OpensThePortTheItemNames) {
    form.reset();
    ports.in().setPortNames({std::nullopt, std::string("In B")});  // first name unreadable
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_EQ(form->cbMidiIn->count(), 1);
    Connect();
    EXPECT_EQ(ports.in().openedPortNumber(), 1);
}

TEST_F(Connection, PortThatFailsIsReportedAndTheOtherSideStillOpens) {
    ports.in().setOpenFails(true);
    form->udDeviceId->setValue(3);
    Connect();
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].title, "Error");
    EXPECT_FALSE(ui.boxes.shown[0].text.isEmpty());
    EXPECT_FALSE(ports.in().isPortOpen());
    EXPECT_TRUE(ports.out().isPortOpen());
    EXPECT_EQ(DeviceId.load(), 3);
    EXPECT_FALSE(form->BtnConnect->isEnabled());
    EXPECT_TRUE(form->cbMidiIn->isEnabled());
    EXPECT_TRUE(form->BtnSetAll->isEnabled());
    EXPECT_FALSE(form->BtnGetAll->isEnabled());
}

TEST_F(Connection, PortThatIsGoneIsReported) {
    form->cbMidiOut->setCurrentIndex(1);
    ports.out().setPortNames(
        {std::string("Out A")});  // port 1 went away after the lists were filled
    Connect();
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].title, "Error");
    EXPECT_FALSE(ports.out().isPortOpen());
    EXPECT_TRUE(ports.in().isPortOpen());
    EXPECT_TRUE(form->cbMidiOut->isEnabled());
}

TEST_F(Connection, FollowsTheNamedPortWhenTheSystemListChanged) {
    // "Out A" went away after the lists were filled, so "Out B" is port 0 now.
    form->cbMidiOut->setCurrentIndex(1);
    ports.out().setPortNames({std::string("Out B"), std::string("Out C")});
    Connect();
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(ports.out().openedPortNumber(), 0);
}

TEST_F(Connection, NamedPortThatIsGoneIsReportedEvenWhenItsNumberStillExists) {
    form->cbMidiOut->setCurrentIndex(0);  // "Out A"
    ports.out().setPortNames({std::string("Out B"), std::string("Out C")});
    Connect();
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].title, "Error");
    EXPECT_TRUE(ui.boxes.shown[0].text.contains("Out A"));
    EXPECT_FALSE(ports.out().isPortOpen());
    EXPECT_TRUE(ports.in().isPortOpen());
}

TEST_F(Connection, CloseQueryClosesBothPortsWithoutAsking) {
    Connect();
    form->ProgramsMoved = true;
    bool canClose = false;
    form->FormCloseQuery(form.get(), canClose);
    EXPECT_TRUE(canClose);
    EXPECT_FALSE(ports.in().isPortOpen());
    EXPECT_FALSE(ports.out().isPortOpen());
    EXPECT_TRUE(ui.boxes.shown.empty());
}

}  // namespace
