/*
 * Builds instrument dumps for tests by handing bodies to the simulator's ravadesim functions;
 * ProgramDump puts id, bank and number in front of the data to form the body.
 */
#include "tests/support/SysExDumps.h"

#include <algorithm>

#include "tools/sim/SimInstrument.h"

MidiMsg SysExDump(unsigned char device, const MidiMsg& body) {
    return ravadesim::Dump(device, body);
}

MidiMsg ProgramDump(unsigned char id, unsigned char bank, unsigned char number, const MidiMsg& data,
                    unsigned char device) {
    // Three leading bytes plus the data, so 4 data bytes make a 7-byte body.
    MidiMsg body(3 + data.size());
    body[0] = id;
    body[1] = bank;
    body[2] = number;
    std::copy(data.begin(), data.end(), body.begin() + 3);
    return ravadesim::Dump(device, body);
}

MidiMsg GlobalDump(const MidiMsg& data, unsigned char device) {
    return ravadesim::GlobalDump(device, data);
}
