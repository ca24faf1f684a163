#pragma once
// Saves DeviceId and GlobalParams and puts them back at the end of the scope, so that a test
// changing them leaves the next one the values it found.

#include <cstring>

#include "model/ravadEGlobal.h"

class ScopedGlobals {
public:
    ScopedGlobals() : savedId(DeviceId.load()) {
        std::memcpy(savedParams, GlobalParams, sizeof savedParams);
    }
    ~ScopedGlobals() {
        std::memcpy(GlobalParams, savedParams, sizeof savedParams);
        DeviceId = savedId;
    }
    ScopedGlobals(const ScopedGlobals&) = delete;
    ScopedGlobals& operator=(const ScopedGlobals&) = delete;

private:
    unsigned char savedId;
    unsigned char savedParams[GlobalParamsSize];
};
