#include "midi/BulkReceiveState.h"

namespace BulkReceiveState {

namespace {
int active = 0;
int firstDestination = 0;
int received = 0;
int kind = 0;
int total = 0;
int firstSource = 0;
}  // namespace

const int& Active = active;
const int& FirstDestination = firstDestination;
const int& Received = received;
const int& Kind = kind;
const int& Total = total;
const int& FirstSource = firstSource;

void StartGetAll(int count) {
    kind = GetAll;
    active = 1;
    firstDestination = 0;
    firstSource = 0;
    received = 0;
    total = count;
}

void StartRange(int rangeKind, int source, int destination, int count) {
    kind = rangeKind;
    active = 1;
    firstDestination = destination;
    firstSource = source;
    received = 0;
    total = count;
}

void ShortenTo(int count) {
    total = count;
    if (received >= total) active = 0;
}

void CountDump() {
    ++received;
}

void EndIfComplete() {
    if (received == total) active = 0;
}

void GiveUp() {
    active = 0;
}

void Reset() {
    active = 0;
    firstDestination = 0;
    received = 0;
    kind = 0;
    total = 0;
    firstSource = 0;
}

}  // namespace BulkReceiveState
