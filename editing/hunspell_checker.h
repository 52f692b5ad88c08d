// The spell checker over a Hunspell dictionary (.aff and .dic files).
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editing/spell_checker.h"

class Hunspell;

namespace quillamy {

class THunspellChecker : public TSpellChecker {
 public:
  // Null when either file cannot be read.
  static std::unique_ptr<THunspellChecker> Open(const std::filesystem::path& AffFile,
                                                const std::filesystem::path& DicFile);
  ~THunspellChecker() override;
  bool IsWordCorrect(const std::u16string& Word) override;
  std::vector<std::u16string> Suggest(const std::u16string& Word) override;
  void AddWord(const std::u16string& Word) override;

 private:
  explicit THunspellChecker(std::unique_ptr<Hunspell> Engine);
  // The word in the dictionary's encoding; false when the encoding cannot hold it.
  bool Encode(const std::u16string& Word, std::string& Out) const;
  std::u16string Decode(const std::string& Text) const;

  // The library is not safe for calls from two threads at once.
  std::mutex Lock_;
  std::unique_ptr<Hunspell> Engine_;
  std::string Encoding_;
};

}  // namespace quillamy
