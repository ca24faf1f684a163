/*
 * Packs a source pointer and row numbers into bytes under a private MIME type, and reads them back
 * only when they carry this process's id and token. Each public query decodes the payload afresh
 * through Decode, which refuses missing data, another format or any header or size mismatch, so
 * each returns its empty value then.
 */
#include "ui/DragPayload.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QRandomGenerator>
#include <utility>

namespace tolvar_ui {

const char* const ProgramRowsMimeType = "application/x-tolvar-program-rows";

namespace {

// Layout (big-endian): qint64 process id, quint64 process token, quint64 source, quint32 row
// count, then the rows as qint32.
constexpr qsizetype HeaderBytes = 8 + 8 + 8 + 4;

// Drawn once per process; another process cannot know it, so its bytes cannot pass for ours.
quint64 ProcessToken() {
    // A function-local static, drawn on the first call, whether that is an encode or a decode.
    static const quint64 token = QRandomGenerator::system()->generate64();
    return token;
}

struct Payload {
    quint64 source = 0;
    QList<int> rows;
};

bool Decode(const QMimeData* data, Payload& out) {
    if (!data || !data->hasFormat(ProgramRowsMimeType)) return false;
    return DecodeProgramRows(data->data(ProgramRowsMimeType), out.source, out.rows);
}

}  // namespace

QByteArray EncodeProgramRows(const QObject* source, const QList<int>& rows) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, matching the layout above; the pointer travels as
    // an integer.
    out << qint64(QCoreApplication::applicationPid()) << ProcessToken()
        << quint64(reinterpret_cast<quintptr>(source)) << quint32(rows.size());
    for (int row : rows) out << qint32(row);
    return bytes;
}

bool DecodeProgramRows(const QByteArray& bytes, quint64& source, QList<int>& rows) {
    // Shorter than the header cannot hold one, so it is refused before reading.
    if (bytes.size() < HeaderBytes) return false;
    QDataStream in(bytes);
    qint64 pid = 0;
    quint64 token = 0;
    quint64 from = 0;
    quint32 count = 0;
    in >> pid >> token >> from >> count;
    if (in.status() != QDataStream::Ok || pid != QCoreApplication::applicationPid() ||
        token != ProcessToken())
        return false;
    // The count must describe exactly the bytes that follow; nothing is reserved before that.
    const qsizetype rowBytes = bytes.size() - HeaderBytes;
    // For example three rows make 28 + 12 = 40 bytes: rowBytes is 12, so count must be exactly 3.
    if (rowBytes % 4 != 0 || qsizetype(count) != rowBytes / 4) return false;
    QList<int> read;
    read.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        qint32 row = 0;
        in >> row;
        read.append(row);
    }
    if (in.status() != QDataStream::Ok) return false;
    // The outputs are written only here, so on any refusal source and rows keep the caller's
    // values.
    source = from;
    rows = std::move(read);
    return true;
}

QMimeData* MakeProgramRowsPayload(const QObject* source, const QList<int>& rows) {
    auto* data = new QMimeData;
    data->setData(ProgramRowsMimeType, EncodeProgramRows(source, rows));
    return data;
}

bool IsProgramRowsPayload(const QMimeData* data) {
    Payload p;
    return Decode(data, p);
}

const QObject* ProgramRowsSource(const QMimeData* data) {
    Payload p;
    if (!Decode(data, p)) return nullptr;
    // Turns the stored integer back into the pointer value EncodeProgramRows was given.
    return reinterpret_cast<const QObject*>(static_cast<quintptr>(p.source));
}

QList<int> ProgramRowsOf(const QMimeData* data) {
    Payload p;
    if (!Decode(data, p)) return {};
    return p.rows;
}

}  // namespace tolvar_ui
