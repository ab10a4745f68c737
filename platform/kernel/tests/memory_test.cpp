/*
 * Checks DosAllocMem, DosFreeMem and DosQueryMem. A query takes its length in and out: it goes in
 * as the range asked for and comes back as the part from the start that shares the same rights.
 * Tests on allocated blocks look at the rights and at PAG_BASE, while tests on mmap pages with
 * changed rights check where the reported range is cut and which addresses are refused.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "gtest/gtest.h"
#include "velmora/kernel.h"

namespace {

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

struct Query {
    APIRET rc;
    ULONG length;
    ULONG flags;
};

// The flags start at 0xDEADBEEF, so a call that leaves them untouched cannot pass for a real
// answer such as 0. The const_cast is there because DosQueryMem takes a plain pointer.
Query QueryMem(const void* address, ULONG length) {
    Query q{0, length, 0xDEADBEEF};
    q.rc = DosQueryMem(const_cast<void*>(address), &q.length, &q.flags);
    return q;
}

TEST(DosAllocMem, GivesZeroedWritableBlocksAndRefusesNonsense) {
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 100000, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
    auto* bytes = static_cast<unsigned char*>(block);
    for (size_t i = 0; i < 100000; ++i) ASSERT_EQ(bytes[i], 0) << i;
    // Writes the full size asked for, which is no multiple of a 4 KiB page, so the partly used
    // last page is covered too.
    std::memset(bytes, 0xA5, 100000);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
    EXPECT_EQ(DosFreeMem(block), ERROR_INVALID_ADDRESS) << "a second free is refused";

    int onStack = 0;
    EXPECT_EQ(DosFreeMem(&onStack), ERROR_INVALID_ADDRESS);
    EXPECT_EQ(DosAllocMem(&block, 0, PAG_COMMIT | PAG_READ | PAG_WRITE), ERROR_INVALID_PARAMETER);
    // A request without PAG_WRITE is refused, not quietly granted with more rights than asked.
    EXPECT_EQ(DosAllocMem(&block, 16, PAG_COMMIT | PAG_READ), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocMem(nullptr, 16, PAG_COMMIT | PAG_WRITE), ERROR_INVALID_PARAMETER);
}

TEST(DosQueryMem, ReportsReadWriteBlocksAndTheirBase) {
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 64, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
    Query base = QueryMem(block, 18);
    EXPECT_EQ(base.rc, NO_ERROR);
    EXPECT_EQ(base.length, 18u);
    EXPECT_EQ(base.flags, PAG_COMMIT | PAG_READ | PAG_WRITE | PAG_BASE);
    EXPECT_EQ(QueryMem(block, 0).flags, PAG_COMMIT | PAG_READ | PAG_WRITE | PAG_BASE)
        << "a zero length still answers the rights";
    // Eight bytes into the block the rights are the same, but PAG_BASE is gone: it marks the start
    // of a block only.
    Query inside = QueryMem(static_cast<char*>(block) + 8, 8);
    EXPECT_EQ(inside.flags, PAG_COMMIT | PAG_READ | PAG_WRITE);
    DosFreeMem(block);

    int onStack = 0;
    EXPECT_EQ(QueryMem(&onStack, sizeof onStack).flags, PAG_COMMIT | PAG_READ | PAG_WRITE);
}

TEST(DosQueryMem, TellsReadOnlyAndUnmappedMemoryApart) {
    auto* pages = static_cast<char*>(
        mmap(nullptr, 3 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + kPage, kPage, PROT_READ), 0);
    ASSERT_EQ(munmap(pages + 2 * kPage, kPage), 0);

    Query readOnly = QueryMem(pages + kPage + 100, 16);
    EXPECT_EQ(readOnly.rc, NO_ERROR);
    EXPECT_EQ(readOnly.flags, PAG_COMMIT | PAG_READ);

    // A range that runs from writable into read-only memory is cut where the
    // rights change, so that a caller asking for write access to all of it
    // learns that only the first part has it.
    Query straddling = QueryMem(pages + kPage - 8, 16);
    EXPECT_EQ(straddling.flags, PAG_COMMIT | PAG_READ | PAG_WRITE);
    EXPECT_EQ(straddling.length, 8u);

    Query intoTheHole = QueryMem(pages + 2 * kPage - 4, 16);
    EXPECT_EQ(intoTheHole.flags, PAG_COMMIT | PAG_READ);
    // Only 4 of the 16 bytes lie before the hole. A range that starts in mapped memory is answered
    // for that part; one that starts in the hole, as below, is an error.
    EXPECT_EQ(intoTheHole.length, 4u);

    EXPECT_EQ(QueryMem(pages + 2 * kPage, 16).rc, ERROR_INVALID_ADDRESS);
    EXPECT_EQ(QueryMem(nullptr, 16).rc, ERROR_INVALID_ADDRESS);

    // Comes after the straddling query, which needs the first page writable.
    ASSERT_EQ(mprotect(pages, kPage, PROT_NONE), 0);
    Query none = QueryMem(pages, 16);
    EXPECT_EQ(none.rc, NO_ERROR);
    EXPECT_EQ(none.flags, 0u) << "mapped without access is neither readable nor committed";
    // Two pages, as the third was unmapped at the start.
    munmap(pages, 2 * kPage);
}

TEST(DosQueryMem, SeesProgramTextAsReadOnly) {
    static const char kConstant[] = "read-only data";
    // The array was not allocated by DosAllocMem, so the answer has to come from the rights of the
    // memory itself.
    Query q = QueryMem(kConstant, sizeof kConstant);
    EXPECT_EQ(q.rc, NO_ERROR);
    EXPECT_TRUE(q.flags & PAG_READ);
    EXPECT_FALSE(q.flags & PAG_WRITE);
}

}  // namespace
