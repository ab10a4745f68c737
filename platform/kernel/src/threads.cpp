// Threads with at least 1 MiB of stack, known by small ids so that a thread
// record can hold them; an id is forgotten when its thread ends.
#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "velmora/kernel.h"
#include "velmora/process_wide.h"

namespace velmora::kernel {

// Process-wide (velmora/process_wide.h), so not in an unnamed namespace.
struct VELMORA_PROCESS_WIDE ThreadTable {
    std::mutex mutex;
    std::condition_variable ended;
    std::map<TID, pthread_t> running;
    TID next = 2;  // 1 is the process's first thread
};

namespace {

constexpr size_t kMinimumStack = size_t{1024} * 1024;

ThreadTable& Threads() {
    return ProcessWide<ThreadTable>();
}

struct ThreadStart {
    PFNTHREAD function;
    uintptr_t argument;
    TID tid;
};

void* RunThread(void* raw) {
    auto* start = static_cast<ThreadStart*>(raw);
    ThreadStart copy = *start;
    delete start;
    copy.function(copy.argument);
    auto& table = Threads();
    {
        std::lock_guard lock(table.mutex);
        table.running.erase(copy.tid);
    }
    table.ended.notify_all();
    return nullptr;
}

size_t StackSize(ULONG requested) {
    size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    size_t size = requested < kMinimumStack ? kMinimumStack : requested;
    return (size + page - 1) / page * page;
}

}  // namespace
}  // namespace velmora::kernel

using namespace velmora::kernel;

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, uintptr_t param, ULONG flag, ULONG cbStack) {
    if (ptid == nullptr || pfn == nullptr || (flag & ~STACK_COMMITTED) != 0)
        return ERROR_INVALID_PARAMETER;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return ERROR_NOT_ENOUGH_MEMORY;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, StackSize(cbStack));

    auto& table = Threads();
    std::unique_lock lock(table.mutex);
    TID tid = table.next++;
    if (table.next == 0) table.next = 2;
    // The id is known before the thread runs, so that it may read it from
    // the record that *ptid points into.
    *ptid = tid;
    auto* start = new ThreadStart{pfn, param, tid};
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, RunThread, start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete start;
        *ptid = 0;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    table.running[tid] = thread;
    return NO_ERROR;
}

APIRET DosWaitThread(PTID ptid, ULONG option) {
    if (ptid == nullptr || option > DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
    auto& table = Threads();
    std::unique_lock lock(table.mutex);
    auto it = table.running.find(*ptid);
    if (it == table.running.end() || pthread_equal(it->second, pthread_self()))
        return ERROR_INVALID_THREADID;
    if (option == DCWW_NOWAIT) return ERROR_THREAD_NOT_TERMINATED;
    TID tid = *ptid;
    table.ended.wait(lock, [&] { return table.running.count(tid) == 0; });
    return NO_ERROR;
}
