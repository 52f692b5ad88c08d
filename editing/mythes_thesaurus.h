// The thesaurus over a MyThes index and data file (.idx and .dat).
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editing/spell_checker.h"

class MyThes;

namespace quillamy {

class TMyThesThesaurus : public TThesaurus {
 public:
  // Null when either file cannot be read. The index is read at the first lookup: it takes a
  // while, and most sessions never look a word up.
  static std::unique_ptr<TMyThesThesaurus> Open(const std::filesystem::path& IdxFile,
                                                const std::filesystem::path& DatFile);
  ~TMyThesThesaurus() override;
  // The meanings of Word; a word the thesaurus lacks is looked up again in lower case.
  std::vector<TThesaurusMeaning> Lookup(const std::u16string& Word) override;

 private:
  TMyThesThesaurus(std::filesystem::path IdxFile, std::filesystem::path DatFile);
  std::vector<TThesaurusMeaning> LookupExact(const std::u16string& Word);
  // The engine, opened on first use; the caller holds Lock_.
  MyThes& Engine();

  const std::filesystem::path IdxFile_, DatFile_;
  std::mutex Lock_;
  std::unique_ptr<MyThes> Engine_;
  std::string Encoding_;
};

}  // namespace quillamy
