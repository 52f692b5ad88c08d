// The large-page reserve at the start of the heap, and faulting it in ahead of use.
//
// A program that sets its heap's first reserve aside for large pages (the publisher, at its
// start) says where it lies. A first touch of such a page stops the thread for the whole page
// to be cleared, and on a virtual machine whose host backs the guest's memory only when it is
// first used that costs up to a few milliseconds a megabyte; a document of 2,000 pages touches
// about a hundred megabytes as it is read and laid out. A caller that knows how much it is
// about to fill has the pages made present by threads of their own meanwhile, on cores the
// page threads will only need later.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillamy {

// [Begin, End) is the heap's large-page reserve. Set once, before any other thread runs.
void NoteLargePageReserve(std::uintptr_t Begin, std::uintptr_t End);

// Makes the large pages of the reserve that lie wholly between From and From + Bytes present,
// on two threads that end when done (from the lowest page up: the caller fills the range in
// that order). Nothing when no reserve was noted or the range misses it; the caller does not
// wait and may use the memory meanwhile.
void FaultInReserveAhead(const void* From, std::size_t Bytes);

// The same for a given reserve and range, waiting until done: what the call above runs on a
// thread of its own. Gives the number of large pages made present (a page the system refused
// is skipped).
std::size_t FaultInLargePages(std::uintptr_t ReserveBegin, std::uintptr_t ReserveEnd, std::uintptr_t From,
                              std::size_t Bytes, int Threads);

}  // namespace quillamy
