/*
 * Resets the global settings to their defaults by writing a fixed table of byte values into
 * GlobalParams and setting DeviceId to 0.
 */
#include "model/DataLayouts.h"
#include "model/ravadEGlobal.h"

// The instrument's unit defaults. Bytes without a field, and FX2Link, are left as they are.
void InitGlobalParams() {
    namespace F = GlobalParamsField;
    struct Default {
        int byte;
        unsigned char value;
    };
    // Each entry names a byte offset in the global block and its value. Offsets absent from the
    // table, such as 13-14, 35 and 36-52, keep whatever they held before.
    static constexpr Default defaults[] = {
        {F::LeadByte, F::LeadByteValue},
        {F::InitInst1Number, 0},
        {F::InitInst2Number, 1},
        {F::InitInst3Number, 2},
        {F::InitInst4Number, 3},
        {F::TuneCents, 64},
        {F::Transpose, 64},
        {F::CtrlSend, 0},
        {F::CtrlReceive, 0},
        {F::InitInst1Bank, 0},
        {F::InitInst2Bank, 0},
        {F::InitInst3Bank, 0},
        {F::InitInst4Bank, 0},
        {F::ArpSend, 0},
        {F::ClockSource, 0},
        {F::InitSelect, 0},
        {F::InitMode, 0},
        {F::InitMultiNumber, 0},
        {F::MidiChn, 0},
        {F::SysExDevId, 0},
        {F::Local, 0},
        {F::PopupTime, 10},
        {F::LabelTime, 10},
        {F::Contrast, 10},
        {F::OnVelCurve, 0},
        {F::RelVelCurve, 0},
        {F::PressureCurve, 0},
        {F::ExtInputGain, 0},
        {F::CtrlW, 0},
        {F::CtrlX, 1},
        {F::CtrlY, 2},
        {F::CtrlZ, 3},
        {F::PgmChgRx, 0},
        {F::MixInSend, 0},
        {F::MixInLevel, 0},
        {F::PedalOffset, 64},
        {F::PedalGain, 0},
        {F::PedalCurve, 0},
        {F::PedalCtrl, 0},
        {F::PgmChgTx, 0},
    };
    DeviceId = 0;
    // The loop writes in table order, and each offset appears once.
    for (const Default& d : defaults) GlobalParams[d.byte] = d.value;
}
