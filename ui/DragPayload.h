#pragma once
// Drag-and-drop payload for rows dragged out of the program list.
//
// The rows travel under a private MIME type, never as plain text, so that a text editor or
// another program cannot drop text on the editor and be taken for the program list. The
// payload names the widget the drag started in; a drop handler asks for that source and
// compares it with the list it accepts drags from. The row selection itself is read from the
// source list when the drop arrives, as the list keeps it while dragging.
//
//   QDrag* drag = new QDrag(list);
//   drag->setMimeData(tolvar_ui::MakeProgramRowsPayload(list));
//   ...
//   void dragEnterEvent(QDragEnterEvent* e) {
//       if (tolvar_ui::ProgramRowsSource(e->mimeData()) == Form1->lvPrograms) e->accept();
//   }

#include <QList>

class QMimeData;
class QObject;

namespace tolvar_ui {

// The private MIME type of the payload.
extern const char* const ProgramRowsMimeType;

// A new payload naming source; the caller owns it (QDrag takes it over). rows is optional
// extra information (for example the dragged row positions) readable with ProgramRowsOf.
QMimeData* MakeProgramRowsPayload(const QObject* source, const QList<int>& rows = {});

// True when data carries program list rows (from this process or another).
bool IsProgramRowsPayload(const QMimeData* data);

// The widget the drag started in, or nullptr when data is no such payload or was made by
// another process (a pointer from there means nothing here).
const QObject* ProgramRowsSource(const QMimeData* data);

// The rows given to MakeProgramRowsPayload; empty when data is no such payload.
QList<int> ProgramRowsOf(const QMimeData* data);

}  // namespace tolvar_ui
