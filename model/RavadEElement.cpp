/*
 * Holds a stored program as its raw dump bytes and moves it between file records, SysEx dumps and
 * the editor. RavadEElement keeps the byte vector and a name cached from it. Load, SetData,
 * SetName, the copy operations and InitDefaults each end by calling UpdateName, which RavadESound
 * overrides to also cache its category. The subclasses add a fixed data size and defaults set when
 * no template file can be read. They also walk the bank/number references inside their blocks to
 * remap or look them up. Bytes read from files pass through FitRecordData before they replace the
 * data.
 */
#include "model/RavadEElement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "model/FileInts.h"
#include "model/ravadEGlobal.h"

namespace {

using tolvar_model::ReadInt32;
using tolvar_model::WriteInt32;

// Copies count bytes of data from offset into out and terminates it; bytes beyond the data
// (which a full-length element never has) read as zero.
void ReadField(const MidiMsg& data, int offset, int count, char* out) {
    for (int i = 0; i < count; ++i) {
        size_t at = static_cast<size_t>(offset) + static_cast<size_t>(i);
        out[i] = at < data.size() ? static_cast<char>(data[at]) : '\0';
    }
    out[count] = '\0';
}

// Opens a single-program file, skips its header and loads its record into element. False when
// the file cannot be read: missing, not a regular file, or a read error (the caller then sets
// the built-in defaults). A record that does not fit leaves the element as it was.
bool LoadTemplate(RavadEElement& element, const char* fileName) {
    if (!fileName) return false;
    FILE* file = tolvar_model::OpenRegularFile(fileName);
    if (!file) return false;
    // The header is 32 bytes plus two 4-byte values; it is skipped, not checked.
    unsigned char header[32 + 2 * 4];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) {
        // Load below meets the end of the file and leaves the element zero.
    }
    element.Load(file);
    // Only a stream error counts as failure here. A short file, or a record of another type or
    // length, returns true, and the caller keeps the zero-filled element instead of calling
    // InitDefaults.
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    return !readFailed;
}

// Rewrites the sound references (bank 0-2, number) of the blocks at offsets. Returns how many
// were found in map. A value that would not fit a 7-bit bank byte is not taken.
template <size_t count>
int RemapSoundRefs(MidiMsg& data, const std::array<int, count>& offsets, int bankField,
                   int numberField, const LocationMap& map) {
    int found = 0;
    for (int base : offsets) {
        unsigned char& bank = data[base + bankField];
        unsigned char& number = data[base + numberField];
        // Only sound banks 0-2 are remapped; drum, all and edit-buffer codes are skipped.
        if (bank > BankCode::BankC) continue;
        // Bank 1, number 23 looks up key 123.
        auto it = map.find(bank * 100 + number);
        if (it == map.end()) continue;
        int value = it->second;
        // Negative values and banks above 127 are skipped so the bytes stay 7-bit. A value of 205
        // becomes bank 2, number 5.
        if (value < 0 || value / 100 > 0x7F) continue;
        bank = static_cast<unsigned char>(value / 100);
        number = static_cast<unsigned char>(value % 100);
        ++found;
    }
    return found;
}

// True at the first block whose bank and number bytes equal the pair asked for. bank is compared
// as an int, so 4 finds parts on BankDrums.
template <size_t count>
bool UsesRef(const MidiMsg& data, const std::array<int, count>& offsets, int bankField,
             int numberField, unsigned char number, int bank) {
    for (int base : offsets) {
        if (int(data[base + bankField]) == bank && data[base + numberField] == number) return true;
    }
    return false;
}

}  // namespace

