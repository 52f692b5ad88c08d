// The editor's commands that insert text and documents at the caret and apply text styles:
// each forwards to an open cell editor, runs inside the insertion bracket (or its own change
// test), and is one undo group. A command that inserted nothing answers false.
#include "editing/rv_edit_data.h"
#include "editing/rv_editor.h"
#include "model/rv_rtf_reader_properties.h"
#include "model/rv_state_bits.h"
#include "model/rv_unicode.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"

namespace quillamy {

void TCustomViruZoviEdit::InsertText(const std::string& Text, bool CaretBefore) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertText(Text, CaretBefore);
  TRVEditRVData& D = EditData();
  // Nothing to insert and nothing to replace: no group, and the document stays unchanged.
  if (Text.empty() && !D.SelectionExists()) {
    D.InvalidateControl();
    return;
  }
  D.StateFlags |= rvstKeepCurTextTag;
  if (!BeforeInserting()) return;
  TScopeGuard After([this, &D] {
    SetUndoGroupMode(false);
    D.StateFlags &= ~rvstKeepCurTextTag;
    Change();
  });
  D.InsertAnsiText(Text, true, CaretBefore);
}

void TCustomViruZoviEdit::InsertTextW(const std::u16string& Text, bool CaretBefore, bool KeepStyle) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertTextW(Text, CaretBefore, KeepStyle);
  TRVEditRVData& D = EditData();
  if (Text.empty() && !D.SelectionExists()) {
    D.InvalidateControl();
    return;
  }
  if (!BeforeInserting()) return;
  TScopeGuard After([this] {
    SetUndoGroupMode(false);
    Change();
  });
  const std::string Raw = WideToRawUnicode(Text);
  if (!KeepStyle)
    SwitchToDefaultUnicodeStyle();
  else if (!CurTextStyleHolds(Raw))
    SwitchToUnicodeCopy();
  D.InsertUnicodeText(Raw, true, CaretBefore);
}

bool TCustomViruZoviEdit::InsertTextFromFile(const std::filesystem::path& FileName) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertTextFromFile(FileName);
  return InsertTextFileWith([&](TRVEditRVData& D) { return D.InsertAnsiTextFile(FileName, false, false); });
}

bool TCustomViruZoviEdit::InsertTextFromFileW(const std::filesystem::path& FileName) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertTextFromFileW(FileName);
  return InsertTextFileWith([&](TRVEditRVData& D) {
    SwitchToDefaultUnicodeStyle();
    return D.InsertUnicodeTextFile(FileName, true);
  });
}

// The bracket around a text file's insertion: the current text tag is kept, and the control
// reports a change only when the document changed.
bool TCustomViruZoviEdit::InsertTextFileWith(const std::function<bool(TRVEditRVData&)>& Insert) {
  TRVEditRVData& D = EditData();
  D.StateFlags |= rvstKeepCurTextTag;
  if (!BeforeInserting()) return false;
  const TRVChangeMark Mark(D);
  TScopeGuard After([this, &D, &Mark] {
    SetUndoGroupMode(false);
    D.StateFlags &= ~rvstKeepCurTextTag;
    if (Mark.Changed()) Change();
  });
  return Insert(D);
}

bool TCustomViruZoviEdit::InsertRVFFromStream(TStream& Stream) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertRVFFromStream(Stream);
  return InsertDocument([&Stream](TRVEditRVData& D) { return D.InsertRVFFromStream(Stream); });
}

bool TCustomViruZoviEdit::InsertRTFFromStream(TStream& Stream) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertRTFFromStream(Stream);
  return InsertDocument([&Stream](TRVEditRVData& D) { return D.InsertRTFFromStream(Stream); });
}

bool TCustomViruZoviEdit::InsertDocument(const std::function<bool(TRVEditRVData&)>& Read) {
  TRVEditRVData& D = EditData();
  if (!BeforeChange(false)) return false;
  if (D.PartialSelectedItem || !CanDeleteSelection()) {
    D.Beep();
    return false;
  }
  const TRVChangeMark Mark(D);
  BeginUndoGroup(rvugInsert);
  SetUndoGroupMode(true);
  TScopeGuard After([this, &Mark] {
    SetUndoGroupMode(false);
    if (Mark.Changed()) Change();
  });
  D.DeleteSelection();
  return Read(D);
}

bool TCustomViruZoviEdit::InsertRVFFromFile(const std::filesystem::path& FileName) {
  std::unique_ptr<TFileStream> Stream;
  try {
    Stream = std::make_unique<TFileStream>(FileName, fmOpenRead);
  } catch (const EInputError&) {
    return false;
  }
  return InsertRVFFromStream(*Stream);
}

bool TCustomViruZoviEdit::InsertRTFFromFile(const std::filesystem::path& FileName) {
  TRVRTFReaderProperties* Props = EditData().GetRTFReadProperties();
  std::unique_ptr<TFileStream> Stream;
  try {
    Stream = std::make_unique<TFileStream>(FileName, fmOpenRead);
  } catch (const EInputError&) {
    if (Props) Props->ResultCode = 8;  // the reader's code for a file it could not open
    return false;
  }
  if (!Props) return false;
  Props->BasePath = FileName.parent_path();
  TScopeGuard Clear([Props] { Props->BasePath.clear(); });
  return InsertRTFFromStream(*Stream);
}

void TCustomViruZoviEdit::ApplyStyleConversion(int UserData) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->ApplyStyleConversion(UserData);
  if (!OnStyleConversion) return;
  TRVEditRVData& D = EditData();
  if (D.SelectionExists() && !BeforeChange(false)) return;
  CurStyleConversion = OnStyleConversion;
  TScopeGuard Clear([this] { CurStyleConversion = nullptr; });
  D.ApplyStyleConversion(UserData);
}

void TCustomViruZoviEdit::ApplyParaStyleConversion(int UserData) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->ApplyParaStyleConversion(UserData);
  if (!OnParaStyleConversion || !BeforeChange(false)) return;
  TRVEditRVData& D = EditData();
  CurStyleConversion = OnParaStyleConversion;
  TScopeGuard Clear([this, &D] {
    CurStyleConversion = nullptr;
    // A conversion that answered the same styles everywhere leaves no group behind.
    if (D.UndoList) D.UndoList->DeleteEmptyLastGroup();
  });
  // A block of table cells records its own group.
  if (!D.PartialSelectedItem) D.BeginUndoGroup(rvugParaStyle, true);
  D.ApplyParaStyle(UserData, true);
}

}  // namespace quillamy
