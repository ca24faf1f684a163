/*
 * Tracks one bulk receive at a time in state shared at file scope. Begin resets the state when a
 * get-all or a range receive starts. Await marks each expected item and counts it in total, and
 * CountDump marks each answer as it arrives. EndIfComplete or GiveUp then ends the receive. When a
 * range receive ends, its awaited flags are kept with a time window, so answers that arrive
 * afterwards can be recognised as late. Each late answer pushes its windows further out. The
 * counters are exported as read-only references.
 */
#include "midi/BulkReceiveState.h"

#include <algorithm>
#include <cstdio>

namespace BulkReceiveState {

namespace {
// active is 0 or 1. awaited and arrived hold one flag per item, indexed from 0 to ItemCount-1.
int active = 0;
int firstDestination = 0;
int received = 0;
int kind = 0;
int total = 0;
int firstSource = 0;
std::vector<char> awaited(ItemCount, 0);
std::vector<char> arrived(ItemCount, 0);

// A range receive that ended, while its late answers are dropped. Each keeps its own window, so
// one that ends later never hides an earlier one's late answers.
struct EndedRange {
    std::vector<char> awaited;
    std::chrono::steady_clock::time_point until;
};
std::vector<EndedRange> ended;

void ForgetClosedWindows(std::chrono::steady_clock::time_point now) {
    ended.erase(std::remove_if(ended.begin(), ended.end(),
                               [now](const EndedRange& r) { return now >= r.until; }),
                ended.end());
}

bool IsRangeKind(int receiveKind) {
    return receiveKind == SoundRange || receiveKind == MultiRange || receiveKind == DrumsRange;
}

// Every way a receive ends comes here.
void End() {
    // A second End does nothing. Only a range receive leaves behind a late-answer window, holding
    // a copy of its awaited flags.
    if (!active) return;
    active = 0;
    if (!IsRangeKind(kind)) return;
    const auto now = LateAnswerClock();
    ForgetClosedWindows(now);
    ended.push_back({awaited, now + LateAnswerWindow});
}

bool IsItem(int item) {
    return item >= 0 && item < ItemCount;
}

void Begin(int receiveKind, int source, int destination) {
    kind = receiveKind;
    active = 1;
    firstDestination = destination;
    firstSource = source;
    received = 0;
    total = 0;
    awaited.assign(ItemCount, 0);
    arrived.assign(ItemCount, 0);
}

void Await(int item) {
    if (!IsItem(item) || awaited[item]) return;
    awaited[item] = 1;
    ++total;
}
}  // namespace

const int& Active = active;
const int& FirstDestination = firstDestination;
const int& Received = received;
const int& Kind = kind;
const int& Total = total;
const int& FirstSource = firstSource;

ClockHook LateAnswerClock = [] { return std::chrono::steady_clock::now(); };

int ItemOf(int rangeKind, int slot) {
    switch (rangeKind) {
        case SoundRange:
            // For example, slot 150 gives FirstSoundItem + 150, while slot 300 gives -1, which
            // Await ignores.
            return slot >= 0 && slot < 300 ? FirstSoundItem + slot : -1;
        case MultiRange:
            return slot >= 0 && slot < 100 ? FirstMultiItem + slot : -1;
        case DrumsRange:
            return slot >= 0 && slot < 20 ? FirstDrumsItem + slot : -1;
        default:
            return -1;
    }
}

std::string ItemName(int item) {
    // For example, sound slot 150 names itself "B051", the letter from 150/100 and the number from
    // 150%100 + 1. The first multi item is "M001". An item outside every range gets an empty name.
    char name[16] = "";
    if (item == GlobalsItem) return "Globals";
    if (item >= FirstSoundItem && item < FirstMultiItem) {
        const int slot = item - FirstSoundItem;
        std::snprintf(name, sizeof name, "%c%03d", 'A' + slot / 100, slot % 100 + 1);
    } else if (item >= FirstMultiItem && item < FirstDrumsItem) {
        std::snprintf(name, sizeof name, "M%03d", item - FirstMultiItem + 1);
    } else if (item >= FirstDrumsItem && item < ItemCount) {
        std::snprintf(name, sizeof name, "D%03d", item - FirstDrumsItem + 1);
    }
    return name;
}

void StartGetAll() {
    Begin(GetAll, 0, 0);
    // Every item is awaited, so total ends equal to ItemCount.
    for (int item = 0; item < ItemCount; ++item) Await(item);
}

void StartRange(int rangeKind, int source, int destination, int count) {
    Begin(rangeKind, source, destination);
    // Slots past the range, and items already awaited, add nothing. For example, a sound range
    // from slot 290 with a count of 20 awaits only slots 290-299, so total is 10.
    for (int j = 0; j < count; ++j) Await(ItemOf(rangeKind, source + j));
}

void ShortenTo(int count) {
    int kept = 0;
    received = 0;
    // The first count awaited items, in item order, are kept and the rest are dropped. received is
    // recounted over only the kept items, so answers that came for dropped items no longer count.
    for (int item = 0; item < ItemCount; ++item) {
        if (!awaited[item]) continue;
        if (kept < count) {
            ++kept;
            if (arrived[item]) ++received;
        } else {
            awaited[item] = 0;
        }
    }
    total = kept;
    EndIfComplete();
}

bool Awaits(int item) {
    return active != 0 && IsItem(item) && awaited[item];
}

bool IsLateAnswer(int item) {
    // An item the current receive still awaits is a regular answer, not a late one.
    if (ended.empty() || !IsItem(item) || Awaits(item)) return false;
    const auto now = LateAnswerClock();
    ForgetClosedWindows(now);
    bool late = false;
    for (EndedRange& range : ended) {
        if (!range.awaited[item]) continue;
        // The window restarts from now, so a run of late answers keeps it open.
        range.until = now + LateAnswerWindow;
        late = true;
    }
    return late;
}

int DestinationOf(int slot) {
    // For a range receive, slots shift by the gap between destination and source. For example,
    // with source 10 and destination 50, slot 13 goes to 53.
    return kind == GetAll ? slot : firstDestination + slot - firstSource;
}

bool CountDump(int item) {
    // With no receive under way, every dump is counted and accepted.
    if (!active) {
        ++received;
        return true;
    }
    // Items not awaited, and repeat answers for an item, are refused and not counted.
    if (!Awaits(item) || arrived[item]) return false;
    arrived[item] = 1;
    ++received;
    return true;
}

void EndIfComplete() {
    // A receive whose total is 0 ends at the first call here.
    if (active && received >= total) End();
}

std::vector<int> Missing() {
    std::vector<int> missing;
    if (!active) return missing;
    for (int item = 0; item < ItemCount; ++item)
        if (awaited[item] && !arrived[item]) missing.push_back(item);
    return missing;
}

void GiveUp() {
    End();
}

void Reset() {
    active = 0;
    firstDestination = 0;
    received = 0;
    kind = 0;
    total = 0;
    firstSource = 0;
    awaited.assign(ItemCount, 0);
    arrived.assign(ItemCount, 0);
    // Unlike End, this also drops every late-answer window.
    ended.clear();
}

}  // namespace BulkReceiveState
