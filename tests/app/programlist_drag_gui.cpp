// The program list view takes drags only under a payload of this very process: a foreign
// payload never reaches the list's handlers.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <memory>

#include "app/ProgramList.h"
#include "ui/DragPayload.h"

using namespace tolvar_ui;

namespace {

// A list view that records what reaches its handlers.
class RecordingList : public ProgramListView {
public:
    RecordingList() {
        dragOverHandler = [this](QObject* source, const QPoint&, bool& accept) {
            asked.append(source);
            accept = true;
        };
    }
    void Enter(const QMimeData* data) {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        dragEnterEvent(&event);
        accepted = event.isAccepted();
    }
    QList<QObject*> asked;
    bool accepted = false;
};

TEST(ProgramListDrag, IgnoresForeignPayloadsAndTakesItsOwn) {
    RecordingList list;
    QByteArray foreign = EncodeProgramRows(&list, {1});
    foreign[15] = static_cast<char>(foreign[15] ^ 0x40);  // the token of some other process
    QMimeData foreignData;
    foreignData.setData(ProgramRowsMimeType, foreign);
    list.Enter(&foreignData);
    EXPECT_FALSE(list.accepted);
    EXPECT_TRUE(list.asked.isEmpty());

    std::unique_ptr<QMimeData> own(MakeProgramRowsPayload(&list, {1}));
    list.Enter(own.get());
    EXPECT_TRUE(list.accepted);
    EXPECT_EQ(list.asked, QList<QObject*>{&list});
}

}  // namespace
