// The program list's drag payload against forged and foreign bytes: refused before any row is
// read, without sizing an allocation from the bytes, and never handed to the list's handlers.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "app/ProgramList.h"
#include "ui/DragPayload.h"

using namespace tolvar_ui;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// While it lives, the process may map at most 512 MiB more than it has now, so an allocation
// sized from a forged count fails loudly instead of passing unseen. The sanitizer's shadow
// memory does not fit under such a limit; there the fuzz target's malloc limit stands in.
class AddressSpaceCap {
public:
    AddressSpaceCap() {
        if (AddressSanitizer || getrlimit(RLIMIT_AS, &saved) != 0) return;
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        if (pages <= 0) return;
        rlimit capped = saved;
        capped.rlim_cur = static_cast<rlim_t>(pages) * 4096u + (512u << 20);
        if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur < capped.rlim_cur) return;
        active = setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap() {
        if (active) setrlimit(RLIMIT_AS, &saved);
    }
    bool Active() const { return active; }

private:
    rlimit saved{};
    bool active = false;
};

QByteArray Header(qint64 pid, QByteArray tokenFrom, quint64 source, quint32 count) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << pid;
    bytes += tokenFrom.mid(8, 8);  // the process token of a genuine payload
    QDataStream rest(&bytes, QIODevice::Append);
    rest << source << count;
    return bytes;
}

std::unique_ptr<QMimeData> Under(const QByteArray& bytes) {
    auto data = std::make_unique<QMimeData>();
    data->setData(ProgramRowsMimeType, bytes);
    return data;
}

TEST(DragPayloadHardening, HugeRowCountsAreRefusedWithoutAllocating) {
    QObject list;
    const QByteArray genuine = EncodeProgramRows(&list, {});
    const qint64 pid = QCoreApplication::applicationPid();
    // The 20-byte form of old (process id, source, count FF FF FF FF) and the same count
    // behind a genuine header of this process.
    QByteArray oldForm;
    {
        QDataStream out(&oldForm, QIODevice::WriteOnly);
        out << pid << quint64(reinterpret_cast<quintptr>(&list)) << quint32(0xFFFFFFFF);
    }
    ASSERT_EQ(oldForm.size(), 20);
    const QByteArray forged[] = {
        oldForm,
        Header(pid, genuine, reinterpret_cast<quintptr>(&list), 0xFFFFFFFF),
        Header(pid, genuine, reinterpret_cast<quintptr>(&list), 0xFFFFFFFE),
        Header(pid, genuine, reinterpret_cast<quintptr>(&list), 0x40000000),
    };
    AddressSpaceCap cap;
    for (const QByteArray& bytes : forged) {
        const auto data = Under(bytes);
        EXPECT_FALSE(IsProgramRowsPayload(data.get())) << bytes.toHex().constData();
        EXPECT_EQ(ProgramRowsSource(data.get()), nullptr);
        EXPECT_TRUE(ProgramRowsOf(data.get()).isEmpty());
    }
    if (!cap.Active()) std::printf("(no address-space cap in this build)\n");
}

TEST(DragPayloadHardening, OnlyExactlyTheBytesThisProcessMadeCount) {
    QObject list;
    const QByteArray good = EncodeProgramRows(&list, {0, 7, 99});
    const qint64 pid = QCoreApplication::applicationPid();
    QByteArray otherToken = good;
    otherToken[12] = static_cast<char>(otherToken[12] ^ 0x01);
    QByteArray otherPid = good;
    otherPid[7] = static_cast<char>(otherPid[7] ^ 0x01);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case refused[] = {
        {"empty", {}},
        {"header cut short", good.left(27)},
        {"last row cut short", good.chopped(1)},
        {"a row missing", good.chopped(4)},
        {"a byte too many", good + QByteArray(1, '\0')},
        {"a row too many", good + QByteArray(4, '\0')},
        {"count one too high",
         Header(pid, good, reinterpret_cast<quintptr>(&list), 4) + good.mid(28)},
        {"count one too low",
         Header(pid, good, reinterpret_cast<quintptr>(&list), 2) + good.mid(28)},
        {"token of another process", otherToken},
        {"process id of another process", otherPid},
    };
    for (const Case& c : refused) {
        quint64 source = 1;
        QList<int> rows{5};
        EXPECT_FALSE(DecodeProgramRows(c.bytes, source, rows)) << c.what;
        EXPECT_EQ(source, 1u) << c.what;
        EXPECT_EQ(rows, QList<int>{5}) << c.what;
        EXPECT_FALSE(IsProgramRowsPayload(Under(c.bytes).get())) << c.what;
    }
    quint64 source = 0;
    QList<int> rows;
    ASSERT_TRUE(DecodeProgramRows(good, source, rows));
    EXPECT_EQ(source, quint64(reinterpret_cast<quintptr>(&list)));
    EXPECT_EQ(rows, (QList<int>{0, 7, 99}));
}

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

TEST(DragPayloadHardening, TheListIgnoresForeignPayloadsAndTakesItsOwn) {
    RecordingList list;
    QByteArray foreign = EncodeProgramRows(&list, {1});
    foreign[15] = static_cast<char>(foreign[15] ^ 0x40);  // the token of some other process
    list.Enter(Under(foreign).get());
    EXPECT_FALSE(list.accepted);
    EXPECT_TRUE(list.asked.isEmpty());

    std::unique_ptr<QMimeData> own(MakeProgramRowsPayload(&list, {1}));
    list.Enter(own.get());
    EXPECT_TRUE(list.accepted);
    EXPECT_EQ(list.asked, QList<QObject*>{&list});
}

}  // namespace
