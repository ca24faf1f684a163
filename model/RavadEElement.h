#pragma once
// The stored programs: sound, multi and drum map, each the data bytes of its dump.

#include <cstdio>
#include <map>

#include "model/MidiPort.h"

// Old location index -> new location index, built by "Update sorting".
using LocationMap = std::map<int, int>;

class RavadEElement {
public:
    RavadEElement(int type, unsigned dataSize, int nameOffset);
    RavadEElement(const RavadEElement& other);
    RavadEElement& operator=(const RavadEElement& other);
    ~RavadEElement() = default;  // not virtual: holders keep the concrete class

    virtual void Send(const MidiMsg& prefix);
    virtual bool Save(FILE* file);
    virtual bool Load(FILE* file);
    virtual void SetData(const MidiMsg& bytes);
    virtual void GetData(MidiMsg& out);
    virtual void UpdateName();

    const char* GetName() const { return name; }
    void SetName(const char* text);
    bool operator==(const RavadEElement& other) const;
    bool operator!=(const RavadEElement& other) const { return !(*this == other); }

    int Type() const { return type; }
    const MidiMsg& Data() const { return data; }

protected:
    MidiMsg data;
    char name[128];
    int32_t nameOffset;
    int32_t type;
};

class RavadESound : public RavadEElement {
public:
    static constexpr int DataSize = 383;
    RavadESound();
    explicit RavadESound(const char* fileName);
    RavadESound(const RavadESound& other);
    RavadESound& operator=(const RavadESound& other);

    void UpdateName() override;
    const char* GetCategory() const { return category; }
    void SetCategory(const char* text);
    bool operator==(const RavadESound& other) const;
    bool operator!=(const RavadESound& other) const { return !(*this == other); }
    void InitDefaults();

private:
    char category[128];
};

class RavadEMulti : public RavadEElement {
public:
    static constexpr int DataSize = 384;
    RavadEMulti();
    explicit RavadEMulti(const char* fileName);
    RavadEMulti(const RavadEMulti& other) = default;
    RavadEMulti& operator=(const RavadEMulti& other);

    void InitDefaults();
    bool RemapSounds(const LocationMap& map);
    bool RemapDrums(const LocationMap& map);
    bool UsesSound(unsigned char number, int bank) const;
};

class RavadEDrums : public RavadEElement {
public:
    static constexpr int DataSize = 384;
    RavadEDrums();
    explicit RavadEDrums(const char* fileName);
    RavadEDrums(const RavadEDrums& other) = default;
    RavadEDrums& operator=(const RavadEDrums& other);

    void InitDefaults();
    bool RemapSounds(const LocationMap& map);
    bool UsesSound(unsigned char number, int bank) const;
};
