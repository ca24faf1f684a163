#pragma once
// The stored programs: sound, multi and drum map, each the data bytes of its dump.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>

#include "model/DataLayouts.h"
#include "model/ElementDecls.h"
#include "model/MidiPort.h"

// Old location index -> new location index, built by "Update sorting".
using LocationMap = std::map<int, int>;

namespace tolvar_model {

// Opens fileName for binary reading only when it is a regular file. A FIFO or device named like
// a program file would block or feed endless bytes, and a directory opens but cannot be read;
// all of these give nullptr, as a missing file does. The open itself never blocks.
FILE* OpenRegularFile(const char* fileName);

// Makes the data of a record read from a file fit the instrument: a data byte above 127
// becomes 127, a name or category byte above 127 becomes '?'. type selects the text fields
// (RavadEElement::ElementType). Every reader of stored records goes through this.
void FitRecordData(int type, unsigned char* data, std::size_t size);

// An element does not know its bank or number: where it sits is its identity.
class RavadEElement {
public:
    enum ElementType : int32_t { TypeSound = 0, TypeMulti = 1, TypeDrums = 2 };

    RavadEElement(int type, unsigned dataSize, int nameOffset);
    RavadEElement(const RavadEElement& other);
    RavadEElement& operator=(const RavadEElement& other);
    virtual ~RavadEElement() = default;

    // Sends prefix (dump id, bank, number) followed by the data as a SysEx dump with checksum.
    // The port layer's MidiPortError passes through.
    virtual void Send(const MidiMsg& prefix) const;
    // Writes the element's record (int32 type, int32 length, data; little-endian) at the
    // file's position. False when a write fails.
    virtual bool Save(FILE* file) const;
    // Reads a record at the file's position. All or nothing: on a type or length mismatch, or
    // when the file ends anywhere inside the record, the element is unchanged and the result
    // is false. The data read are fitted with tolvar_model::FitRecordData.
    virtual bool Load(FILE* file);
    // Takes bytes only when they have the element's data length; anything else is ignored.
    virtual void SetData(const MidiMsg& bytes);
    virtual void GetData(MidiMsg& out) const;
    // Re-reads the cached name (a sound also its category) from the data.
    virtual void UpdateName();

    // The 16 name characters, trailing blanks included (fewer if the field holds a zero).
    const char* GetName() const { return name; }
    // Writes the first 16 characters of text, blank-filled. Characters outside 7-bit ASCII
    // become blanks, since the data travel in SysEx messages.
    void SetName(const char* text);
    bool operator==(const RavadEElement& other) const;
    bool operator!=(const RavadEElement& other) const { return !(*this == other); }

    int Type() const { return type; }
    int NameOffset() const { return nameOffset; }
    const MidiMsg& Data() const { return data; }

protected:
    // Copies the blank-filled text into count data bytes from offset.
    void WriteText(int offset, int count, const char* text);

    MidiMsg data;
    char name[128];
    int32_t nameOffset;
    int32_t type;
};

class RavadESound final : public RavadEElement {
public:
    static constexpr int DataSize = SoundData::Size;
    static constexpr const char* TemplateFile = "Init.qss";

    RavadESound();
    explicit RavadESound(const char* fileName);
    RavadESound(const RavadESound& other);
    RavadESound& operator=(const RavadESound& other);

    void UpdateName() override;
    // The 4 category characters, trailing blanks included (fewer if the field holds a zero).
    const char* GetCategory() const { return category; }
    // Writes the first 4 characters of text, blank-filled, 7-bit as SetName.
    void SetCategory(const char* text);
    bool operator==(const RavadESound& other) const;
    bool operator!=(const RavadESound& other) const { return !(*this == other); }
    void InitDefaults();

private:
    char category[128];
};

class RavadEMulti final : public RavadEElement {
public:
    static constexpr int DataSize = MultiData::Size;
    static constexpr const char* TemplateFile = "Init.qsm";

    RavadEMulti();
    explicit RavadEMulti(const char* fileName);
    RavadEMulti(const RavadEMulti& other) = default;
    RavadEMulti& operator=(const RavadEMulti& other);

    void InitDefaults();
    // Parts on sound banks 0-2: key bank * 100 + number, value -> bank value / 100, number
    // value % 100. True when at least one part was found in the map.
    bool RemapSounds(const LocationMap& map);
    // Parts on BankDrums: key 400 + number, number := value % 100.
    bool RemapDrums(const LocationMap& map);
    // True when a part references bank/number (bank 4 asks for a drum map).
    bool UsesSound(unsigned char number, int bank) const;
};

class RavadEDrums final : public RavadEElement {
public:
    static constexpr int DataSize = DrumMapData::Size;
    static constexpr const char* TemplateFile = "Init.qsd";

    RavadEDrums();
    explicit RavadEDrums(const char* fileName);
    RavadEDrums(const RavadEDrums& other) = default;
    RavadEDrums& operator=(const RavadEDrums& other);

    void InitDefaults();
    // Instruments on sound banks 0-2, as RavadEMulti::RemapSounds.
    bool RemapSounds(const LocationMap& map);
    bool UsesSound(unsigned char number, int bank) const;
};

}  // namespace tolvar_model
