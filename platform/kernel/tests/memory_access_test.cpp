/*
 * Checks MemoryReadable and MemoryWritable against mappings whose rights the tests set themselves.
 * The fixture lays pages with different rights side by side, so that a range can start under one
 * right and end under another, and a table compares both answers for such ranges. The other tests
 * check that asking leaves the bytes unchanged, how null, empty and wrapping ranges are answered,
 * and that a file mapping is refused past the end of its file.
 */
#include "velmora/memory_access.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "velmora/temp_dir.h"

namespace {

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// Five pages: read-write, read-only, read-write, no access, unmapped.
class MappedPages : public ::testing::Test {
  protected:
    void SetUp() override {
        void* map =
            mmap(nullptr, 5 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(map, MAP_FAILED);
        pages = static_cast<char*>(map);
        // Must run before the mprotect calls below: a write to page 1 or 3 would fault after them.
        std::memset(pages, 0x5A, 4 * kPage);
        ASSERT_EQ(mprotect(Page(1), kPage, PROT_READ), 0);
        ASSERT_EQ(mprotect(Page(3), kPage, PROT_NONE), 0);
        ASSERT_EQ(munmap(Page(4), kPage), 0);
    }
    // Four pages only: the fifth is already unmapped, and another mapping may have taken its
    // address since.
    void TearDown() override { munmap(pages, 4 * kPage); }
    char* Page(size_t i) const { return pages + i * kPage; }

    char* pages = nullptr;
};

TEST_F(MappedPages, EveryByteOfTheRangeNeedsTheRight) {
    const struct {
        const char* what;
        size_t page;
        ptrdiff_t offset;
        size_t size;
        bool readable;
        bool writable;
    } cases[] = {
        {"inside a read-write page", 0, 16, 64, true, true},
        {"a whole read-write page", 0, 0, kPage, true, true},
        {"inside a read-only page", 1, 100, 16, true, false},
        {"read-write into read-only", 0, -8, 16, true, false},
        {"read-write, read-only, read-write", 0, 0, 3 * kPage, true, false},
        {"the last byte before a page without access", 2, static_cast<ptrdiff_t>(kPage) - 1, 1,
         true, true},
        {"one byte into a page without access", 2, static_cast<ptrdiff_t>(kPage) - 1, 2, false,
         false},
        {"a page without access", 3, 0, 16, false, false},
        {"unmapped", 4, 0, 16, false, false},
        {"into unmapped memory", 4, -4, 16, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A negative offset counts back from the end of the named page: page 0 with -8 and size 16
        // covers the last 8 bytes of page 0 and the first 8 of page 1.
        const char* at = (c.offset < 0 ? Page(c.page + 1) : Page(c.page)) + c.offset;
        EXPECT_EQ(velmora::MemoryReadable(at, c.size), c.readable);
        EXPECT_EQ(velmora::MemoryWritable(at, c.size), c.writable);
    }
}

TEST_F(MappedPages, CheckingLeavesTheBytesAsTheyWere) {
    // The range starts writable and meets the read-only page later, so a check that wrote as it
    // went would have touched page 0 before refusing.
    EXPECT_FALSE(velmora::MemoryWritable(Page(0), 3 * kPage - 1));
    EXPECT_TRUE(velmora::MemoryWritable(Page(0), kPage));
    EXPECT_TRUE(velmora::MemoryReadable(Page(0), 3 * kPage));
    for (size_t i = 0; i < 3 * kPage; ++i) ASSERT_EQ(pages[i], 0x5A) << i;
}

TEST(MemoryAccess, RefusesNullAndRangesPastTheEndOfTheAddressSpace) {
    int onStack = 0;
    EXPECT_FALSE(velmora::MemoryReadable(nullptr, 4));
    EXPECT_FALSE(velmora::MemoryWritable(nullptr, 0));
    EXPECT_TRUE(velmora::MemoryReadable(&onStack, 0)) << "an empty range at a real address";
    EXPECT_TRUE(velmora::MemoryWritable(&onStack, sizeof onStack));
    // Start plus SIZE_MAX wraps to one byte below the start, so comparing only the computed end
    // would mislead.
    EXPECT_FALSE(velmora::MemoryReadable(&onStack, SIZE_MAX));
    // This range does not wrap: its last byte is at UINTPTR_MAX - 5. It is refused because a
    // process has nothing mapped there.
    EXPECT_FALSE(velmora::MemoryReadable(reinterpret_cast<void*>(UINTPTR_MAX - 8), 4));
    static const char kConstant[] = "read-only data";
    EXPECT_TRUE(velmora::MemoryReadable(kConstant, sizeof kConstant));
    EXPECT_FALSE(velmora::MemoryWritable(kConstant, sizeof kConstant));
}

// A mapping of a file that is shorter than the mapping: reading its second
// page raises SIGBUS, although the memory map lists it as readable.
TEST(MemoryAccess, RefusesFileMappedPagesPastTheEndOfTheFile) {
    static const char kProbe[1] = {};
    // Rounded down to the start of its page, since madvise takes only page-aligned addresses.
    auto* page = const_cast<char*>(kProbe) - (reinterpret_cast<uintptr_t>(kProbe) % kPage);
    if (madvise(page, kPage, MADV_POPULATE_READ) != 0)
        GTEST_SKIP() << "the kernel cannot tell (before Linux 5.14)";
    velmora::test::TempDir dir;
    int fd = open((dir / "short").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kPage)), 0);
    void* map = mmap(nullptr, 2 * kPage, PROT_READ, MAP_SHARED, fd, 0);
    // The mapping keeps the file open by itself, so the descriptor can go before the assertion
    // that might leave the test.
    close(fd);
    ASSERT_NE(map, MAP_FAILED);
    auto* bytes = static_cast<char*>(map);
    EXPECT_TRUE(velmora::MemoryReadable(bytes, kPage));
    // Four bytes lie in the file's page and four beyond it; the second half alone must refuse the
    // whole range.
    EXPECT_FALSE(velmora::MemoryReadable(bytes + kPage - 4, 8));
    munmap(map, 2 * kPage);
}

}  // namespace
