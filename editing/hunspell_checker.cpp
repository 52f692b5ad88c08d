/*
 * Answers spelling questions through a Hunspell engine that is loaded on another thread, so
 * opening a checker does not wait for the dictionary to be parsed. The first question takes the
 * engine from the future and waits if it is not ready. IsWordCorrect, Suggest and AddWord hold
 * Lock_ throughout, because Engine() changes shared state and takes no lock itself.
 */
#include "editing/hunspell_checker.h"

#include <hunspell/hunspell.hxx>

#include "editing/dictionary_encoding.h"

namespace quillamy {

std::unique_ptr<THunspellChecker> THunspellChecker::Open(const std::filesystem::path& AffFile,
                                                         const std::filesystem::path& DicFile) {
  if (!DictionaryFileReadable(AffFile) || !DictionaryFileReadable(DicFile)) return nullptr;
  return std::unique_ptr<THunspellChecker>(new THunspellChecker(AffFile, DicFile));
}

THunspellChecker::THunspellChecker(const std::filesystem::path& AffFile, const std::filesystem::path& DicFile)
    : Reading_(std::async(std::launch::async, [Aff = AffFile.string(), Dic = DicFile.string()] {
        // The lambda owns copies of the paths, as the constructor's arguments may be gone by the
        // time it runs.
        return std::make_unique<Hunspell>(Aff.c_str(), Dic.c_str());
      })) {}

THunspellChecker::~THunspellChecker() {
  if (Reading_.valid()) Reading_.wait();
}

Hunspell& THunspellChecker::Engine() {
  if (!Engine_) {
    if (ReadError_) std::rethrow_exception(ReadError_);
    try {
      Engine_ = Reading_.get();
    } catch (...) {
      // The future is spent: later questions get the same answer.
      ReadError_ = std::current_exception();
      throw;
    }
    // Encode and Decode depend on Encoding_, so their callers have to go through Engine() first.
    Encoding_ = Engine_->get_dict_encoding();
  }
  return *Engine_;
}

bool THunspellChecker::Encode(const std::u16string& Word, std::string& Out) const {
  return EncodeForDictionary(Encoding_, Word, Out);
}

std::u16string THunspellChecker::Decode(const std::string& Text) const { return DecodeFromDictionary(Encoding_, Text); }

bool THunspellChecker::IsWordCorrect(const std::u16string& Word) {
  std::lock_guard<std::mutex> G(Lock_);
  Hunspell& H = Engine();
  std::string W;
  // A word that the dictionary's encoding cannot hold cannot be listed in it, so it counts as
  // misspelt.
  if (!Encode(Word, W)) return false;
  return H.spell(W);
}

std::vector<std::u16string> THunspellChecker::Suggest(const std::u16string& Word) {
  std::lock_guard<std::mutex> G(Lock_);
  Hunspell& H = Engine();
  std::string W;
  if (!Encode(Word, W)) return {};
  std::vector<std::u16string> Result;
  for (const std::string& S : H.suggest(W)) Result.push_back(Decode(S));
  return Result;
}

void THunspellChecker::AddWord(const std::u16string& Word) {
  std::lock_guard<std::mutex> G(Lock_);
  Hunspell& H = Engine();
  std::string W;
  if (!Encode(Word, W)) return;
  H.add(W);
}

}  // namespace quillamy