namespace tolvar_model {

FILE* OpenRegularFile(const char* fileName) {
    if (!fileName) return nullptr;
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    const int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat info {};
    // The test runs on the opened descriptor, so it applies to the very file that will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // On success the FILE owns fd and fclose closes it. O_NONBLOCK stays set, which does not
    // change reads of a regular file.
    FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

void FitRecordData(int type, unsigned char* data, std::size_t size) {
    struct TextField {
        std::size_t offset, length;
    };
    // Zero-filled, so unused entries are {0, 0} and match no index. An unknown type has no text
    // fields, so each of its bytes above 127 becomes 0x7F.
    std::array<TextField, 2> texts{};
    switch (type) {
        case RavadEElement::TypeSound:
            texts = {{{SoundData::Name, SoundData::NameLength},
                      {SoundData::Category, SoundData::CategoryLength}}};
            break;
        case RavadEElement::TypeMulti:
            texts[0] = {MultiData::Name, MultiData::NameLength};
            break;
        case RavadEElement::TypeDrums:
            texts[0] = {DrumMapData::Name, DrumMapData::NameLength};
            break;
        default:
            break;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] < 0x80) continue;
        bool inText = false;
        for (const TextField& t : texts)
            inText = inText || (i >= t.offset && i - t.offset < t.length);
        data[i] = inText ? '?' : 0x7F;
    }
}

}  // namespace tolvar_model

