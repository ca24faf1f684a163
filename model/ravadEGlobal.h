#pragma once
// Port objects, transfer settings, the global parameter block and the instrument's
// system-exclusive messages.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "model/DataLayouts.h"
#include "model/MidiPort.h"

// The handles of the MIDI ports: put in place at start-up by the program (midi/ProgramMidi.h)
// or by tests.
extern std::unique_ptr<MidiInPort> midiIn;
extern std::unique_ptr<MidiOutPort> midiOut;

// Set and read on the UI thread, which also checks every incoming message: the MIDI input
// thread only queues them (midi/MidiInCallback.h). Atomic, so that a read from another thread
// is never a data race.
extern std::atomic<unsigned char> DeviceId;
extern int QueryInterval;  // milliseconds, 250..1000, default 300

extern unsigned char GlobalParams[GlobalParamsSize];

// Frame and message ids.
constexpr unsigned char SysExStart = 0xF0;
constexpr unsigned char SysExEnd = 0xF7;
constexpr unsigned char ManufacturerId = 0x3E;
constexpr unsigned char ModelId = 0x10;

namespace MessageId {
constexpr unsigned char SoundRequest = 0x00;
constexpr unsigned char MultiRequest = 0x01;
constexpr unsigned char DrumsRequest = 0x02;
constexpr unsigned char GlobalRequest = 0x04;
constexpr unsigned char SoundDump = 0x10;
constexpr unsigned char MultiDump = 0x11;
constexpr unsigned char DrumsDump = 0x12;
constexpr unsigned char GlobalDump = 0x14;
}  // namespace MessageId

namespace BankCode {
constexpr unsigned char BankA = 0x00;
constexpr unsigned char BankB = 0x01;
constexpr unsigned char BankC = 0x02;
constexpr unsigned char BankDrums = 0x04;  // a drum map referenced by a multi part
constexpr unsigned char BankAll = 0x10;
constexpr unsigned char BankEditBuffer = 0x20;
}  // namespace BankCode

void InitGlobalParams();

// Every sender hands its message to midiOut on the calling (UI) thread and returns true, without
// waiting for its delivery; with no midiOut or no open output port the message is silently
// dropped. MidiPortError from the port is not caught here.

// Appends F0 3E 10 <DeviceId>.
void MakeSysExHeader(MidiMsg& msg);
// Appends the checksum of the bytes from index 4 on (when asked), then F7.
void FinishSysEx(MidiMsg& msg, bool withChecksum);
// Sends header + body + finish; bit 7 of every body byte is cleared first.
bool SendSysEx(const MidiMsg& body, bool withChecksum);
// Sends msg unchanged; false only for a null msg.
bool SendRawMessage(MidiMsg* msg);
// Sends status, data 1, data 2 taken from bits 0-7, 8-15 and 16-23 of packed.
bool SendShortMessage(int packed);
// Sum of the bytes at index 4 .. length-3, modulo 128; 0 for messages of 6 bytes or fewer.
unsigned char SysExChecksum(const MidiMsg& msg);
// Header (as far as the message goes) matches the current DeviceId, last byte F7, and for
// messages longer than 6 bytes the checksum matches. Reads nothing but msg and DeviceId.
bool IsValidSysEx(const MidiMsg& msg);
// Takes a valid global dump (GlobalDumpSize bytes) into GlobalParams (7-bit). GlobalParams
// belongs to the UI thread, so only that thread calls this.
bool ParseGlobalDump(const MidiMsg& msg);
// Sends GlobalParams as a global dump of GlobalDumpSize bytes.
bool SendGlobalDump();

// Requests carry no checksum; an out-of-range number sends nothing and returns false.
bool RequestSound(unsigned char number, unsigned char bank);
bool RequestAllSounds();
bool RequestEditSound();
bool RequestMulti(unsigned char number);
bool RequestAllMultis();
bool RequestEditMulti();
bool RequestDrums(unsigned char number);
bool RequestAllDrums();
bool RequestEditDrums();
bool RequestGlobalDump();
