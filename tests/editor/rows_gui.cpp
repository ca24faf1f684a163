// Drum lines and channel strips: every control writes exactly its byte with its encoding,
// bytes the rows leave alone survive, program references outside the lists, the strips' mixes,
// part copy and paste, the program names and the drum map rule.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <array>

#include "editor/DrumLine.h"
#include "editor/MultiChnStrip.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/TestHooks.h"

namespace {

using Part = std::array<unsigned char, MultiPart::Size>;
using Instrument = std::array<unsigned char, DrumInstrument::Size>;

// Every byte starts as 90 + i, so bytes no control writes hold distinct nonzero values; the fields
// are then set, with bank 1 number 23 being item 123, "B024".
Part SomePart() {
    Part p{};
    for (int i = 0; i < MultiPart::Size; ++i) p[i] = static_cast<unsigned char>(90 + i);
    p[MultiPart::Bank] = 1;
    p[MultiPart::Number] = 23;
    p[MultiPart::MidiChn] = 5;
    p[MultiPart::Vol] = 99;
    p[MultiPart::Transp] = 70;
    p[MultiPart::Detune] = 60;
    p[MultiPart::Output] = 7;
    p[MultiPart::Status] = 1;
    p[MultiPart::Pan] = 100;
    p[MultiPart::LowVel] = 3;
    p[MultiPart::HighVel] = 120;
    p[MultiPart::LowKey] = 24;
    p[MultiPart::HighKey] = 96;
    return p;
}

Instrument SomeInstrument() {
    // Nine bytes; the last two, 121 and 122, are ones the drum line does not write, as its round
    // trip below shows.
    return {2, 41, 1, 80, 36, 70, 111, 121, 122};
}

// One user change on a row and the bytes it must write; all others stay.
struct ControlCase {
    const char* control;
    int position;
    int offset;
    int byte;
};

void SetPosition(QWidget* row, const char* name, int position) {
    QWidget* control = tolvar_ui::FindControl(row, QString::fromLatin1(name));
    // An ASSERT in a void helper ends only this helper, not the test that called it.
    ASSERT_NE(control, nullptr) << name;
    tolvar_ui::ShowPosition(control, position);
}

// Refreshes the row from in, makes each case's change and collects: the case's byte holds its
// encoding and every other byte is kept (a program change writes both program bytes, 0 and 1).
template <class Row, size_t Size>
void EachCaseWritesItsByte(Row* row, const std::array<unsigned char, Size>& in,
                           std::initializer_list<ControlCase> cases) {
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " at " + std::to_string(c.position));
        // The row is refreshed from in for each case, so no earlier case's change carries over.
        row->SetData(in.data());
        SetPosition(row, c.control, c.position);
        // out starts as a copy of in, so any byte GetData leaves untouched compares equal.
        std::array<unsigned char, Size> out = in;
        row->GetData(out.data());
        EXPECT_EQ(out[static_cast<size_t>(c.offset)], c.byte);
        // A program choice writes both the bank and the number byte, so bytes 0 and 1 are exempt
        // from the "unchanged" check.
        const bool program = std::string(c.control) == "cbProgram";
        for (size_t i = 0; i < Size; ++i) {
            if (static_cast<int>(i) != c.offset && !(program && i < 2)) {
                EXPECT_EQ(out[i], in[i]) << "byte " << i;
            }
        }
    }
}

using Rows = EditorFixture;

// Strip 3 round-trips every byte of the part; bank 1 number 23 shows item 123, transpose 70 shows
// 6 and detune 60 shows -4, each the byte minus 64.
TEST_F(Rows, StripRoundTripKeepsEveryByte) {
    ShownForm();
    auto* strip = static_cast<TFrameMultiChnStrip*>(Strip(3));
    Part in = SomePart();
    strip->SetData(in.data());
    Part out = in;
    strip->GetData(out.data());
    EXPECT_EQ(out, in);
    // Controls show what the bytes say.
    EXPECT_EQ(Named<QComboBox>("cbProgram", strip)->currentIndex(), 123);
    EXPECT_EQ(Named<QSpinBox>("udTransp", strip)->value(), 6);
    EXPECT_EQ(Named<QSpinBox>("udDetune", strip)->value(), -4);
}

