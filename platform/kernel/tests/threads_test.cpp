/*
 * Checks starting threads, waiting for them and the millisecond counter. RunWorker notes in the
 * shared Worker what the new thread sees, and the test reads those notes only after DosWaitThread
 * has reported its end. The release flag is atomic because the test sets it while the worker polls
 * it.
 */
#include <pthread.h>

#include <atomic>

#include "gtest/gtest.h"
#include "velmora/kernel.h"

namespace {

struct Worker {
    TID tid = 0;
    TID seenTid = 0;
    size_t stackSize = 0;
    std::atomic<bool> release{false};
};

void RunWorker(uintptr_t arg) {
    auto* worker = reinterpret_cast<Worker*>(arg);
    // The id must be in the record before this function starts; if it were stored later, seenTid
    // could stay 0.
    worker->seenTid = worker->tid;
    pthread_attr_t attr;
    // Asks the running thread for its attributes, which gives the real stack size, not the 8192
    // requested.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &worker->stackSize);
    pthread_attr_destroy(&attr);
    while (!worker->release) DosSleep(1);
}

TEST(DosCreateThread, RunsWithTheIdAlreadyInTheRecordAndABigStack) {
    Worker worker;
    ASSERT_EQ(
        DosCreateThread(&worker.tid, RunWorker, reinterpret_cast<uintptr_t>(&worker), 0, 8192),
        NO_ERROR);
    EXPECT_NE(worker.tid, 0u);
    TID tid = worker.tid;
    EXPECT_EQ(DosWaitThread(&tid, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
    // Must come before the blocking wait, or the worker would loop and the wait would not return.
    worker.release = true;
    EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(worker.seenTid, worker.tid);
    EXPECT_GE(worker.stackSize, 256u * 1024u) << "8 KiB asked, far more given";
    EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), ERROR_INVALID_THREADID) << "ended threads are gone";
}

TEST(DosCreateThread, RefusesWhatItCannotDo) {
    TID tid = 0;
    EXPECT_EQ(DosCreateThread(&tid, nullptr, 0, 0, 65536), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCreateThread(&tid, RunWorker, 0, CREATE_SUSPENDED, 65536),
              ERROR_INVALID_PARAMETER);
    TID unknown = 0x7FFFFFFF;
    EXPECT_EQ(DosWaitThread(&unknown, DCWW_WAIT), ERROR_INVALID_THREADID);
}

TEST(DosQuerySysInfo, CountsMillisecondsAcrossASleep) {
    ULONG before = 0, after = 0;
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &before, sizeof before), NO_ERROR);
    DosSleep(30);
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &after, sizeof after), NO_ERROR);
    // Unsigned subtraction still gives the elapsed time if the count wraps between the two
    // readings.
    EXPECT_GE(after - before, 30u);
    EXPECT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &after, 2), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQuerySysInfo(1, 1, &after, sizeof after), ERROR_INVALID_PARAMETER);
}

}  // namespace
