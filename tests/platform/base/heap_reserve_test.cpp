/*
 * Checks that a request to make memory present touches just the whole 2 MiB pages lying inside
 * both the requested range and the reserve. Each test maps fresh anonymous memory, calls
 * FaultInLargePages on addresses in it, then asks the kernel through mincore which small pages are
 * resident. The tests are built only where the headers define MADV_POPULATE_WRITE, and the first
 * is skipped if the running kernel refuses it.
 */
#include "platform/base/heap_reserve.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <vector>

using namespace quillamy;

namespace {

constexpr std::uintptr_t MiB = std::uintptr_t{1} << 20;

// An address range of Size bytes starting on a large-page boundary, none of it present yet.
class TFreshRange {
 public:
  // The extra 2 MiB pays for the rounding below, which can move the start by almost that much and
  // must still leave Size bytes.
  explicit TFreshRange(std::uintptr_t Size) : Size_(Size + 2 * MiB) {
    Map_ = ::mmap(nullptr, Size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Rounds up to a multiple of 2 MiB: a mapping at 3 MiB begins at 4 MiB. If mmap fails, Begin_
    // stays 0, which the callers test for.
    if (Map_ != MAP_FAILED) Begin_ = (reinterpret_cast<std::uintptr_t>(Map_) + 2 * MiB - 1) & ~(2 * MiB - 1);
  }
  ~TFreshRange() {
    if (Map_ != MAP_FAILED) ::munmap(Map_, Size_);
  }
  // A copy would unmap the same range twice.
  TFreshRange(const TFreshRange&) = delete;
  TFreshRange& operator=(const TFreshRange&) = delete;
  std::uintptr_t Begin() const { return Begin_; }

  // Whether the 4 KiB page at Offset is present.
  bool Present(std::uintptr_t Offset) const {
    unsigned char In = 0;
    // mincore accepts only page-aligned addresses, so offset 9 MiB + 4095 asks about the page at 9
    // MiB.
    const std::uintptr_t Page = (Begin_ + Offset) & ~std::uintptr_t{4095};
    // Only the low bit of the answer means resident, and a failed call counts as not present.
    return ::mincore(reinterpret_cast<void*>(Page), 4096, &In) == 0 && (In & 1) != 0;
  }

 private:
  std::size_t Size_;
  void* Map_ = MAP_FAILED;
  std::uintptr_t Begin_ = 0;
};

#ifdef MADV_POPULATE_WRITE
// Whether the running system makes pages present on request (Linux 5.14 and later).
bool SystemPopulates() {
  // The constant may be defined in the headers while the kernel lacks the feature, so one small
  // page of a throwaway mapping is tried.
  TFreshRange R(2 * MiB);
  return R.Begin() != 0 && ::madvise(reinterpret_cast<void*>(R.Begin()), 4096, MADV_POPULATE_WRITE) == 0;
}
#endif

}  // namespace

#ifdef MADV_POPULATE_WRITE
TEST(HeapReserve, OnlyWholeLargePagesOfTheRangeInsideTheReserveAreMadePresent) {
  if (!SystemPopulates()) GTEST_SKIP() << "the system does not make pages present on request";
  struct TCase {
    const char* What;
    std::uintptr_t From, Bytes;  // offsets from the reserve's start
    std::size_t Pages;           // large pages made present
    std::vector<std::uintptr_t> In, Out;
  };
  const std::uintptr_t Reserve = 16 * MiB;
  const TCase Cases[] = {
      {"a range that starts and ends inside pages", 1, 10 * MiB, 4, {2 * MiB, 9 * MiB + 4095}, {0, 10 * MiB}},
      {"a range on page boundaries", 4 * MiB, 4 * MiB, 2, {4 * MiB, 8 * MiB - 1}, {2 * MiB, 8 * MiB}},
      {"a range past the reserve's end stops there", 12 * MiB, UINTPTR_MAX / 2, 2, {12 * MiB, 16 * MiB - 1}, {}},
      {"less than a page", 3 * MiB, MiB, 0, {}, {3 * MiB}},
      {"nothing asked", 2 * MiB, 0, 0, {}, {2 * MiB}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Pages stay present once touched, so each case needs its own mapping. The 4 MiB past the
    // reserve keep the check at its end inside mapped memory.
    TFreshRange R(Reserve + 4 * MiB);
    ASSERT_NE(R.Begin(), 0u);
    const std::uintptr_t B = R.Begin();
    // The start rounds up and the end rounds down. From offset 1 for 10 MiB leaves 2 to 10 MiB,
    // which is 4 pages, while 3 to 4 MiB leaves nothing.
    EXPECT_EQ(FaultInLargePages(B, B + Reserve, B + C.From, C.Bytes, 2), C.Pages);
    for (const std::uintptr_t Off : C.In) EXPECT_TRUE(R.Present(Off)) << Off;
    for (const std::uintptr_t Off : C.Out) EXPECT_FALSE(R.Present(Off)) << Off;
    // Nothing beyond the reserve is touched, whatever the range asks.
    EXPECT_FALSE(R.Present(Reserve));
  }
}

TEST(HeapReserve, ARangeBeforeOrAfterTheReserveMakesNothingPresent) {
  TFreshRange R(8 * MiB);
  ASSERT_NE(R.Begin(), 0u);
  const std::uintptr_t B = R.Begin();
  // Ranges are half-open: this one ends exactly where the reserve starts, and the next starts
  // exactly where it ends.
  EXPECT_EQ(FaultInLargePages(B + 2 * MiB, B + 6 * MiB, B, 2 * MiB, 1), 0u);
  EXPECT_EQ(FaultInLargePages(B + 2 * MiB, B + 4 * MiB, B + 4 * MiB, 4 * MiB, 1), 0u);
  EXPECT_EQ(FaultInLargePages(0, 0, B, 8 * MiB, 1), 0u);  // no reserve
  for (std::uintptr_t Off = 0; Off < 8 * MiB; Off += 2 * MiB) EXPECT_FALSE(R.Present(Off)) << Off;
}
#endif