TEST_F(Rows, EachStripControlWritesItsByte) {
    ShownForm();
    // Item 305 writes bank 4, item 299 writes number 99; transpose -48 and 48 store 16 and 112,
    // and detune -64 and 63 store 0 and 127.
    EachCaseWritesItsByte(static_cast<TFrameMultiChnStrip*>(Strip(0)), SomePart(),
                          {
                              {"cbProgram", 305, MultiPart::Bank, 4},
                              {"cbProgram", 299, MultiPart::Number, 99},
                              {"cbMidiChn", 17, MultiPart::MidiChn, 17},
                              {"udVol", 127, MultiPart::Vol, 127},
                              {"udTransp", -48, MultiPart::Transp, 16},
                              {"udTransp", 48, MultiPart::Transp, 112},
                              {"udDetune", -64, MultiPart::Detune, 0},
                              {"udDetune", 63, MultiPart::Detune, 127},
                              {"cbOutput", 7, MultiPart::Output, 7},
                              {"cbStatus", 0, MultiPart::Status, 0},
                              {"cbPan", 127, MultiPart::Pan, 127},
                              {"udLowVel", 0, MultiPart::LowVel, 0},
                              {"udHighVel", 64, MultiPart::HighVel, 64},
                              {"cbLowKey", 0, MultiPart::LowKey, 0},
                              {"cbHighKey", 127, MultiPart::HighKey, 127},
                          });
}

TEST_F(Rows, EachDrumLineControlWritesItsByte) {
    ShownForm();
    // On a drum line item 0 writes bank 0 and item 299 number 99; pan -64 and 63 store 0 and 127,
    // and transpose -60 and 60 store 4 and 124.
    EachCaseWritesItsByte(static_cast<TFrameDrumLine*>(DrumLine(0)), SomeInstrument(),
                          {
                              {"cbProgram", 0, DrumInstrument::Bank, 0},
                              {"cbProgram", 299, DrumInstrument::Number, 99},
                              {"cbOutput", 2, DrumInstrument::Output, 2},
                              {"udPan", -64, DrumInstrument::Pan, 0},
                              {"udPan", 63, DrumInstrument::Pan, 127},
                              {"cbKey", 127, DrumInstrument::Key, 127},
                              {"udTranspose", -60, DrumInstrument::Transpose, 4},
                              {"udTranspose", 60, DrumInstrument::Transpose, 124},
                              {"udVol", 0, DrumInstrument::Vol, 0},
                          });
}

TEST_F(Rows, DrumLineRoundTripAndShownValues) {
    ShownForm();
    // The last line, index 31: bank 2 number 41 shows item 241, pan 64 shows 0 and transpose 4
    // shows -60.
    auto* line = static_cast<TFrameDrumLine*>(DrumLine(31));
    Instrument in = SomeInstrument();
    in[DrumInstrument::Pan] = 64;
    in[DrumInstrument::Transpose] = 4;
    line->SetData(in.data());
    EXPECT_EQ(Named<QComboBox>("cbProgram", line)->currentIndex(), 241);
    EXPECT_EQ(Named<QSpinBox>("udPan", line)->value(), 0);
    EXPECT_EQ(Named<QSpinBox>("udTranspose", line)->value(), -60);
    // out starts at zero with only bytes 7 and 8 preset, so equality proves GetData writes every
    // other byte.
    Instrument out{};
    out[7] = 121;
    out[8] = 122;
    line->GetData(out.data());
    EXPECT_EQ(out, in);
    EXPECT_EQ(Named<QLabel>("lblSound", line)->text(), "Sound 32");
    EXPECT_EQ(Named<QLabel>("lblPart", Strip(15))->text(), "Part 16");
}