namespace tolvar_model {

// ---- RavadEElement ----

RavadEElement::RavadEElement(int type, unsigned dataSize, int nameOffset)
    : data(dataSize, 0), name{}, nameOffset(nameOffset), type(type) {}

// name is rebuilt from the copied data rather than copied. Inside this constructor only the base
// UpdateName runs, so a derived cache is refilled by the derived copy constructor.
RavadEElement::RavadEElement(const RavadEElement& other)
    : data(other.data), name{}, nameOffset(other.nameOffset), type(other.type) {
    RavadEElement::UpdateName();
}

RavadEElement& RavadEElement::operator=(const RavadEElement& other) {
    if (this != &other) {
        data = other.data;
        nameOffset = other.nameOffset;
        type = other.type;
        // Qualified, so only the name is refreshed; RavadESound::operator= re-reads its category
        // afterwards.
        RavadEElement::UpdateName();
    }
    return *this;
}

// SendSysEx adds the header, clears bit 7 of each byte and appends the checksum. Its result is not
// returned.
void RavadEElement::Send(const MidiMsg& prefix) const {
    MidiMsg body;
    body.reserve(prefix.size() + data.size());
    body.insert(body.end(), prefix.begin(), prefix.end());
    body.insert(body.end(), data.begin(), data.end());
    SendSysEx(body, true);
}

bool RavadEElement::Save(FILE* file) const {
    if (!file) return false;
    bool ok = WriteInt32(file, type) && WriteInt32(file, static_cast<int32_t>(data.size())) &&
              (data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size());
    // A full disk shows only when the buffer goes out.
    return std::fflush(file) == 0 && ok;
}

bool RavadEElement::Load(FILE* file) {
    if (!file) return false;
    int32_t recordType = 0;
    // A record of another element type fails here, before any data is read.
    if (!ReadInt32(file, recordType) || recordType != type) return false;
    int32_t length = 0;
    // The length must equal the fixed data size exactly.
    if (!ReadInt32(file, length) || length < 0 || static_cast<size_t>(length) != data.size())
        return false;
    // Reading into a separate buffer and swapping only after a complete read leaves the element
    // unchanged on a short file, though the file position has moved.
    MidiMsg bytes(data.size());
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return false;
    // Fitting before the swap keeps any byte above 127 from a file out of data.
    tolvar_model::FitRecordData(type, bytes.data(), bytes.size());
    data.swap(bytes);
    UpdateName();
    return true;
}

void RavadEElement::SetData(const MidiMsg& bytes) {
    // data.size() thus stays the size given at construction.
    if (bytes.size() != data.size()) return;
    data = bytes;
    UpdateName();
}

void RavadEElement::GetData(MidiMsg& out) const {
    out = data;
}

void RavadEElement::UpdateName() {
    ReadField(data, nameOffset, ElementNameLength, name);
}

void RavadEElement::WriteText(int offset, int count, const char* text) {
    // strnlen stops at count, so text need not end within count chars. A null text writes all
    // blanks.
    size_t n = text ? strnlen(text, static_cast<size_t>(count)) : 0;
    for (int i = 0; i < count; ++i) {
        size_t at = static_cast<size_t>(offset) + static_cast<size_t>(i);
        if (at >= data.size()) return;
        // With count 4 and "Pad" this writes P, a, d and a blank. The unsigned cast lets the next
        // line blank bytes above 127.
        unsigned char c = static_cast<size_t>(i) < n ? static_cast<unsigned char>(text[i]) : ' ';
        data[at] = c < 0x80 ? c : ' ';
    }
}

void RavadEElement::SetName(const char* text) {
    WriteText(nameOffset, ElementNameLength, text);
    RavadEElement::UpdateName();
}

bool RavadEElement::operator==(const RavadEElement& other) const {
    if (this == &other) return true;
    return std::strcmp(name, other.name) == 0 && nameOffset == other.nameOffset &&
           type == other.type && data == other.data;
}

// ---- RavadESound ----

RavadESound::RavadESound() : RavadESound(TemplateFile) {}

RavadESound::RavadESound(const char* fileName)
    : RavadEElement(TypeSound, DataSize, SoundData::Name), category{} {
    // Load's virtual UpdateName already reaches RavadESound inside this constructor, so category
    // gets filled. InitDefaults runs only when the file cannot be read.
    if (!LoadTemplate(*this, fileName)) InitDefaults();
}

RavadESound::RavadESound(const RavadESound& other) : RavadEElement(other), category{} {
    // The base copy constructor refreshed only the name; this call, now dispatched to RavadESound,
    // fills category.
    UpdateName();
}

RavadESound& RavadESound::operator=(const RavadESound& other) {
    if (this != &other) {
        RavadEElement::operator=(other);
        UpdateName();
    }
    return *this;
}

void RavadESound::UpdateName() {
    RavadEElement::UpdateName();
    ReadField(data, SoundData::Category, SoundData::CategoryLength, category);
}

void RavadESound::SetCategory(const char* text) {
    WriteText(SoundData::Category, SoundData::CategoryLength, text);
    UpdateName();
}

bool RavadESound::operator==(const RavadESound& other) const {
    if (this == &other) return true;
    return std::strcmp(name, other.name) == 0 && std::strcmp(category, other.category) == 0 &&
           nameOffset == other.nameOffset && type == other.type && data == other.data;
}

void RavadESound::InitDefaults() {
    data.assign(DataSize, 0);
    SetName("Init Voice");
    SetCategory("Misc");
    for (int osc : SoundData::Osc) {
        data[osc + OscBlock::Octave] = 64;
        data[osc + OscBlock::SemiTone] = 64;
        data[osc + OscBlock::Detune] = 64;
        data[osc + OscBlock::PB] = 66;
        data[osc + OscBlock::KeybdTrack] = 64;
        data[osc + OscBlock::WF] = 4;
        data[osc + OscBlock::PWM] = 64;
    }
    // Fills ModeTrigger through Release inclusive, so it relies on those fields lying contiguously
    // in that order.
    for (int env : {SoundData::FltEnv, SoundData::AmpEnv, SoundData::Env3, SoundData::Env4}) {
        // The mode and trigger byte gets 64 as well.
        std::fill(data.begin() + env + EnvelopeBlock::ModeTrigger,
                  data.begin() + env + EnvelopeBlock::Release + 1, 64);
    }
    UpdateName();
}

// ---- RavadEMulti ----

RavadEMulti::RavadEMulti() : RavadEMulti(TemplateFile) {}

RavadEMulti::RavadEMulti(const char* fileName)
    : RavadEElement(TypeMulti, DataSize, MultiData::Name) {
    if (!LoadTemplate(*this, fileName)) InitDefaults();
}

RavadEMulti& RavadEMulti::operator=(const RavadEMulti& other) {
    RavadEElement::operator=(other);
    return *this;
}

void RavadEMulti::InitDefaults() {
    data.assign(DataSize, 0);
    SetName("Init Multi");
    data[MultiData::MultiVolume] = 100;
    // Part i gets sound number i + 1 on bank 0 and MIDI channel byte i + 2; part 0 gets number 1
    // and channel byte 2.
    for (int i = 0; i < MultiData::PartCount; ++i) {
        const int part = MultiData::Parts[i];
        data[part + MultiPart::Bank] = 0;
        data[part + MultiPart::Number] = static_cast<unsigned char>(i + 1);
        data[part + MultiPart::MidiChn] = static_cast<unsigned char>(i + 2);
        data[part + MultiPart::Vol] = 100;
        data[part + MultiPart::Transp] = 64;
        data[part + MultiPart::Detune] = 64;
        data[part + MultiPart::Pan] = 64;
        data[part + MultiPart::LowVel] = 1;
        data[part + MultiPart::HighVel] = 127;
        data[part + MultiPart::LowKey] = 0;
        data[part + MultiPart::HighKey] = 127;
        data[part + 16] = 63;  // no field name; the instrument's own init value
    }
    UpdateName();
}

bool RavadEMulti::RemapSounds(const LocationMap& map) {
    return RemapSoundRefs(data, MultiData::Parts, MultiPart::Bank, MultiPart::Number, map) > 0;
}

bool RavadEMulti::RemapDrums(const LocationMap& map) {
    int found = 0;
    for (int part : MultiData::Parts) {
        // Only parts on BankDrums are touched, and only their number byte changes.
        if (data[part + MultiPart::Bank] != BankCode::BankDrums) continue;
        unsigned char& number = data[part + MultiPart::Number];
        // Drum map 7 looks up 407; a value of 412 sets number 12. Negative values are skipped.
        auto it = map.find(BankCode::BankDrums * 100 + number);
        if (it == map.end() || it->second < 0) continue;
        number = static_cast<unsigned char>(it->second % 100);
        ++found;
    }
    return found > 0;
}

bool RavadEMulti::UsesSound(unsigned char number, int bank) const {
    return UsesRef(data, MultiData::Parts, MultiPart::Bank, MultiPart::Number, number, bank);
}

// ---- RavadEDrums ----

RavadEDrums::RavadEDrums() : RavadEDrums(TemplateFile) {}

RavadEDrums::RavadEDrums(const char* fileName)
    : RavadEElement(TypeDrums, DataSize, DrumMapData::Name) {
    if (!LoadTemplate(*this, fileName)) InitDefaults();
}

RavadEDrums& RavadEDrums::operator=(const RavadEDrums& other) {
    RavadEElement::operator=(other);
    return *this;
}

void RavadEDrums::InitDefaults() {
    data.assign(DataSize, 0);
    SetName("Init Drums");
    // Instrument i gets sound i on bank 0 and key i + 40, so instrument 0 plays key 40.
    for (int i = 0; i < DrumMapData::InstrumentCount; ++i) {
        const int inst = DrumMapData::Instruments[i];
        data[inst + DrumInstrument::Bank] = 0;
        data[inst + DrumInstrument::Number] = static_cast<unsigned char>(i);
        data[inst + DrumInstrument::Pan] = 64;
        data[inst + DrumInstrument::Key] = static_cast<unsigned char>(i + 40);
        data[inst + DrumInstrument::Transpose] = 64;
        data[inst + DrumInstrument::Vol] = 100;
    }
    UpdateName();
}

bool RavadEDrums::RemapSounds(const LocationMap& map) {
    return RemapSoundRefs(data, DrumMapData::Instruments, DrumInstrument::Bank,
                          DrumInstrument::Number, map) > 0;
}

bool RavadEDrums::UsesSound(unsigned char number, int bank) const {
    return UsesRef(data, DrumMapData::Instruments, DrumInstrument::Bank, DrumInstrument::Number,
                   number, bank);
}

}  // namespace tolvar_model
