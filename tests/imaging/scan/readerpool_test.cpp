// The reader pool with a stand-in reader that misbehaves on request
// (fakereader.cpp): every failure becomes an unreadable report naming its
// reason and the next file is read; readers are kept across files and
// started again only after a failure; Cancel ends a reader at once; the
// time limit starts again after each PDF page; at most the pool's number of
// readers run at once.
#include "imaging/scan/reader.h"
#include "imaging/scan/readerpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>

namespace {

using namespace scan;

const QString kFake = QStringLiteral(ZIN_FAKE_READER);

TReaderLimits limitsOf(int seconds) {
    TReaderLimits limits;
    limits.TimeoutSeconds = seconds;
    return limits;
}

// The limit the page test measures against.
TReaderLimits shortLimits() {
    return limitsOf(1);
}
// The limit where a test does not wait for it: minutes, so that a reader
// started on a busy machine answers within it.
TReaderLimits roomyLimits() {
    return limitsOf(120);
}

TEST(ReaderPool, EachFailureIsNamedAndTheNextFileIsRead) {
    struct TCase {
        const char* Name;
        TUnreadable Reason;
        const char* Detail;
    };
    const TCase cases[] = {
        {"segv", TUnreadable::ReaderFault, ""},    {"abort", TUnreadable::ReaderFault, ""},
        {"exit", TUnreadable::ReaderFault, ""},    {"garbage", TUnreadable::ReaderFault, ""},
        {"oom", TUnreadable::OutOfMemory, "2048"}, {"hang", TUnreadable::TimedOut, "5"},
    };
    for (const TCase& c : cases) {
        // The reader that hangs ends at the deadline; a few seconds leave
        // the readers before and after it time to start on a busy machine.
        const bool hang = std::string_view(c.Name) == "hang";
        TReaderPool pool(hang ? limitsOf(5) : roomyLimits(), 1, kFake);
        const TScanReport first = pool.readFile(QStringLiteral("/labels/before"));
        ASSERT_EQ(first.Status, TScanStatus::Found) << c.Name;
        const TScanReport failed = pool.readFile(QStringLiteral("/labels/") + c.Name);
        EXPECT_EQ(failed.Status, TScanStatus::Unreadable) << c.Name;
        EXPECT_EQ(failed.Reason, c.Reason) << c.Name;
        EXPECT_EQ(failed.Detail, c.Detail) << c.Name;
        const TScanReport next = pool.readFile(QStringLiteral("/labels/after"));
        ASSERT_EQ(next.Status, TScanStatus::Found) << c.Name;
        EXPECT_EQ(next.Symbols.at(0).Number, "after");
        // The failed reader was replaced by a new one, once.
        EXPECT_EQ(pool.startedCount(), 2) << c.Name;
    }
}

TEST(ReaderPool, ReadersAreKeptAcrossFiles) {
    TReaderPool pool(roomyLimits(), 1, kFake);
    for (int i = 0; i < 20; ++i) {
        const TScanReport report = pool.readFile(QStringLiteral("/labels/%1").arg(i));
        ASSERT_EQ(report.Status, TScanStatus::Found);
        EXPECT_EQ(report.Symbols.at(0).Number, std::to_string(i));
        EXPECT_EQ(report.Symbols.at(0).X, 1);
        EXPECT_EQ(report.Symbols.at(0).Y, 2);
    }
    EXPECT_EQ(pool.startedCount(), 1);
}

TEST(ReaderPool, TheTimeLimitStartsAgainAfterEachPage) {
    // Five pages of 600 ms each under a limit of 1 s.
    TReaderPool pool(shortLimits(), 1, kFake);
    std::vector<int> done;
    const TScanReport report =
        pool.readFile(QStringLiteral("/labels/pages"), {}, [&done](int d, int) {
            if (done.empty() || done.back() != d)
                done.push_back(d);
            return true;
        });
    EXPECT_EQ(report.Status, TScanStatus::Found);
    // Progress came through, page by page.
    EXPECT_EQ(done.size(), 6u); // the start, then five pages
    EXPECT_EQ(done.back(), 5 * passCount());
}

TEST(ReaderPool, CancelEndsTheReaderAtOnce) {
    TReaderLimits limits;
    limits.TimeoutSeconds = 3600;
    TReaderPool pool(limits, 1, kFake);
    std::atomic<bool> cancel{false};
    std::thread user([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    const TScanReport report = pool.readFile(QStringLiteral("/labels/hang"), {},
                                             [&cancel](int, int) { return !cancel.load(); });
    user.join();
    EXPECT_EQ(report.Status, TScanStatus::Cancelled);
    EXPECT_EQ(pool.readFile(QStringLiteral("/labels/ok")).Status, TScanStatus::Found);
    EXPECT_EQ(pool.startedCount(), 2);
}

TEST(ReaderPool, AMissingReaderIsNamed) {
    TReaderPool pool({}, 1, QStringLiteral("/nonexistent/zintarra-reader"));
    const TScanReport report = pool.readFile(QStringLiteral("/labels/ok"));
    EXPECT_EQ(report.Status, TScanStatus::Unreadable);
    EXPECT_EQ(report.Reason, TUnreadable::NoReader);
    EXPECT_EQ(report.Detail, "No such file or directory");
}

TEST(ReaderPool, AtMostItsReadersRunForManyThreads) {
    TReaderPool pool(roomyLimits(), 2, kFake);
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&pool, &right, t] {
            for (int i = 0; i < 10; ++i) {
                const std::string name = std::to_string(t * 100 + i);
                const TScanReport report =
                    pool.readFile(QStringLiteral("/labels/") + QString::fromStdString(name));
                if (report.Status == TScanStatus::Found && report.Symbols.at(0).Number == name)
                    ++right;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(right, 60);
    EXPECT_EQ(pool.startedCount(), 2);
}

} // namespace