// A reference past the list shows no program and keeps both bytes, and reads or writes no
// program's mixes.
TEST_F(Rows, ReferencesOutsideTheListKeepTheirBytes) {
    ShownForm();
    auto* strip = static_cast<TFrameMultiChnStrip*>(Strip(0));
    auto* line = static_cast<TFrameDrumLine*>(DrumLine(0));
    const RavadEDrums drumsBefore = DrumMaps[19];
    const RavadESound soundBefore = Sounds[299];

    Part part = SomePart();
    // Bank 4 number 25 lies past the 320 items, so no item is selected.
    part[MultiPart::Bank] = 4;
    part[MultiPart::Number] = 25;
    strip->SetData(part.data());
    EXPECT_EQ(Named<QComboBox>("cbProgram", strip)->currentIndex(), -1);
    // A mix edited on an unresolved reference must reach no program.
    Named<QSpinBox>("udFX2Mix", strip)->setValue(3);  // the user edits a mix
    Part out = part;
    strip->GetData(out.data());
    EXPECT_EQ(out, part);

    // A drum line's list holds sounds only: a drum map reference is outside it.
    Instrument entry = SomeInstrument();
    // On a drum line any bank 4 reference is outside its list, even number 3.
    entry[DrumInstrument::Bank] = 4;
    entry[DrumInstrument::Number] = 3;
    line->SetData(entry.data());
    EXPECT_EQ(Named<QComboBox>("cbProgram", line)->currentIndex(), -1);
    Instrument lineOut = entry;
    line->GetData(lineOut.data());
    EXPECT_EQ(lineOut, entry);

    // The last drum map and the last sound, the programs nearest to these references, are
    // unchanged.
    EXPECT_TRUE(DrumMaps[19] == drumsBefore);
    EXPECT_TRUE(Sounds[299] == soundBefore);
}

// A part on bank 4 number 5 selects item 305 and shows the mixes of DrumMaps[5], not of a sound.
TEST_F(Rows, DrumMapPartShowsTheDrumMapsMixes) {
    ShownForm();
    MidiMsg data;
    DrumMaps[5].GetData(data);
    data[DrumMapData::Fx1 + FxBlock::Mix] = 11;
    data[DrumMapData::Fx2 + FxBlock::Mix] = 22;
    DrumMaps[5].SetData(data);
    auto* strip = static_cast<TFrameMultiChnStrip*>(Strip(0));
    Part part = SomePart();
    part[MultiPart::Bank] = 4;
    part[MultiPart::Number] = 5;
    strip->SetData(part.data());
    EXPECT_EQ(Named<QComboBox>("cbProgram", strip)->currentIndex(), 305);
    EXPECT_EQ(Named<QSpinBox>("udFX1Mix", strip)->value(), 11);
    EXPECT_EQ(Named<QSpinBox>("udFX2Mix", strip)->value(), 22);
    Part out{};
    strip->GetData(out.data());
    EXPECT_EQ(out[MultiPart::Bank], 4);
    EXPECT_EQ(out[MultiPart::Number], 5);
}

void SetSoundMixes(int index, unsigned char fx1, unsigned char fx2) {
    MidiMsg data;
    Sounds[index].GetData(data);
    data[SoundData::Fx1 + FxBlock::Mix] = fx1;
    data[SoundData::Fx2 + FxBlock::Mix] = fx2;
    Sounds[index].SetData(data);
}

unsigned char SoundByte(int index, int offset) {
    return Sounds[index].Data()[offset];
}

// Both strips point at B024 and load its mixes, 10 and 20.
TEST_F(Rows, MixesAreWrittenOnlyWhenTheUserChangedThem) {
    ShownForm();
    SetSoundMixes(123, 10, 20);
    auto* first = static_cast<TFrameMultiChnStrip*>(Strip(0));
    auto* second = static_cast<TFrameMultiChnStrip*>(Strip(1));
    const Part part = SomePart();  // both on B024
    first->SetData(part.data());
    second->SetData(part.data());
    EXPECT_EQ(Named<QSpinBox>("udFX2Mix", second)->value(), 20);

    // The user edits the first strip's mixes; the second, unchanged, must not undo that.
    Named<QSpinBox>("udFX1Mix", first)->setValue(33);
    Named<QSpinBox>("udFX2Mix", first)->setValue(44);
    Part out = part;
    // The first strip writes its edited mixes; the second, never edited, writes nothing over them.
    first->GetData(out.data());
    second->GetData(out.data());
    EXPECT_EQ(SoundByte(123, SoundData::Fx1 + FxBlock::Mix), 33);
    EXPECT_EQ(SoundByte(123, SoundData::Fx2 + FxBlock::Mix), 44);

    // Unedited strips follow the program again.
    second->ReloadMixes();
    EXPECT_EQ(Named<QSpinBox>("udFX2Mix", second)->value(), 44);

    // Nothing edited: nothing written, whatever the program holds now.
    SetSoundMixes(123, 1, 2);
    first->GetData(out.data());
    EXPECT_EQ(SoundByte(123, SoundData::Fx2 + FxBlock::Mix), 2);
}

