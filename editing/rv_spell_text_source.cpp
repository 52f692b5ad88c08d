/*
 * Presents an editor's text as lines, one checkable item to a line, under a cursor made of a
 * 0-based UTF-16 index and a line number. A step changes Pos_ first; LoadLine, which each source
 * has its own form of, then moves to the item this leads to and refreshes Line_. One source
 * numbers its lines by serial and enters table cells, the other by item number within one editor.
 * HighlightWord selects the word before the cursor and takes Pos_ back to its start, from where
 * ReplaceWord or IgnoreWord moves past it.
 */
#include "editing/rv_spell_text_source.h"

#include "editing/rv_edit_data.h"
#include "editing/rv_next_word.h"
#include "layout/rv_viewer.h"
#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/window_host.h"

namespace quillamy {

namespace {
constexpr int SymbolCharset = 2;

// Thrown when the range end and the selection of the thesaurus's source disagree.
class EAssertionFailed : public Exception {
 public:
  EAssertionFailed() : Exception("Assertion failure") {}
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared

void TRVEditorTextSource::BindEditor(TObject* Control) {
  auto* Viewer = dynamic_cast<TCustomViruZovi*>(Control);
  // A null Control fails here too. The throw comes before any field is changed.
  if (!Viewer || !dynamic_cast<TRVEditRVData*>(Viewer->GetRVData())) throw EInvalidCast();
  Editor_ = Viewer;
  RangeSet_ = false;
  Pos_ = 0;
  ReloadLine_ = true;
  LineLength_ = 0;
  LineY_ = -1;
  Line_.clear();
  LineOffsets_.clear();
}

bool TRVEditorTextSource::IsCheckableItem(TCustomRVData* RVData, int ItemNo) {
  TCustomRVData* E = RVData->GetEditingRVData();
  if (ItemNo < 0 || ItemNo >= E->GetItemCount()) return false;
  const int32_t StyleNo = E->GetItemStyle(ItemNo);
  const TRVStyle* Style = Editor_->GetStyle();
  // Items with a negative style number are not text and have no entry in the text styles.
  if (StyleNo < 0 || !Style || StyleNo >= Style->TextStyles().Count()) return false;
  const TFontInfo* F = Style->TextStyles().GetItem(StyleNo);
  return F->Charset != SymbolCharset && !(F->Protection & rvprModifyProtect);
}

void TRVEditorTextSource::LoadLineOf(TCustomRVData* RVData, int ItemNo) {
  RVItemTextW(*RVData->GetEditingRVData(), ItemNo, Line_, LineOffsets_);
  // The line break gives a word at the item's end a delimiter after it. It also keeps the line of
  // an empty item from being empty, which CheckWords would take for the end of the text.
  Line_ += u"\r\n";
  LineLength_ = static_cast<int>(Line_.size());
}

TRVEditRVData* TRVEditorTextSource::InnermostData() {
  TCustomRVData* D = Editor_->GetRVData();
  while (TCustomRVData* Sub = D->GetActiveSubData()) D = Sub;
  return dynamic_cast<TRVEditRVData*>(D);
}

int TRVEditorTextSource::SelectedLength() {
  TRVEditRVData* E = InnermostData();
  if (!E) return 0;
  int SI = -1, SO = 0, EI = -1, EO = 0;
  E->GetSelectionBoundsNoCaret(SI, SO, EI, EO, true);
  if (SI < 0 || SI != EI || E->GetItemStyle(SI) < 0) return 0;
  std::u16string Text;
  std::vector<int32_t> Offsets;
  RVItemTextW(*E, SI, Text, Offsets);
  int N = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    const int32_t O = RVItemOffsetOf(Offsets, I);
    // Counts units and not offsets, because Pos_ and the range end count units. With Offsets 1, 2,
    // 4 and a selection from 2 to 4, one unit is selected although it spans two offsets.
    N += O >= SO && O < EO;
  }
  return N;
}

void TRVEditorTextSource::InsertText(const std::u16string& Text) {
  if (OnInsertText) {
    OnInsertText(Text);
    return;
  }
  TRVEditRVData* E = InnermostData();
  if (!E) return;
  int SI = -1, SO = 0, EI = -1, EO = 0;
  E->GetSelectionBounds(SI, SO, EI, EO, true);
  // Only a selection within one text item can be replaced; otherwise nothing is inserted.
  if (SI < 0 || SI != EI || E->GetItemStyle(SI) < 0) return;
  const TRVItemOptions Opts = E->GetItem(SI)->ItemOptions;
  // The item keeps its encoding: UTF-16 for a Unicode item, else the code page of its own style.
  const std::string Raw =
      (Opts & rvifUnicodeText) ? Utf16ToRawLE(Text) : UnicodeToCodePage(Text, E->GetStyleCodePage(E->GetItemStyle(SI)));
  // Where the replaced text lies in the layout as it is before the edit.
  int DrawNo = -1, DrawOffs = 0;
  E->ItemToDrawItem(SI, SO, DrawOffs, DrawNo);
  TRVWordEnumThread* Spelling = Editor_->LiveSpellingThread();
  // The live spelling thread is stopped before the text changes and is scheduled again only after
  // the reformat.
  if (Spelling) Spelling->Stop(true);
  // Groups the deletion and the insertion for undo.
  E->BeginUndoGroup(rvugInsert, true);
  if (EO > SO) E->DeleteSubstringWithUndo(SI, SO, EO - SO);
  E->InsertSubstringWithUndo(SI, SO, Raw);
  E->LiveSpellingItemChanged(SI, SO, true);
  // Without a draw item from before the edit there is no paragraph to limit the reformat to, so
  // everything is laid out again. The same is asked for when the paragraph's minimum width exceeds
  // TextWidth.
  if (DrawNo < 0)
    E->ReformatAfterChange(TRVItemsChange::All());
  else
    E->ReformatAfterChange(TRVItemsChange::Paras(DrawNo, DrawNo, 0)
                               .WholeWhen(E->GetMinParaWidthOnOwnCanvas(SI) > E->TextWidth
                                              ? TRVItemsChange::rvcwAlways
                                              : TRVItemsChange::rvcwNever));
  // The caret goes after the new text, in item offsets. The size of Raw would not do, as a Unicode
  // item has two bytes to a unit.
  const int End = SO + GetItemTextLength(Raw, Opts);
  E->SetSelectionBounds(SI, End, SI, End);
  E->Change(true);
  if (Spelling) Editor_->DelayLiveSpelling();
}

char16_t TRVEditorTextSource::CurrentChar() {
  // LoadLine may carry the cursor into a neighbouring item, so Pos_ can be tested only after it.
  if (!LoadLine() || Pos_ < 0 || Pos_ >= LineLength_) return 0;
  return Line_[static_cast<size_t>(Pos_)];
}

void TRVEditorTextSource::CurrentLine(std::u16string& Line) {
  if (LoadLine())
    Line = Line_;
  else
    Line.clear();
}

bool TRVEditorTextSource::NextChar() {
  ++Pos_;
  const bool Result = LoadLine();
  if (Result && RangeSet_) {
    const int Y = CurrentY();
    // The range end is exclusive, and a cursor resting on it is still within the range: with
    // RangeEndX_ 7, a word that ends at index 7 passes and a cursor at 8 fails.
    if (RangeEndY_ < Y || (Y == RangeEndY_ && RangeEndX_ < Pos_)) return false;
  }
  return Result;
}

bool TRVEditorTextSource::PrevChar() {
  --Pos_;
  return LoadLine();
}

void TRVEditorTextSource::SetCursor(int X, int Y, int Kind) {
  if (Kind == 0) {
    // Even on the same line the text is read afresh at the next load, since the document may have
    // changed.
    ReloadLine_ = true;
    Pos_ = X;
    MoveToLine(Y);
  } else if (Kind == 1) {
    RangeSet_ = true;
    RangeEndX_ = X;
    RangeEndY_ = Y;
  }
}

// Takes Pos_ from just after the word to its start, fits the word into the item and gives its
// bounds as item offsets. In a seven-unit text without an offset table, Pos_ 7 and Length 3 give
// Pos_ 4, Start 5 and End 8. Length is shortened when the word would run past the item.
void TRVEditorTextSource::WordBounds(TCustomRVData* E, int ItemNo, int& Length, int& Start, int& End) {
  Pos_ -= Length;
  const int Before = E->GetOffsBeforeItem(ItemNo);
  if (E->GetItemStyle(ItemNo) < 0) {
    const int After = E->GetOffsAfterItem(ItemNo);
    Pos_ = std::min(std::max(Pos_, Before), After);
    if (Pos_ + Length > After) Length = After - Pos_;
    Start = Pos_;
    End = Pos_ + Length;
    return;
  }
  // In UTF-16 units: the text's length plus one.
  std::u16string Text;
  std::vector<int32_t> Offsets;
  RVItemTextW(*E, ItemNo, Text, Offsets);
  const int After = static_cast<int>(Text.size()) + 1;
  // Offsets of text count from 1 and Pos_ from 0, hence the ones added and taken off. The limits
  // matter because the line is two units longer than the item's text.
  if (Pos_ + 1 < Before) Pos_ = Before - 1;
  if (After < Pos_ + 1) Pos_ = After - 1;
  if (After < Pos_ + Length + 1) Length = After - Pos_ - 1;
  Start = RVItemOffsetOf(Offsets, static_cast<size_t>(std::max(Pos_, 0)));
  End = RVItemOffsetOf(Offsets, static_cast<size_t>(std::max(Pos_ + Length, 0)));
}

// ---------------------------------------------------------------------------------------------
// Over the whole document

void TViruZoviParser3::AttachEditor(TObject* Control) {
  // Dropped before binding: if BindEditor throws, no walk over the former editor remains and
  // LoadLine answers false.
  Serializer_.reset();
  BindEditor(Control);
  Serializer_ = std::make_unique<TRVSerializer>(Editor_->GetRVData());
}

void TViruZoviParser3::Reset() {
  if (Serializer_) Serializer_->SetSerial(-1);
  Pos_ = -1;
  LineY_ = -1;
  Line_.clear();
  // The next GetCursor answers with the caret, once, and moves the walk there.
  CaretFirst_ = true;
}

void TViruZoviParser3::SkipForward() {
  TRVSerializer& S = *Serializer_;
  for (;;) {
    TCustomRVData* D = nullptr;
    int I = -1;
    S.GetCurrentPosition(D, I);
    if (I >= 0 && IsCheckableItem(D, I)) return;
    if (!S.Next()) return;
  }
}

void TViruZoviParser3::SkipBackward() {
  TRVSerializer& S = *Serializer_;
  for (;;) {
    TCustomRVData* D = nullptr;
    int I = -1;
    S.GetCurrentPosition(D, I);
    if (I < 0 || IsCheckableItem(D, I)) return;
    if (!S.Prev()) return;
  }
}

bool TViruZoviParser3::LoadLine() {
  if (!Serializer_) return false;
  TRVSerializer& S = *Serializer_;
  bool Result = true;
  // Pos_ leads to a neighbouring item only when it belongs to the loaded line. After SetCursor has
  // chosen another line, it is an index into that line and must be kept.
  if (S.GetCurrentSerial() == LineY_) {
    if (Pos_ >= LineLength_) {
      S.Next();
      SkipForward();
      Pos_ = 0;
    } else if (Pos_ < 0) {
      S.Prev();
      SkipBackward();
      Pos_ = -1;
    }
  }
  // Stepping back past the first item returns to its first character with false. PrevChar thus
  // fails at the start of the text but leaves a usable cursor.
  if (S.GetCurrentSerial() < 0) {
    S.Next();
    Pos_ = 0;
    Result = false;
  }
  SkipForward();
  // At the end the walk stays on its last item, so the serial alone would still look like a valid
  // line.
  if (S.AtEnd()) Result = false;
  if (S.GetCurrentSerial() != LineY_ || ReloadLine_) {
    TCustomRVData* D = nullptr;
    int I = -1;
    S.GetCurrentPosition(D, I);
    if (S.AtEnd() || S.GetCurrentSerial() < 0 || !IsCheckableItem(D, I)) return false;
    ReloadLine_ = false;
    LoadLineOf(D, I);
    LineY_ = S.GetCurrentSerial();
    // The mark -1, left by a step back, means the last character; it can be resolved only now that
    // the new line's length is known.
    if (Pos_ == -1) Pos_ = LineLength_ - 1;
  }
  return Result;
}

int TViruZoviParser3::CurrentY() { return Serializer_->GetCurrentSerial(); }

void TViruZoviParser3::MoveToLine(int Y) { Serializer_->SetSerial(Y); }

void TViruZoviParser3::GetCursor(int& X, int& Y) {
  if (CaretFirst_) {
    CaretFirst_ = false;
    GetCaret(X, Y);
    return;
  }
  X = Pos_;
  Y = Serializer_->GetCurrentSerial();
}

void TViruZoviParser3::HighlightWord(int Length) {
  TRVSerializer& S = *Serializer_;
  if (S.GetCurrentSerial() < 0 || S.AtEnd()) return;
  TCustomRVData* D = nullptr;
  int I = -1;
  S.GetCurrentPosition(D, I);
  int Start = 0, End = 0;
  WordBounds(D->GetEditingRVData(), I, Length, Start, End);
  // The cell has to be the chosen one of its table before a selection is set inside it.
  S.ChooseCurrentCell();
  if (auto* F = dynamic_cast<TCustomRVFormattedData*>(D->GetEditingRVData())) {
    F->SetSelectionBounds(I, Start, I, End);
    F->InvalidateControl();
  }
}

void TViruZoviParser3::ReplaceWord(const std::u16string& Text) {
  const int N = static_cast<int>(Text.size());
  // Must come before InsertText, which gives up the selection being measured. A word of 3 units
  // replaced by one of 6 moves a range end on the same line from 20 to 23.
  if (RangeSet_ && Serializer_->GetCurrentSerial() == RangeEndY_) RangeEndX_ += N - SelectedLength();
  InsertText(Text);
  Pos_ += N;
  // Line_ still holds the text from before the replacement.
  ReloadLine_ = true;
}

// HighlightWord left Pos_ at the word's start, so adding the selected units takes it past the
// word.
void TViruZoviParser3::IgnoreWord(int) { Pos_ += SelectedLength(); }

void TViruZoviParser3::GetCaret(int& X, int& Y) {
  TRVSerializer& S = *Serializer_;
  // Asking for the caret also moves the walk to its item, so a caller that needs the former
  // position must save it first.
  S.GoToCaret();
  Y = S.GetCurrentSerial();
  TCustomRVData* D = nullptr;
  int I = -1;
  S.GetCurrentPosition(D, I);
  auto* E = dynamic_cast<TRVEditRVData*>(D->GetEditingRVData());
  X = E ? E->GetCaretOffset() : 0;
  if (I >= 0 && D->GetEditingRVData()->GetItemStyle(I) >= 0) --X;
}

void TViruZoviParser3::GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) {
  // This moves the walk as well, to the item at the selection's end.
  Serializer_->GetSelectionSerials(StartY, StartX, EndY, EndX);
}

// ---------------------------------------------------------------------------------------------
// Over one editor's own items

TRVEditRVData* TFastViruZoviParser3::Data() { return static_cast<TRVEditRVData*>(Editor_->GetRVData()); }

void TFastViruZoviParser3::AttachEditor(TObject* Control) {
  BindEditor(Control);
  ItemNo_ = 0;
}

bool TFastViruZoviParser3::LoadLine() {
  TRVEditRVData* D = Data();
  const int Count = D->GetItemCount();
  bool Result = true;
  // The same stepping as in the other source, but by item number: the end of the text is ItemNo_
  // equal to Count, and a step back before item 0 returns to index 0 with false.
  if (ItemNo_ == LineY_) {
    if (Pos_ >= LineLength_) {
      ++ItemNo_;
      while (ItemNo_ < Count && !IsCheckableItem(D, ItemNo_)) ++ItemNo_;
      Pos_ = 0;
    } else if (Pos_ < 0) {
      --ItemNo_;
      while (ItemNo_ >= 0 && !IsCheckableItem(D, ItemNo_)) --ItemNo_;
      Pos_ = -1;
    }
  }
  if (ItemNo_ < 0) {
    ItemNo_ = 0;
    Pos_ = 0;
    Result = false;
  }
  while (ItemNo_ < Count && !IsCheckableItem(D, ItemNo_)) ++ItemNo_;
  if (ItemNo_ != LineY_ || ReloadLine_) {
    if (ItemNo_ < 0 || ItemNo_ >= Count) return false;
    ReloadLine_ = false;
    LoadLineOf(D, ItemNo_);
    LineY_ = ItemNo_;
    if (Pos_ == -1) Pos_ = LineLength_ - 1;
  }
  return Result;
}

void TFastViruZoviParser3::GetCursor(int& X, int& Y) {
  X = Pos_;
  Y = ItemNo_;
}

void TFastViruZoviParser3::HighlightWord(int Length) {
  TRVEditRVData* D = Data();
  if (D->GetItemCount() == 0) return;
  // After the last line ItemNo_ equals the item count, which is no valid index for the selection.
  ItemNo_ = std::min(std::max(ItemNo_, 0), D->GetItemCount() - 1);
  int Start = 0, End = 0;
  WordBounds(D, ItemNo_, Length, Start, End);
  Editor_->SetSelectionBounds(ItemNo_, Start, ItemNo_, End);
  Editor_->Invalidate();
}

void TFastViruZoviParser3::ReplaceWord(const std::u16string& Text) {
  const int N = static_cast<int>(Text.size());
  if (RangeSet_ && ItemNo_ == RangeEndY_) {
    int SI = -1, SO = 0, EI = -1, EO = 0;
    Data()->GetSelectionBoundsNoCaret(SI, SO, EI, EO, true);
    // The range end can be shifted only by a selection that lies in this item; the throw comes
    // before the range or the text is changed.
    if (SI != ItemNo_ || EI != ItemNo_) throw EAssertionFailed();
    RangeEndX_ += N - SelectedLength();
  }
  InsertText(Text);
  Pos_ += N;
  ReloadLine_ = true;
}

void TFastViruZoviParser3::IgnoreWord(int) {
  int SI = -1, SO = 0, EI = -1, EO = 0;
  Data()->GetSelectionBoundsNoCaret(SI, SO, EI, EO, true);
  // The cursor is taken from the selection's end and not from Pos_; an end offset of 8, counted
  // from 1, becomes index 7.
  ItemNo_ = EI;
  Pos_ = EO - 1;
}

void TFastViruZoviParser3::GetCaret(int& X, int& Y) {
  TRVEditRVData* D = Data();
  Y = D->GetCaretItemNo();
  X = D->GetCaretOffset();
  if (Y >= 0 && Y < D->GetItemCount() && D->GetItemStyle(Y) >= 0) --X;
}

void TFastViruZoviParser3::GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) {
  TRVEditRVData* D = Data();
  D->GetSelectionBounds(StartY, StartX, EndY, EndX, true);
  // The item numbers are tested first because they serve as indexes, and only offsets in text
  // items are turned from 1-based to 0-based.
  if (StartY >= 0 && StartY < D->GetItemCount() && D->GetItemStyle(StartY) >= 0) --StartX;
  if (EndY >= 0 && EndY < D->GetItemCount() && D->GetItemStyle(EndY) >= 0) --EndX;
}

}  // namespace quillamy
