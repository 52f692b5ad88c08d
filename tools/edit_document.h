// A window-less editor for the developer tools, tests and benchmarks: the viewer control with
// the editing data as its document and the plain editor owner (modified flag, nothing more),
// laid out for a client area of a given size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "editing/rv_edit_data.h"
#include "editing/rv_edit_owner.h"
#include "layout/rv_viewer.h"
#include "model/rv_state_bits.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/unicode_strings.h"
#include "platform/base/streams.h"

namespace quillamy {

class TEditDocument : public TCustomViruZovi, public TRVEditOwner {
 public:
  explicit TEditDocument(int32_t Width = 600, int32_t Height = 800) {
    InitData();
    SetBounds(0, 0, Width, Height);
  }
  std::string ClassName() const override { return "TEditDocument"; }
  TRVEditRVData& EditData() { return static_cast<TRVEditRVData&>(*GetRVData()); }
  // A change that is no undo or redo makes the redo history void, as in the editor.
  void DoChange(bool ClearRedo) override {
    if (ClearRedo) EditData().RedoList->Clear();
  }

  // The document as our RVF writer writes it (with the control's RVF options).
  std::string RVF() {
    TMemoryStream M;
    if (!SaveRVFToStream(M, false)) return {};
    return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
  }

  // Whether the histories gained or lost a record since the mark was taken.
  struct TRecordMark {
    explicit TRecordMark(const TRVUndoList& L) : Groups(L.Count()), Last(L.LastGroup() ? L.LastGroup()->Count() : 0) {}
    bool Changed(const TRVUndoList& L) const {
      return L.Count() != Groups || (L.LastGroup() ? L.LastGroup()->Count() : 0) != Last;
    }
    int Groups, Last;
  };
  // ---- Editor commands over the editing data, bracketed as the editor brackets them ----
  // The insertion bracket: the change test, the tag of the caret text, one insert group in
  // group mode and the selection deleted; false (nothing changed) when refused.
  bool BeforeInserting() {
    TRVEditRVData& D = EditData();
    if (!BeforeChange(false)) return false;
    if (D.PartialSelectedItem || !D.CanDelete()) {
      D.Beep();
      return false;
    }
    D.TakeCurTextTagFromCaretItem();
    D.BeginUndoGroup(rvugInsert, true);
    D.SetUndoGroupMode(true);
    if (!D.DeleteSelection()) {
      D.SetUndoGroupMode(false);
      return false;
    }
    return true;
  }
  // Group mode lowered; the change notification only when something was recorded.
  void AfterInserting(const TRecordMark& Mark) {
    EditData().SetUndoGroupMode(false);
    EditData().StateFlags &= ~rvstKeepCurTextTag;
    if (Mark.Changed(*EditData().UndoList)) EditData().Change(true);
  }
  void InsertText(const std::string& Text, bool CaretBefore = false) {
    const TRecordMark Mark(*EditData().UndoList);
    EditData().StateFlags |= rvstKeepCurTextTag;
    if (BeforeInserting()) EditData().InsertAnsiText(Text, true, CaretBefore);
    AfterInserting(Mark);
  }
  // UTF-8 text, inserted as UTF-16 in the default Unicode style.
  void InsertTextW(const std::string& Utf8, bool CaretBefore = false) {
    const TRecordMark Mark(*EditData().UndoList);
    if (BeforeInserting()) {
      SwitchToDefaultUnicodeStyle();
      EditData().InsertUnicodeText(WideToRawUnicode(Utf8ToUtf16(Utf8)), true, CaretBefore);
    }
    AfterInserting(Mark);
  }
  bool InsertTextFromFile(const std::filesystem::path& FileName, bool Unicode) {
    const TRecordMark Mark(*EditData().UndoList);
    EditData().StateFlags |= rvstKeepCurTextTag;
    bool Result = false;
    if (BeforeInserting()) {
      if (Unicode) SwitchToDefaultUnicodeStyle();
      Result = Unicode ? EditData().InsertUnicodeTextFile(FileName, true)
                       : EditData().InsertAnsiTextFile(FileName, false, false);
    }
    AfterInserting(Mark);
    return Result;
  }
  bool InsertRVFFromStream(TStream& Stream) { return InsertDocument(Stream, false); }
  bool InsertRTFFromStream(TStream& Stream) { return InsertDocument(Stream, true); }
  bool DeleteSelection() {
    if (!BeforeChange(false)) return false;
    const TRecordMark Mark(*EditData().UndoList);
    const bool Result = EditData().DeleteSelection();
    if (Mark.Changed(*EditData().UndoList)) EditData().Change(true);
    return Result;
  }
  // The conversion handler of text styles (unset: style conversions do nothing).
  std::function<void(int32_t StyleNo, int UserData, bool AppliedToText, int32_t& NewStyleNo)> OnStyleConversion;
  bool DoStyleConversion(int32_t StyleNo, int UserData, bool AppliedToText, int32_t& NewStyleNo) override {
    if (!OnStyleConversion) return false;
    OnStyleConversion(StyleNo, UserData, AppliedToText, NewStyleNo);
    return true;
  }
  // Without a selection only the current style changes, so only a selection asks first.
  void ApplyStyleConversion(int UserData) {
    if (!OnStyleConversion) return;
    if (EditData().SelectionExists() && !BeforeChange(false)) return;
    EditData().ApplyStyleConversion(UserData);
  }
  // The current text style becomes the style sheet's default Unicode style unless it is one.
  void SwitchToDefaultUnicodeStyle() {
    TRVEditRVData& D = EditData();
    const TRVStyle* S = D.GetRVStyle();
    if (!S) return;
    const int32_t A = D.GetActualCurTextStyleNo();
    if (A >= 0 && A < S->TextStyles().Count() && S->TextStyles().GetItem(A)->Unicode) return;
    if (S->DefUnicodeStyle >= 0 && S->DefUnicodeStyle < S->TextStyles().Count())
      D.SetCurTextStyleNo(S->DefUnicodeStyle);
  }

 private:
  bool InsertDocument(TStream& Stream, bool Rtf) {
    TRVEditRVData& D = EditData();
    if (!BeforeChange(false)) return false;
    if (D.PartialSelectedItem || !D.CanDelete()) {
      D.Beep();
      return false;
    }
    const TRecordMark Mark(*D.UndoList);
    D.BeginUndoGroup(rvugInsert, true);
    D.SetUndoGroupMode(true);
    bool Result = false;
    try {
      Result = D.DeleteSelection() && (Rtf ? D.InsertRTFFromStream(Stream) : D.InsertRVFFromStream(Stream));
    } catch (...) {
      D.SetUndoGroupMode(false);
      throw;
    }
    D.SetUndoGroupMode(false);
    if (Mark.Changed(*D.UndoList)) D.Change(true);
    return Result;
  }

 protected:
  std::unique_ptr<TViruZoviRVData> CreateRVData() override { return std::make_unique<TRVEditRVData>(this); }
};

}  // namespace quillamy
