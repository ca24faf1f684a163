/*
 * Builds, checks and sends the instrument's SysEx messages and holds the shared port, device id
 * and global parameter state. Outgoing messages end in SendRawMessage, which hands them to midiOut
 * when one is set. SysEx messages get their header from MakeSysExHeader and their checksum and F7
 * from FinishSysEx. IsValidSysEx checks incoming messages against the current DeviceId.
 * ParseGlobalDump copies a dump into GlobalParams, which SendGlobalDump sends back.
 */
#include "model/ravadEGlobal.h"

#include <algorithm>

std::unique_ptr<MidiInPort> midiIn;
std::unique_ptr<MidiOutPort> midiOut;

std::atomic<unsigned char> DeviceId{0};
int QueryInterval = 300;

unsigned char GlobalParams[GlobalParamsSize] = {};

namespace {

constexpr size_t HeaderSize = DumpFrame::HeaderSize;

// Sum modulo 128: 0x10 and 0x7F give 0x8F, masked to 0x0F.
unsigned char ChecksumOf(MidiMsg::const_iterator first, MidiMsg::const_iterator last) {
    unsigned sum = 0;
    for (auto it = first; it != last; ++it) sum += *it;
    return static_cast<unsigned char>(sum & 0x7F);
}

bool SendRequest(unsigned char messageId, unsigned char bank, unsigned char number) {
    return SendSysEx(MidiMsg{messageId, bank, number}, false);
}

}  // namespace

void MakeSysExHeader(MidiMsg& msg) {
    // The device id field allows 0..127; masking keeps a stray value off the wire.
    msg.insert(msg.end(), {SysExStart, ManufacturerId, ModelId,
                           static_cast<unsigned char>(DeviceId.load() & 0x7F)});
}

void FinishSysEx(MidiMsg& msg, bool withChecksum) {
    if (withChecksum) {
        // The checksum covers everything after the 4-byte header; a message holding only the
        // header gets 0.
        const unsigned char sum =
            msg.size() > HeaderSize ? ChecksumOf(msg.begin() + HeaderSize, msg.end()) : 0;
        msg.push_back(sum);
    }
    msg.push_back(SysExEnd);
}

bool SendSysEx(const MidiMsg& body, bool withChecksum) {
    MidiMsg msg;
    msg.reserve(HeaderSize + body.size() + DumpFrame::TrailerSize);
    MakeSysExHeader(msg);
    // A data byte with bit 7 set would end the message early on the instrument's side.
    for (unsigned char b : body) msg.push_back(b & 0x7F);
    FinishSysEx(msg, withChecksum);
    return SendRawMessage(&msg);
}

bool SendRawMessage(MidiMsg* msg) {
    if (msg == nullptr) return false;
    // With no midiOut the message is dropped, yet true is still returned.
    if (midiOut) midiOut->sendMessage(*msg);
    return true;
}

bool SendShortMessage(int packed) {
    const unsigned value = static_cast<unsigned>(packed);
    // 0x403C90 sends 90 3C 40.
    MidiMsg msg{static_cast<unsigned char>(value & 0xFF),
                static_cast<unsigned char>((value >> 8) & 0xFF),
                static_cast<unsigned char>((value >> 16) & 0xFF)};
    return SendRawMessage(&msg);
}

unsigned char SysExChecksum(const MidiMsg& msg) {
    if (msg.size() < 7) return 0;
    // Skips the header and the last two bytes, the checksum and F7. For F0 3E 10 00 14 05 cs F7 it
    // sums 0x14 and 0x05 to 0x19.
    return ChecksumOf(msg.begin() + HeaderSize, msg.end() - 2);
}

bool IsValidSysEx(const MidiMsg& msg) {
    if (msg.empty()) return false;
    const unsigned char header[HeaderSize] = {SysExStart, ManufacturerId, ModelId, DeviceId.load()};
    // A message shorter than the header is compared only as far as it goes.
    const size_t compared = std::min(msg.size(), HeaderSize);
    if (!std::equal(msg.begin(), msg.begin() + compared, header)) return false;
    if (msg.back() != SysExEnd) return false;
    // Messages of 6 bytes or fewer get no checksum test.
    if (msg.size() > 6 && SysExChecksum(msg) != msg[msg.size() - 2]) return false;
    return true;
}

bool ParseGlobalDump(const MidiMsg& msg) {
    // Only a message of exactly GlobalDumpSize bytes is taken, which keeps the copy below in
    // bounds.
    if (msg.size() != static_cast<size_t>(GlobalDumpSize) || !IsValidSysEx(msg)) return false;
    // Program data stays 7-bit even if a malformed dump carries a high byte.
    for (int i = 0; i < GlobalParamsSize; ++i)
        GlobalParams[i] = msg[DumpFrame::GlobalDataOffset + i] & 0x7F;
    return true;
}

bool SendGlobalDump() {
    MidiMsg body;
    body.reserve(1 + GlobalParamsSize);
    body.push_back(MessageId::GlobalDump);
    body.insert(body.end(), GlobalParams, GlobalParams + GlobalParamsSize);
    return SendSysEx(body, true);
}

bool RequestSound(unsigned char number, unsigned char bank) {
    // Numbers 0-99 only; the bank byte is passed on unchecked.
    if (number >= 100) return false;
    return SendRequest(MessageId::SoundRequest, bank, number);
}

bool RequestAllSounds() {
    return SendRequest(MessageId::SoundRequest, BankCode::BankAll, 0);
}

bool RequestEditSound() {
    return SendRequest(MessageId::SoundRequest, BankCode::BankEditBuffer, 0);
}

bool RequestMulti(unsigned char number) {
    if (number >= 100) return false;
    return SendRequest(MessageId::MultiRequest, BankCode::BankA, number);
}

bool RequestAllMultis() {
    return SendRequest(MessageId::MultiRequest, BankCode::BankAll, 0);
}

bool RequestEditMulti() {
    return SendRequest(MessageId::MultiRequest, BankCode::BankEditBuffer, 0);
}

bool RequestDrums(unsigned char number) {
    // Drum maps take numbers 0-19.
    if (number >= 20) return false;
    return SendRequest(MessageId::DrumsRequest, BankCode::BankA, number);
}

bool RequestAllDrums() {
    return SendRequest(MessageId::DrumsRequest, BankCode::BankAll, 0);
}

bool RequestEditDrums() {
    return SendRequest(MessageId::DrumsRequest, BankCode::BankEditBuffer, 0);
}

bool RequestGlobalDump() {
    return SendSysEx(MidiMsg{MessageId::GlobalRequest}, false);
}
