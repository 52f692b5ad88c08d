#include "editing/hunspell_checker.h"

#include <hunspell/hunspell.hxx>

#include "editing/dictionary_encoding.h"

namespace quillamy {

std::unique_ptr<THunspellChecker> THunspellChecker::Open(const std::filesystem::path& AffFile,
                                                         const std::filesystem::path& DicFile) {
  if (!DictionaryFileReadable(AffFile) || !DictionaryFileReadable(DicFile)) return nullptr;
  auto Engine = std::make_unique<Hunspell>(AffFile.string().c_str(), DicFile.string().c_str());
  return std::unique_ptr<THunspellChecker>(new THunspellChecker(std::move(Engine)));
}

THunspellChecker::THunspellChecker(std::unique_ptr<Hunspell> Engine)
    : Engine_(std::move(Engine)), Encoding_(Engine_->get_dict_encoding()) {}

THunspellChecker::~THunspellChecker() = default;

bool THunspellChecker::Encode(const std::u16string& Word, std::string& Out) const {
  return EncodeForDictionary(Encoding_, Word, Out);
}

std::u16string THunspellChecker::Decode(const std::string& Text) const { return DecodeFromDictionary(Encoding_, Text); }

bool THunspellChecker::IsWordCorrect(const std::u16string& Word) {
  std::string W;
  if (!Encode(Word, W)) return false;
  std::lock_guard<std::mutex> G(Lock_);
  return Engine_->spell(W);
}

std::vector<std::u16string> THunspellChecker::Suggest(const std::u16string& Word) {
  std::string W;
  if (!Encode(Word, W)) return {};
  std::vector<std::string> List;
  {
    std::lock_guard<std::mutex> G(Lock_);
    List = Engine_->suggest(W);
  }
  std::vector<std::u16string> Result;
  for (const std::string& S : List) Result.push_back(Decode(S));
  return Result;
}

void THunspellChecker::AddWord(const std::u16string& Word) {
  std::string W;
  if (!Encode(Word, W)) return;
  std::lock_guard<std::mutex> G(Lock_);
  Engine_->add(W);
}

}  // namespace quillamy
