#pragma once
// Drag-and-drop payload for rows dragged out of the program list.
//
// The rows travel under a private MIME type, never as plain text, so that a text editor or
// another program cannot drop text on the editor and be taken for the program list. The
// payload names the widget the drag started in; a drop handler asks for that source and
// compares it with the list it accepts drags from. The row selection itself is read from the
// source list when the drop arrives, as the list keeps it while dragging.
//
// Only payloads made by this very process count: the bytes carry the process id and a random
// token of the process, and anything else under the MIME type is refused before its rows are
// read. The row count is checked against the bytes there are, so forged bytes never size an
// allocation.
//
//   // In the list's startDrag: the selected rows, always copied, never moved.
//   auto* drag = new QDrag(this);
//   drag->setMimeData(tolvar_ui::MakeProgramRowsPayload(this, selectedRows));
//   drag->exec(Qt::CopyAction, Qt::CopyAction);
//
//   // In a target's dragEnterEvent, dragMoveEvent and dropEvent:
//   if (tolvar_ui::IsProgramRowsPayload(e->mimeData()) &&
//       tolvar_ui::ProgramRowsSource(e->mimeData()) == acceptedList) {
//       e->setDropAction(Qt::CopyAction);
//       e->accept();
//   }

#include <QByteArray>
#include <QList>

class QMimeData;
class QObject;

namespace tolvar_ui {

// The private MIME type of the payload.
extern const char* const ProgramRowsMimeType;

// A new payload naming source; the caller owns it (QDrag takes it over). rows is optional
// extra information (for example the dragged row positions) readable with ProgramRowsOf.
QMimeData* MakeProgramRowsPayload(const QObject* source, const QList<int>& rows = {});

// True when data carries program list rows made by this process.
bool IsProgramRowsPayload(const QMimeData* data);

// The widget the drag started in, or nullptr when data is no such payload or was made by
// another process (a pointer from there means nothing here).
const QObject* ProgramRowsSource(const QMimeData* data);

// The rows given to MakeProgramRowsPayload; empty when data is no such payload.
QList<int> ProgramRowsOf(const QMimeData* data);

// The bytes under ProgramRowsMimeType, and back. DecodeProgramRows is true only for bytes that
// EncodeProgramRows made in this process, exactly as made; source is then the pointer value
// given to it.
QByteArray EncodeProgramRows(const QObject* source, const QList<int>& rows);
bool DecodeProgramRows(const QByteArray& bytes, quint64& source, QList<int>& rows);

}  // namespace tolvar_ui
