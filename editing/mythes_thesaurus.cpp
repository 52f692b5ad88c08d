/*
 * Answers thesaurus lookups through a MyThes engine, turning UTF-16 words into the dictionary's
 * encoding and the results back. A lookup first tries the word as typed, then its lower-case form
 * if that found nothing. Opening only tests that both files can be read; the engine and its
 * encoding are set up under the lock by the first lookup that needs them. Notes are cut from the
 * results, and antonyms and repeated synonyms are left out.
 */
#include "editing/mythes_thesaurus.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <mythes.hxx>

#include "editing/dictionary_encoding.h"

namespace quillamy {

namespace {

// The buffer leaves room for text that grows when lowered. On failure the word comes back
// unchanged, which Lookup takes as no second form to try.
std::u16string ToLower(const std::u16string& S) {
  UErrorCode E = U_ZERO_ERROR;
  std::u16string Out(S.size() * 2 + 4, u'\0');
  const int32_t Len =
      u_strToLower(Out.data(), static_cast<int32_t>(Out.size()), S.data(), static_cast<int32_t>(S.size()), "", &E);
  if (U_FAILURE(E)) return S;
  Out.resize(static_cast<size_t>(Len));
  return Out;
}

// The data notes how a term relates to the word ("glad (related term)"); what the user picks is
// put into the text, so the note goes, and an antonym is no synonym.
bool IsAntonym(const std::u16string& S) { return S.ends_with(u" (antonym)"); }
std::u16string WithoutNote(std::u16string S) {
  if (S.ends_with(u')'))
    if (const size_t Open = S.rfind(u" ("); Open != std::u16string::npos && Open > 0) S.resize(Open);
  return S;
}

}  // namespace

std::unique_ptr<TMyThesThesaurus> TMyThesThesaurus::Open(const std::filesystem::path& IdxFile,
                                                         const std::filesystem::path& DatFile) {
  if (!DictionaryFileReadable(IdxFile) || !DictionaryFileReadable(DatFile)) return nullptr;
  return std::unique_ptr<TMyThesThesaurus>(new TMyThesThesaurus(IdxFile, DatFile));
}

TMyThesThesaurus::TMyThesThesaurus(std::filesystem::path IdxFile, std::filesystem::path DatFile)
    : IdxFile_(std::move(IdxFile)), DatFile_(std::move(DatFile)) {}

TMyThesThesaurus::~TMyThesThesaurus() = default;

MyThes& TMyThesThesaurus::Engine() {
  if (!Engine_) {
    Engine_ = std::make_unique<MyThes>(IdxFile_.string().c_str(), DatFile_.string().c_str());
    const char* E = Engine_->get_th_encoding();
    Encoding_ = E ? E : "ISO-8859-1";
  }
  return *Engine_;
}

std::vector<TThesaurusMeaning> TMyThesThesaurus::LookupExact(const std::u16string& Word) {
  std::vector<TThesaurusMeaning> Result;
  if (Word.empty()) return Result;
  std::lock_guard<std::mutex> G(Lock_);
  MyThes& Thes = Engine();
  std::string W;
  if (!EncodeForDictionary(Encoding_, Word, W)) return Result;
  mentry* Meanings = nullptr;
  const int Count = Thes.Lookup(W.c_str(), static_cast<int>(W.size()), &Meanings);
  for (int I = 0; I < Count && Meanings; ++I) {
    TThesaurusMeaning M;
    if (Meanings[I].defn) M.Definition = WithoutNote(DecodeFromDictionary(Encoding_, Meanings[I].defn));
    for (int K = 0; K < Meanings[I].count; ++K) {
      if (!Meanings[I].psyns[K]) continue;
      const std::u16string S = DecodeFromDictionary(Encoding_, Meanings[I].psyns[K]);
      if (IsAntonym(S)) continue;
      const std::u16string Synonym = WithoutNote(S);
      // Cutting the notes can make two entries equal, so the comparison follows the cut; the order
      // of the data is kept.
      if (std::find(M.Synonyms.begin(), M.Synonyms.end(), Synonym) == M.Synonyms.end()) M.Synonyms.push_back(Synonym);
    }
    Result.push_back(std::move(M));
  }
  // The array belongs to the library and goes back with the same count, after everything needed
  // was copied out.
  if (Meanings) Thes.CleanUpAfterLookup(&Meanings, Count);
  return Result;
}

std::vector<TThesaurusMeaning> TMyThesThesaurus::Lookup(const std::u16string& Word) {
  // LookupExact takes Lock_ itself, and std::mutex is not recursive, so Lock_ must not be held
  // here.
  std::vector<TThesaurusMeaning> Result = LookupExact(Word);
  if (Result.empty()) {
    const std::u16string Lower = ToLower(Word);
    if (Lower != Word) Result = LookupExact(Lower);
  }
  return Result;
}

}  // namespace quillamy
