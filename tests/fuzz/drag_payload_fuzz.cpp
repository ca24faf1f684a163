// The program list's drag payload decoder. Input: one byte choosing whether the rest follows
// this process's genuine payload header (process id and token) or stands alone, then bytes.
//
// Invariants: only bytes this process's encoder would make are taken, and they decode to what
// encodes back to the same bytes; a refusal changes nothing; the MIME-data front end agrees.
// With fuzz.sh's malloc limit, a count that sized an allocation from the bytes shows as a crash.
#include <QByteArray>
#include <QList>
#include <QMimeData>

#include "tests/fuzz/FuzzSupport.h"
#include "ui/DragPayload.h"

using tolvar_fuzz::Bytes;
using tolvar_fuzz::Check;
using namespace tolvar_ui;

namespace {

// Process id and token, as every payload of this process starts.
QByteArray GenuineHeader() {
    return EncodeProgramRows(nullptr, {}).left(16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    QByteArray bytes = (data[0] & 1) ? GenuineHeader() : QByteArray();
    bytes.append(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    quint64 source = 7;
    QList<int> rows{-1};
    const bool taken = DecodeProgramRows(bytes, source, rows);
    if (taken) {
        Check(bytes.size() == 28 + 4 * rows.size(), "row count does not match the bytes");
        const auto* object = reinterpret_cast<const QObject*>(static_cast<quintptr>(source));
        Check(EncodeProgramRows(object, rows) == bytes, "decoded payload encodes differently");
    } else {
        Check(source == 7 && rows == QList<int>{-1}, "a refused payload changed the results");
    }
    QMimeData mime;
    mime.setData(ProgramRowsMimeType, bytes);
    Check(IsProgramRowsPayload(&mime) == taken, "MIME front end disagrees with the decoder");
    Check(ProgramRowsOf(&mime) == (taken ? rows : QList<int>{}), "rows differ via MIME data");
    return 0;
}

void TolvarFuzzSeeds(tolvar_fuzz::Seeds& seeds) {
    // A seed file outlives this process, so genuine payloads are stored without their header.
    QObject list;
    const QList<QList<int>> selections = {{}, {0}, {3, 5}, {0, 1, 2, 99, 399}, {-1, 1 << 30}};
    for (const QList<int>& rows : selections) {
        const QByteArray body = EncodeProgramRows(&list, rows).mid(16);
        Bytes input{1};
        input.insert(input.end(), body.begin(), body.end());
        seeds.Add(input);
    }
    // The forged 20-byte form: process id, source, row count FF FF FF FF.
    Bytes forged{0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0xFF, 0xFF, 0xFF, 0xFF};
    seeds.Add(forged);
    seeds.Add({1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
}
