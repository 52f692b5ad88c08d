// The one source of randomness (list ids, template ids, file identifiers, encryption salt).
// Tests install a seeded generator so that output is reproducible.
#pragma once

#include <cstdint>
#include <memory>

namespace quillamy {

class TRandomGenerator {
 public:
  virtual ~TRandomGenerator() = default;
  virtual uint32_t Next() = 0;
  // Uniform in [0, Range); 0 when Range <= 0.
  int32_t Random(int32_t Range);
  void Bytes(void* Buffer, size_t Count);
};

// A deterministic generator for tests and the writer's deterministic mode.
class TSeededRandomGenerator : public TRandomGenerator {
 public:
  explicit TSeededRandomGenerator(uint64_t Seed);
  uint32_t Next() override;

 private:
  uint64_t State_;
};

// The process-wide generator: seeded from the system at first use unless one was installed.
TRandomGenerator& RandomGenerator();
// Installs a generator (tests); nullptr restores a system-seeded one. Used from the user-
// interface thread only, like everything that draws ids.
void SetRandomGenerator(std::unique_ptr<TRandomGenerator> Generator);

}  // namespace quillamy
