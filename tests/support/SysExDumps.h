#pragma once
// Dumps as the instrument sends them, for tests and benchmarks. They are built by the simulated
// instrument's protocol code (tools/sim), which shares nothing with the code under test.
//
//   SysExDump(0, {0x14, ...})                       // any body, message id first
//   ProgramDump(0x10, 0, 5, data)                   // sound A006, device 0
//   GlobalDump(params, 3)                           // global dump for device 3

#include "model/MidiPort.h"

// Header for device, body, checksum over the body, F7.
MidiMsg SysExDump(unsigned char device, const MidiMsg& body);
// A program dump: id 0x10 sound, 0x11 multi, 0x12 drum map; bank and number as sent.
MidiMsg ProgramDump(unsigned char id, unsigned char bank, unsigned char number, const MidiMsg& data,
                    unsigned char device = 0);
// A global dump of data (the 200 parameter bytes).
MidiMsg GlobalDump(const MidiMsg& data, unsigned char device = 0);
