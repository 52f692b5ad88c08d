// Case changes of the selection, item by item, through the editor's undoable item-text change.
#include "commands/char_case.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "layout/rv_document_face.h"
#include "platform/base/code_pages.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/drawing_lock.h"

namespace quillamy {

namespace {

// The code point ending at Pos (exclusive), or 0 at the start.
UChar32 LastCodePoint(const std::u16string& S) {
  // ChangeTextCase takes 0 to mean that nothing precedes the text; it is not alphanumeric, so a
  // word may start.
  if (S.empty()) return 0;
  int32_t I = static_cast<int32_t>(S.size());
  UChar32 C;
  U16_PREV(S.data(), 0, I, C);
  return C;
}

// Maps each code point, keeping the UTF-16 length (a mapping that would change it is skipped).
template <class F>
void MapCodePoints(std::u16string& S, F Map) {
  const int32_t Len = static_cast<int32_t>(S.size());
  for (int32_t I = 0; I < Len;) {
    const int32_t Start = I;
    UChar32 C;
    U16_NEXT(S.data(), I, Len, C);
    const UChar32 M = Map(C);
    if (M == C || U16_LENGTH(M) != I - Start) continue;
    int32_t W = Start;
    UBool Error = false;
    U16_APPEND(S.data(), W, Len, M, Error);
    (void)Error;
  }
}

// CodePage counts only for 8-bit text; PieceOf leaves it 0 for Unicode items.
struct TTextPiece {
  bool Unicode = false;
  unsigned CodePage = 0;
};

std::u16string Decode(const TTextPiece& P, const std::string& Raw) {
  return P.Unicode ? RawLEToUtf16(Raw) : CodePageToUnicode(Raw, P.CodePage);
}

// The changed text back in the item's form; in 8-bit text a character whose new form the
// code page cannot hold keeps its old form.
std::string Encode(const TTextPiece& P, const std::string& OldRaw, const std::u16string& Old,
                   const std::u16string& New) {
  if (P.Unicode) return Utf16ToRawLE(New);
  bool Used = false;
  std::string Out = UnicodeToCodePage(New, P.CodePage, &Used);
  if (!Used) return Out;
  // The loop below pairs old and new units by index, which needs equal lengths.
  if (Old.size() != New.size()) return OldRaw;
  Out.clear();
  for (size_t I = 0; I < New.size(); ++I) {
    const std::u16string One(1, New[I]);
    bool Bad = false;
    std::string B = UnicodeToCodePage(One, P.CodePage, &Bad);
    // For example "aµ" in code page 1252 becomes "A" and a Greek capital Mu in upper case. The Mu
    // has no place in that page, so the result is "Aµ".
    Out += Bad || New[I] == Old[I] ? UnicodeToCodePage(std::u16string(1, Old[I]), P.CodePage) : B;
  }
  return Out;
}

TTextPiece PieceOf(TCustomRVData& D, int ItemNo) {
  TTextPiece P;
  P.Unicode = (D.GetItem(ItemNo)->ItemOptions & rvifUnicodeText) != 0;
  if (!P.Unicode) P.CodePage = D.GetStyleCodePage(D.GetItemStyle(ItemNo));
  return P;
}

// Bytes of the character positions From..To (1-based, To exclusive) of an item's raw text.
std::string RawPart(const std::string& Raw, bool Unicode, int From, int To) {
  // Positions count storage units: bytes in 8-bit text, pairs of bytes in Unicode. From 2 to 4 in
  // Unicode text is bytes 2 to 6, characters 2 and 3. Positions past the end are cut back to it,
  // which lets callers pass a huge To.
  const size_t Unit = Unicode ? 2 : 1;
  const size_t A = std::min(Raw.size(), static_cast<size_t>(std::max(From - 1, 0)) * Unit);
  const size_t B = std::min(Raw.size(), static_cast<size_t>(std::max(To - 1, 0)) * Unit);
  return B > A ? Raw.substr(A, B - A) : std::string();
}

int CharCount(const std::string& Raw, bool Unicode) { return static_cast<int>(Unicode ? Raw.size() / 2 : Raw.size()); }

// Items that are not text have negative style numbers.
bool IsText(TCustomRVData& D, int ItemNo) { return D.GetItem(ItemNo)->StyleNo >= 0; }

}  // namespace

std::u16string ChangeTextCase(const std::u16string& PrevText, const std::u16string& Text, TRVCaseChange Kind) {
  std::u16string R = Text;
  if (R.empty()) return R;
  switch (Kind) {
    case rvccLower:
      MapCodePoints(R, [](UChar32 C) { return u_tolower(C); });
      break;
    case rvccUpper:
      MapCodePoints(R, [](UChar32 C) { return u_toupper(C); });
      break;
    case rvccCapitalize: {
      MapCodePoints(R, [](UChar32 C) { return u_tolower(C); });
      // PrevText tells whether the text begins inside a word. After "don", "KEY TWO" becomes "key
      // Two"; with nothing before it, "Key Two". Digits count as part of a word, so "3rd" keeps
      // its small r. The flag relies on MapCodePoints visiting the text from left to right.
      bool WordStart = PrevText.empty() || !u_isalnum(LastCodePoint(PrevText));
      MapCodePoints(R, [&WordStart](UChar32 C) {
        if (!u_isalnum(C)) {
          WordStart = true;
          return C;
        }
        if (!WordStart) return C;
        WordStart = false;
        return u_toupper(C);
      });
      break;
    }
  }
  return R;
}

// Both flags are carried in and out and are only ever cleared, so several pieces can be scanned in
// turn. The result turns false once both kinds of letter have been seen, and there is nothing more
// to learn. Letters without case clear neither flag.
bool TextCaseFlags(const std::u16string& Text, bool& NoLower, bool& NoUpper) {
  const int32_t Len = static_cast<int32_t>(Text.size());
  for (int32_t I = 0; I < Len && (NoLower || NoUpper);) {
    UChar32 C;
    U16_NEXT(Text.data(), I, Len, C);
    if (!u_isalpha(C)) continue;
    if (u_islower(C)) NoLower = false;
    if (u_isupper(C)) NoUpper = false;
  }
  return NoLower || NoUpper;
}

void SelectionCaseFlags(TCustomViruZoviEdit* Editor, bool& NoLower, bool& NoUpper) {
  NoLower = true;
  NoUpper = true;
  TCustomViruZoviEdit* E = Editor->GetInnermostEditor();
  TCustomRVData& D = E->Document();
  int SI = -1, SO = 0, EI = -1, EO = 0;
  DocumentFace(*E).GetSelectionBounds(SI, SO, EI, EO, true);
  // Without a selection both flags stay true.
  if (SI < 0 || EI < 0) return;
  // Returns whether scanning should go on; an item that is not text changes nothing and lets it
  // continue.
  const auto Scan = [&](int ItemNo, int From, int To) {
    if (!IsText(D, ItemNo)) return true;
    const TTextPiece P = PieceOf(D, ItemNo);
    const std::string& Raw = D.GetItemTextRaw(ItemNo);
    return TextCaseFlags(Decode(P, RawPart(Raw, P.Unicode, From, To)), NoLower, NoUpper);
  };
  if (SI == EI) {
    Scan(SI, SO, EO);
    return;
  }
  // 1 << 30 stands for the end of the item, whatever its length.
  if (!Scan(SI, SO, 1 << 30)) return;
  for (int I = SI + 1; I < EI; ++I)
    if (!Scan(I, 1, 1 << 30)) return;
  Scan(EI, 1, EO);
}

void ChangeSelectionCase(TCustomViruZoviEdit* Editor, TRVCaseChange Kind) {
  TCustomViruZoviEdit* E = Editor->GetInnermostEditor();
  TCustomRVData& D = E->Document();
  TRVDocumentFace Doc = DocumentFace(*E);
  int AI = -1, AO = 0, CI = -1, CO = 0;
  // The bounds are read twice: unordered, to restore the selection with its original direction,
  // and ordered from start to end for the work itself.
  Doc.GetSelectionBounds(AI, AO, CI, CO, false);
  int SI = -1, SO = 0, EI = -1, EO = 0;
  Doc.GetSelectionBounds(SI, SO, EI, EO, true);
  if (SI < 0 || EI < 0) return;
  // All item changes go into one group, so a single undo takes back the whole case change.
  E->BeginUndoGroup(rvugModifyItem);
  E->SetUndoGroupMode(true);
  // The window keeps its picture until every item has changed; released last, after the guard
  // below has marked the window to be painted again.
  const TDrawingLock Lock(E->GetHost());
  // Runs on every way out, including the early return below, so the undo group is always closed
  // and the selection restored.
  const TScopeGuard Done([&] {
    E->SetUndoGroupMode(false);
    Doc.SetSelectionBounds(AI, AO, CI, CO);
    E->Invalidate();
  });
  // Changes the characters From..To (1-based, To exclusive) of a text item.
  const auto Change = [&](int ItemNo, int From, int To, bool UsePrev) {
    if (!IsText(D, ItemNo)) return;
    const TTextPiece P = PieceOf(D, ItemNo);
    const std::string Raw = D.GetItemTextRaw(ItemNo);
    const int Count = CharCount(Raw, P.Unicode);
    // A selection starting at the very end of an item covers none of it: with 5 characters and
    // From 6, To becomes 6 and nothing is done.
    To = std::min(To, Count + 1);
    if (To <= From) return;
    const std::string Before = RawPart(Raw, P.Unicode, 1, From);
    const std::string Part = RawPart(Raw, P.Unicode, From, To);
    const std::string After = RawPart(Raw, P.Unicode, To, Count + 1);
    const std::u16string Old = Decode(P, Part);
    const std::u16string New = ChangeTextCase(UsePrev ? Decode(P, Before) : std::u16string(), Old, Kind);
    if (New == Old) return;
    const std::string NewRaw = Before + Encode(P, Part, Old, New) + After;
    // Differs from the test above when the code page could not hold the new letters and Encode
    // restored the old ones; no undo step is recorded then.
    if (NewRaw != Raw) E->ChangeItemText(ItemNo, NewRaw);
  };
  if (SI == EI) {
    Change(SI, SO, EO, true);
    return;
  }
  // Only the first item can have text of its own ahead of the selection; the later ones are taken
  // from position 1.
  Change(SI, SO, 1 << 30, true);
  for (int I = SI + 1; I < EI; ++I) Change(I, 1, 1 << 30, false);
  Change(EI, 1, EO, false);
}

}  // namespace quillamy
