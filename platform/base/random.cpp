#include "platform/base/random.h"

#include <cstring>
#include <random>

namespace quillamy {

int32_t TRandomGenerator::Random(int32_t Range) {
  if (Range <= 0) return 0;
  // The high bits scaled into the range: no modulo bias worth the name for ranges of this
  // size, and no loop.
  return static_cast<int32_t>((static_cast<uint64_t>(Next()) * static_cast<uint64_t>(Range)) >> 32);
}

void TRandomGenerator::Bytes(void* Buffer, size_t Count) {
  auto* Out = static_cast<uint8_t*>(Buffer);
  while (Count > 0) {
    const uint32_t Word = Next();
    const size_t N = Count < sizeof(Word) ? Count : sizeof(Word);
    std::memcpy(Out, &Word, N);
    Out += N;
    Count -= N;
  }
}

TSeededRandomGenerator::TSeededRandomGenerator(uint64_t Seed) : State_(Seed) {}

// SplitMix64: tiny, fast, and every seed (0 included) gives a full-quality stream.
uint32_t TSeededRandomGenerator::Next() {
  uint64_t Z = (State_ += 0x9E3779B97F4A7C15ull);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  Z ^= Z >> 31;
  return static_cast<uint32_t>(Z >> 32);
}

namespace {

uint64_t SystemSeed() {
  std::random_device Device;
  return (static_cast<uint64_t>(Device()) << 32) ^ Device();
}

std::unique_ptr<TRandomGenerator>& Installed() {
  static std::unique_ptr<TRandomGenerator> Generator;
  return Generator;
}

}  // namespace

TRandomGenerator& RandomGenerator() {
  auto& Generator = Installed();
  if (!Generator) Generator = std::make_unique<TSeededRandomGenerator>(SystemSeed());
  return *Generator;
}

void SetRandomGenerator(std::unique_ptr<TRandomGenerator> Generator) { Installed() = std::move(Generator); }

}  // namespace quillamy