// Choosing item 7 loads that sound's mixes (70, 71), discards the unwritten 99, and collecting
// stores bank 0 number 7.
TEST_F(Rows, ChoosingAProgramLoadsItsMixes) {
    ShownForm();
    SetSoundMixes(123, 10, 20);
    SetSoundMixes(7, 70, 71);
    auto* strip = static_cast<TFrameMultiChnStrip*>(Strip(2));
    const Part part = SomePart();
    strip->SetData(part.data());
    Named<QSpinBox>("udFX2Mix", strip)->setValue(99);
    auto* program = Named<QComboBox>("cbProgram", strip);
    program->setCurrentIndex(7);
    emit program->activated(7);
    EXPECT_EQ(Named<QSpinBox>("udFX1Mix", strip)->value(), 70);
    EXPECT_EQ(Named<QSpinBox>("udFX2Mix", strip)->value(), 71);
    Part out = part;
    strip->GetData(out.data());
    EXPECT_EQ(out[MultiPart::Bank], 0);
    EXPECT_EQ(out[MultiPart::Number], 7);
    // Neither program took the abandoned edit.
    EXPECT_EQ(SoundByte(123, SoundData::Fx2 + FxBlock::Mix), 20);
    EXPECT_EQ(SoundByte(7, SoundData::Fx2 + FxBlock::Mix), 71);
}

TEST_F(Rows, CopyAndPasteAPart) {
    ShownForm();
    SetSoundMixes(123, 10, 20);
    auto* from = Strip(4);
    auto* to = static_cast<TFrameMultiChnStrip*>(Strip(9));
    Part other{};
    other[MultiPart::Bank] = 0;
    other[MultiPart::Number] = 1;
    other[MultiPart::Transp] = 64;
    other[MultiPart::Detune] = 64;
    to->SetData(other.data());
    const Part before = other;

    // Paste before any copy changes nothing.
    Named<QPushButton>("BtnPaste", to)->click();
    Part out = other;
    to->GetData(out.data());
    EXPECT_EQ(out, before);

    static_cast<TFrameMultiChnStrip*>(from)->SetData(SomePart().data());
    Named<QPushButton>("BtnCopy", from)->click();
    // The clipboard holds 16 bytes; byte 9 stays 0 because the strip does not write it.
    ASSERT_EQ(PartClipboard->size(), 16u);
    EXPECT_EQ((*PartClipboard)[9], 0);  // bytes the strip does not write stay 0
    Named<QPushButton>("BtnPaste", to)->click();
    out = other;
    to->GetData(out.data());
    const Part copied = SomePart();
    // Offsets 0..8 and 12..15 take the copied part, while 9..11 and 16..21 keep the target's own
    // bytes, and the pasted program's FX2 mix of 20 shows.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15}) EXPECT_EQ(out[i], copied[i]) << i;
    for (int i : {9, 10, 11, 16, 17, 18, 19, 20, 21}) EXPECT_EQ(out[i], other[i]) << i;
    EXPECT_EQ(Named<QSpinBox>("udFX2Mix", to)->value(), 20);
}

