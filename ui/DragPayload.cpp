#include "ui/DragPayload.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace tolvar_ui {

const char* const ProgramRowsMimeType = "application/x-tolvar-program-rows";

namespace {

struct Payload {
    qint64 pid = -1;
    quint64 source = 0;
    QList<int> rows;
};

bool Decode(const QMimeData* data, Payload& out) {
    if (!data || !data->hasFormat(ProgramRowsMimeType)) return false;
    QByteArray bytes = data->data(ProgramRowsMimeType);
    QDataStream in(&bytes, QIODevice::ReadOnly);
    in >> out.pid >> out.source >> out.rows;
    return in.status() == QDataStream::Ok;
}

}  // namespace

QMimeData* MakeProgramRowsPayload(const QObject* source, const QList<int>& rows) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint64(QCoreApplication::applicationPid()) << quint64(reinterpret_cast<quintptr>(source))
        << rows;
    auto* data = new QMimeData;
    data->setData(ProgramRowsMimeType, bytes);
    return data;
}

bool IsProgramRowsPayload(const QMimeData* data) {
    Payload p;
    return Decode(data, p);
}

const QObject* ProgramRowsSource(const QMimeData* data) {
    Payload p;
    if (!Decode(data, p) || p.pid != QCoreApplication::applicationPid()) return nullptr;
    return reinterpret_cast<const QObject*>(static_cast<quintptr>(p.source));
}

QList<int> ProgramRowsOf(const QMimeData* data) {
    Payload p;
    if (!Decode(data, p)) return {};
    return p.rows;
}

}  // namespace tolvar_ui
