// The spell checker and the thesaurus as the editor uses them, whatever library answers.
// Implementations are safe to call from several threads: the live spell check asks from its
// worker while an interactive check asks from the user-interface thread.
#pragma once

#include <string>
#include <vector>

namespace quillamy {

class TSpellChecker {
 public:
  virtual ~TSpellChecker() = default;
  virtual bool IsWordCorrect(const std::u16string& Word) = 0;
  virtual std::vector<std::u16string> Suggest(const std::u16string& Word) = 0;
  // Takes Word as correct from now on, for this checker's life (the interactive check's
  // Ignore All and Add); a checker that cannot learn ignores it.
  virtual void AddWord(const std::u16string& Word) { (void)Word; }
};

// One meaning of a word: its description and the words that share it.
struct TThesaurusMeaning {
  std::u16string Definition;
  std::vector<std::u16string> Synonyms;
};

class TThesaurus {
 public:
  virtual ~TThesaurus() = default;
  virtual std::vector<TThesaurusMeaning> Lookup(const std::u16string& Word) = 0;
};

}  // namespace quillamy