// Item texts read "code - category: name" with the name padded: sound 0 is "A001" and drum map 10
// is "D11" at item 310.
TEST_F(Rows, ProgramNamesFollowTheMemoryImageAndKeepSelections) {
    ShownForm();
    Sounds[0].SetName("Bass One");
    Sounds[0].SetCategory("Bass");
    DrumMaps[10].SetName("Kit Eleven");
    auto* strip = static_cast<TFrameMultiChnStrip*>(Strip(0));
    Part part = SomePart();
    part[MultiPart::Bank] = 4;
    part[MultiPart::Number] = 10;
    strip->SetData(part.data());
    ShowPage(1);
    auto* list = Named<QComboBox>("cbProgram", strip);
    ASSERT_EQ(list->count(), 320);
    EXPECT_EQ(list->itemText(0), "A001 - Bass: Bass One        ");
    EXPECT_EQ(list->itemText(310), "D11 - Drums: Kit Eleven      ");
    EXPECT_EQ(list->currentIndex(), 310);
    // A name changed in the memory image shows when the page is shown again.
    ShowPage(0);
    Sounds[0].SetName("Bass Two");
    ShowPage(1);
    EXPECT_EQ(Named<QComboBox>("cbProgram", Strip(7))->itemText(0),
              "A001 - Bass: Bass Two        ");
    EXPECT_EQ(list->currentIndex(), 310);
    ShowPage(2);
    auto* lineList = Named<QComboBox>("cbProgram", DrumLine(0));
    // The drum line lists only the 300 sounds.
    EXPECT_EQ(lineList->count(), 300);
    EXPECT_EQ(lineList->itemText(0), "A001 - Bass: Bass Two        ");
}

TEST_F(Rows, OnlyOneDrumMapPerMulti) {
    TForm1& f = ShownForm();
    tolvar_ui::ScriptedUi scripted;
    // Chooses an item as a user would, firing activated, and returns what the list shows
    // afterwards.
    auto choose = [&](int strip, int item) {
        auto* list = Named<QComboBox>("cbProgram", Strip(strip));
        list->setCurrentIndex(item);
        emit list->activated(item);
        return list->currentIndex();
    };
    // Items from 300 are drum maps: strip 0 takes one, and a second on strip 1 is undone to item 5
    // with one Error box.
    EXPECT_EQ(choose(0, 300), 300);  // the first drum map passes
    EXPECT_EQ(choose(1, 5), 5);
    EXPECT_TRUE(scripted.boxes.shown.empty());
    EXPECT_EQ(choose(1, 319), 5);  // a second one is undone
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].title, "Error");
    EXPECT_EQ(scripted.boxes.shown[0].text, "You cannot use more than one DrumSet in a Multi");
    EXPECT_EQ(scripted.boxes.shown[0].icon, tolvar_ui::MsgIcon::Warning);
    // Moving strip 0 to another drum map keeps one drum map in the multi, so no box appears.
    EXPECT_EQ(choose(0, 301), 301);  // moving the one drum map is fine
    EXPECT_EQ(scripted.boxes.shown.size(), 1u);

    // A multi that already holds two drum maps shows them silently; then every change is undone.
    MidiMsg data;
    f.EditMulti.GetData(data);
    // Parts 0 and 1 both on bank 4 are loaded without a box; any later choice, even a sound on
    // strip 2, is then undone with a new box.
    data[MultiData::Parts[0] + MultiPart::Bank] = 4;
    data[MultiData::Parts[1] + MultiPart::Bank] = 4;
    data[MultiData::Parts[2] + MultiPart::Bank] = 0;
    f.EditMulti.SetData(data);
    f.MultiToControls();
    EXPECT_EQ(scripted.boxes.shown.size(), 1u);
    const int before = Named<QComboBox>("cbProgram", Strip(2))->currentIndex();
    EXPECT_EQ(choose(2, 42), before);
    EXPECT_EQ(scripted.boxes.shown.size(), 2u);
}

TEST_F(Rows, Fx1MixShownOnItsStripsOnlyAndThePatternNowhere) {
    ShownForm();
    ShowPage(1);
    // Only strips 0..3 show an FX1 mix; every strip shows FX2 and none shows the pattern.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FALSE(Named<QSpinBox>("udPattern", Strip(i))->isVisible()) << i;
        EXPECT_EQ(Named<QSpinBox>("udFX1Mix", Strip(i))->isVisible(), i < 4) << i;
        EXPECT_TRUE(Named<QSpinBox>("udFX2Mix", Strip(i))->isVisible()) << i;
    }
}

}  // namespace
