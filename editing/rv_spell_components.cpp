/*
 * Drives a text source through its cursor. CheckParser sets the start and the range, CheckWords
 * takes words out of the current line, and a misspelt word is highlighted, offered to the dialog
 * and then replaced or passed over. The thesaurus moves the same kind of cursor around a single
 * word. HighlightWord expects the cursor just after the word, and ReplaceWord or IgnoreWord must
 * follow while that word is still selected.
 */
#include "editing/rv_spell_components.h"

#include "editing/rv_next_word.h"
#include "layout/rv_viewer.h"

namespace quillamy {

namespace {

// Words end at the control's delimiters and at line ends.
TRVWordDelimiters CheckDelimiters() { return TRVWordDelimiters(RVDefaultDelimiters + "\r\n"); }

bool IsWordChar(char16_t Ch) {
  static const TRVWordDelimiters Delims = CheckDelimiters();
  // CurrentChar answers 0 where there is no character, so 0 has to end a word.
  return Ch != 0 && !Delims.IsDelimiter(Ch);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Spell checker

bool TAddictSpell3::CheckWords(TControlParser& P) {
  const TRVWordDelimiters Delims = CheckDelimiters();
  for (;;) {
    std::u16string Line;
    P.CurrentLine(Line);
    if (Line.empty()) return true;
    int X = 0, Y = 0;
    P.GetCursor(X, Y);
    size_t Pos = static_cast<size_t>(std::max(X, 0)), Start = 0, Length = 0;
    bool Recheck = false;
    if (!RVNextWord(Line, Pos, Delims, Recheck, nullptr, Start, Length)) {
      // On to the next line (false at the end of the document or of the range).
      P.SetCursor(static_cast<int>(Line.size()) - 1, Y, 0);
      if (!P.NextChar()) return true;
      continue;
    }
    // The cursor goes after the word, which must end within the range.
    P.SetCursor(static_cast<int>(Start + Length) - 1, Y, 0);
    // The line break that closes an editor line keeps this step on the same line. For a
    // three-letter word at Start 4 the cursor goes to 6 and then to 7, from where HighlightWord
    // counts back 3.
    if (!P.NextChar()) return true;
    const std::u16string Word = Line.substr(Start, Length);
    if (Length == 0 || !Checker || Checker->IsWordCorrect(Word)) continue;
    P.HighlightWord(static_cast<int>(Length));
    std::u16string Replacement;
    const TSpellDialogAction Action =
        OnMisspelling ? OnMisspelling(Word, Checker->Suggest(Word), Replacement) : sdaIgnore;
    if (Action == sdaStop) return false;
    if (Action == sdaReplace)
      P.ReplaceWord(Replacement);
    else
      P.IgnoreWord(0);
  }
}

void TAddictSpell3::CheckParser(TControlParser* Parser, uint8_t Mode) {
  if (!Parser) return;
  // With FreeParsers the source is owned from here on; otherwise the caller keeps it and must keep
  // it alive during the check.
  std::unique_ptr<TControlParser> Taken(FreeParsers ? Parser : nullptr);
  Current_ = Parser;
  TControlParser& P = *Parser;
  int SX = 0, SY = 0, EX = 0, EY = 0;
  P.GetSelection(SX, SY, EX, EY);
  bool Complete = true;
  if (Mode == 3 && (SX != EX || SY != EY)) {
    // Only the selection.
    P.SetCursor(SX, SY, 0);
    P.SetCursor(EX, EY, 1);
    Complete = CheckWords(P);
  } else {
    // From the word at the caret to the end, then from the start back to the caret.
    int CX = 0, CY = 0;
    P.GetCaret(CX, CY);
    P.SetCursor(CX, CY, 0);
    while (IsWordChar(P.CurrentChar()) && P.PrevChar()) {
    }
    // The loop stops on the delimiter before the word, so one step forward reaches its first
    // letter. For a word that opens an item, that delimiter is the line feed of the item before.
    // At the start of the document PrevChar fails with the cursor on the first letter, and no step
    // is needed.
    if (!IsWordChar(P.CurrentChar())) P.NextChar();
    int StartX = 0, StartY = 0;
    P.GetCursor(StartX, StartY);
    Complete = CheckWords(P);
    if (Complete && Mode == 3) {
      P.SetCursor(0, -1, 0);
      // Called for its effect: from before the first item, the first load steps onto that item but
      // answers false. Without this call CheckWords would get an empty line and end at once.
      P.CurrentChar();
      // The second pass ends where the first began. Replacements in the first pass lie after this
      // point, so StartX still holds.
      P.SetCursor(StartX, StartY, 1);
      Complete = CheckWords(P);
    }
  }
  Current_ = nullptr;
  if (Taken) Owned_ = std::move(Taken);  // freed with the next check or the component
  if (Complete && OnCheckComplete) OnCheckComplete();
}

void TAddictSpell3::DialogDeactivated(int, int) {
  if (OnDialogDeactivate) OnDialogDeactivate();
}

void TRVAddictSpell3::CheckEditor(TCustomViruZovi* Editor, uint8_t Mode) {
  auto Parser = std::make_unique<TViruZoviParser3>();
  Parser->OnInsertText = OnInsertText;
  Parser->AttachEditor(Editor);
  if (FreeParsers) {
    // CheckParser takes ownership in this case, so the pointer is released to it; in the other
    // case Parser frees the source on return.
    CheckParser(Parser.release(), Mode);
  } else {
    CheckParser(Parser.get(), Mode);
  }
}

void TRVAddictSpell3::DialogDeactivated(int Arg1, int Arg2) {
  TAddictSpell3::DialogDeactivated(Arg1, Arg2);
  // Outside a check CurrentParser is null, the cast gives null and nothing is reset.
  if (auto* P = dynamic_cast<TViruZoviParser3*>(CurrentParser())) P->Reset();
}

// ---------------------------------------------------------------------------------------------
// Thesaurus

void TThesaurus3::LookupParser(TControlParser& P) {
  int SX = 0, SY = 0, EX = 0, EY = 0;
  P.GetSelection(SX, SY, EX, EY);
  P.SetCursor(SX, SY, 0);
  // Back to the start of the word there, then read it.
  while (IsWordChar(P.CurrentChar()) && P.PrevChar()) {
  }
  if (!IsWordChar(P.CurrentChar())) P.NextChar();
  std::u16string Word;
  while (IsWordChar(P.CurrentChar())) {
    Word += P.CurrentChar();
    if (!P.NextChar()) break;
  }
  while (!Word.empty() && Word.back() == u'\'') Word.pop_back();
  if (Word.empty()) return;
  int X = 0, Y = 0;
  P.GetCursor(X, Y);
  P.SetCursor(X, Y, 0);
  P.HighlightWord(static_cast<int>(Word.size()));
  const std::vector<TThesaurusMeaning> Meanings =
      Thesaurus ? Thesaurus->Lookup(Word) : std::vector<TThesaurusMeaning>();
  std::u16string Replacement;
  // Without a chosen word the document stays as it is and OnBeforeChange is not called.
  if (!OnLookup || !OnLookup(Word, Meanings, Replacement)) return;
  if (OnBeforeChange) OnBeforeChange();
  P.ReplaceWord(Replacement);
}

void TRVThesaurus3::LookupEditorWord(TCustomViruZovi* Editor) {
  TFastViruZoviParser3 P;
  P.OnInsertText = OnInsertText;
  // The source used here does not enter table cells, so the open cell editors are followed down
  // first.
  TCustomViruZovi* Innermost = Editor;
  while (auto* Cell = dynamic_cast<TCustomViruZovi*>(TRVScroller::GetInplaceEditor(Innermost))) Innermost = Cell;
  P.AttachEditor(Innermost);
  LookupParser(P);
}

}  // namespace quillamy
