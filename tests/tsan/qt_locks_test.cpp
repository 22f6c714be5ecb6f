// The tsan build sees Qt's locks: every call of a QMutex, QWaitCondition or
// QThread start/wait function from outside libQt5Core reaches the annotated
// one, data guarded by a QMutex in each way the library locks one (or handed
// over by a QThread's end) is not reported as a race, and the detector treats
// a QMutex as a mutex (a lock-order inversion is reported). Without qt_locks_tsan.cpp the guarded counters below are
// reported and the process ends with the detector's exit status.

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include "../common/waits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(TsanQtLocks, QtLockFunctionsAreTheAnnotatedOnes)
{
    const char *const names[] = {
        "_ZN6QMutex4lockEv",
        "_ZN6QMutex7tryLockEi",
        "_ZN6QMutex6unlockEv",
        "_ZN6QMutexD1Ev",
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer",
        "_ZN14QWaitCondition4waitEP6QMutexm",
        "_ZN7QThread5startENS_8PriorityE",
        "_ZN7QThread4waitE14QDeadlineTimer",
        "_ZN7QThread4waitEm",
    };
    for (const char *name : names) {
        SCOPED_TRACE(name);
        void *address = dlsym(RTLD_DEFAULT, name);
        ASSERT_NE(address, nullptr);
        Dl_info info{};
        ASSERT_NE(dladdr(address, &info), 0);
        EXPECT_THAT(info.dli_fname, testing::HasSubstr("orknet_tsan_qt"));
    }
}

struct LockStyle
{
    const char *name;
    std::function<void(QMutex &, int &)> increment;
};

TEST(TsanQtLocks, DataGuardedByAQMutexIsNoRace)
{
    const LockStyle styles[] = {
        {"QMutexLocker", [](QMutex &m, int &n) { QMutexLocker lock(&m); ++n; }},
        {"std::unique_lock", [](QMutex &m, int &n) { std::unique_lock<QMutex> lock(m); ++n; }},
        {"lock and unlock", [](QMutex &m, int &n) { m.lock(); ++n; m.unlock(); }},
        {"tryLock until it succeeds", [](QMutex &m, int &n) {
             while (!m.tryLock())
                 std::this_thread::yield();
             ++n;
             m.unlock();
         }},
        {"tryLock with a time-out", [](QMutex &m, int &n) {
             while (!m.tryLock(10)) {
             }
             ++n;
             m.unlock();
         }},
    };
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    for (const LockStyle &style : styles) {
        SCOPED_TRACE(style.name);
        QMutex mutex;
        int counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < kRounds; ++i)
                    style.increment(mutex, counter);
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(counter, kThreads * kRounds);
    }
}

TEST(TsanQtLocks, ARecursiveMutexMayBeLockedAgainByItsOwner)
{
    QMutex mutex(QMutex::Recursive);
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                QMutexLocker outer(&mutex);
                QMutexLocker inner(&mutex);
                ++counter;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(counter, 1500);
}

// A hand-over through a wait condition: the waiter's mutex is given back and
// taken again inside Qt.
TEST(TsanQtLocks, AWaitConditionHandsDataOver)
{
    QMutex mutex;
    QWaitCondition changed;
    int value = 0; // written by the producer, read by the consumer, under the mutex
    bool ready = false;
    bool taken = true;
    std::thread producer([&] {
        for (int i = 1; i <= 200; ++i) {
            QMutexLocker lock(&mutex);
            while (!taken)
                changed.wait(&mutex);
            value = i;
            ready = true;
            taken = false;
            changed.wakeAll();
        }
    });
    int sum = 0;
    for (int i = 1; i <= 200; ++i) {
        QMutexLocker lock(&mutex);
        while (!ready)
            changed.wait(&mutex, 60000);
        sum += value;
        ready = false;
        taken = true;
        changed.wakeAll();
    }
    producer.join();
    EXPECT_EQ(sum, 200 * 201 / 2);
}

// What a QThread did is ordered before what follows its wait(), also when
// the thread had ended before wait() was called (Qt then answers from its
// own state, without blocking).
TEST(TsanQtLocks, AQThreadsWorkIsSeenAfterItsWait)
{
    class Worker : public QThread
    {
    public:
        int result = 0; // written by the thread, read after wait()
    protected:
        void run() override { result = 42; }
    };
    for (const bool endedFirst : {true, false}) {
        SCOPED_TRACE(endedFirst ? "ended before wait()" : "waited for");
        Worker worker;
        worker.start();
        if (endedFirst)
            ASSERT_TRUE(testwait::until([&] { return worker.isFinished(); }));
        ASSERT_TRUE(endedFirst ? worker.wait(60000ul) : worker.wait());
        EXPECT_EQ(worker.result, 42);
        worker.result = 0;
    }
}

TEST(TsanQtLocksDeathTest, ALockOrderInversionIsReported)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            QMutex first;
            QMutex second;
            {
                QMutexLocker a(&first);
                QMutexLocker b(&second);
            }
            {
                QMutexLocker b(&second);
                QMutexLocker a(&first);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(66), "lock-order-inversion");
}

} // namespace
