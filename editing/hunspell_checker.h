// The spell checker over a Hunspell dictionary (.aff and .dic files).
#pragma once

#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editing/spell_checker.h"

class Hunspell;

namespace quillamy {

class THunspellChecker : public TSpellChecker {
 public:
  // Null when either file cannot be read. The dictionary is read on a thread of its own, so
  // the caller goes on at once (a window can show and take typing meanwhile); the first
  // question waits for it.
  static std::unique_ptr<THunspellChecker> Open(const std::filesystem::path& AffFile,
                                                const std::filesystem::path& DicFile);
  // Waits for the reading if it is still going on.
  ~THunspellChecker() override;
  bool IsWordCorrect(const std::u16string& Word) override;
  std::vector<std::u16string> Suggest(const std::u16string& Word) override;
  void AddWord(const std::u16string& Word) override;

 private:
  THunspellChecker(const std::filesystem::path& AffFile, const std::filesystem::path& DicFile);
  // The engine once read; the caller holds Lock_. Raises what reading it raised, every time.
  Hunspell& Engine();
  // The word in the dictionary's encoding; false when the encoding cannot hold it.
  bool Encode(const std::u16string& Word, std::string& Out) const;
  std::u16string Decode(const std::string& Text) const;

  // The library is not safe for calls from two threads at once.
  std::mutex Lock_;
  std::future<std::unique_ptr<Hunspell>> Reading_;
  std::exception_ptr ReadError_;
  std::unique_ptr<Hunspell> Engine_;
  std::string Encoding_;
};

}  // namespace quillamy
