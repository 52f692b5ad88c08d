// TEnumSet<E>: a set of an enumeration whose values are 0..63, as a bit mask.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace quillamy {

template <class E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> Values) {
    for (E V : Values) Include(V);
  }

  constexpr bool Contains(E V) const { return (Bits_ >> static_cast<unsigned>(V)) & 1u; }
  constexpr TEnumSet& Include(E V) {
    Bits_ |= uint64_t(1) << static_cast<unsigned>(V);
    return *this;
  }
  constexpr TEnumSet& Exclude(E V) {
    Bits_ &= ~(uint64_t(1) << static_cast<unsigned>(V));
    return *this;
  }
  constexpr bool Empty() const { return Bits_ == 0; }
  constexpr uint64_t Bits() const { return Bits_; }
  static constexpr TEnumSet FromBits(uint64_t Bits) {
    TEnumSet S;
    S.Bits_ = Bits;
    return S;
  }

  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  uint64_t Bits_ = 0;
};

}  // namespace quillamy
