// Dropping onto the editor: the drop target's protocol (which effect a drag gets), the drop
// caret, and the drop itself, which inserts the best format the data object offers at the drop
// caret as one undo group and selects what went in. A move inside the editor deletes the
// dragged selection and inserts it at the drop point in that same group.
//
// The cascade for data from elsewhere: our native block > RTF > local files > a URL (when
// accepted) > text (Unicode first when the current text style is Unicode) > a bitmap (BMP, then
// PNG) > a metafile. Files come before text since file managers offer the names as text. A
// drag that started in this editor carries its own selection in the first format that
// AcceptDragDropFormats allows: native block, RTF, bitmap, metafile, Unicode text, text.
#include <memory>
#include <string>

#include "editing/rv_editor.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_graphic_item.h"
#include "model/rv_state_bits.h"
#include "platform/base/ascii_case.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/picture.h"
#include "platform/host/clipboard_formats.h"
#include "platform/host/clipboard_payloads.h"

namespace quillamy {

namespace {

uint32_t PngFormat() { return RegisterClipboardFormat("PNG"); }

// A drag this close to the top or bottom of the window scrolls the document.
constexpr int32_t DropScrollMargin = 20;

}  // namespace

struct TCustomViruZoviEdit::TDropState {
  const TDataObject* Data = nullptr;
  bool Move = false;
  TShiftState Shift = 0;
  TPoint Point;
  uint32_t Offered = 0;
  // The own drag's format (0: data from elsewhere, every format in the cascade).
  uint32_t Format = 0;
  // The move opened the group; the insertion bracket opened it.
  bool MoveGroup = false;
  bool InsertionBegun = false;
  bool InsertionGroup = false;
  TCustomViruZoviEdit* GroupEditor = nullptr;
  // The caret before the insertion, and whether its item was text.
  int StartItemNo = -1;
  int StartOffs = 0;
  bool StartAtItemStart = false;
  bool StartWasText = false;
};

bool TCustomViruZoviEdit::OleCanAcceptFormat(uint32_t Format) {
  TRVDragDropFormats Bit = 0;
  if (Format == RVClipboardFormatRVF)
    Bit = rvddRVF;
  else if (Format == RVClipboardFormatRTF)
    Bit = rvddRTF;
  else if (Format == CF_TEXT)
    Bit = rvddText;
  else if (Format == CF_UNICODETEXT)
    Bit = rvddUnicodeText;
  else if (Format == CF_DIB || Format == PngFormat())
    Bit = rvddBitmap;
  else if (Format == CF_ENHMETAFILE)
    Bit = rvddMetafile;
  else if (Format == RVClipboardFormatURL)
    Bit = rvddURL;
  else if (Format == CF_HDROP)
    Bit = rvddFiles;
  return (AcceptDragDropFormats & Bit) != 0;
}

bool TCustomViruZoviEdit::HasAcceptableFormat(const TDataObject& Data) {
  for (const TDataObject::TEntry& E : Data.Entries)
    if (OleCanAcceptFormat(E.Format)) return true;
  return false;
}

bool TCustomViruZoviEdit::IsMoveDrop(TShiftState KeyState, uint32_t Offered) {
  return !(KeyState & ssCtrl) && (Offered & DROPEFFECT_MOVE) && EditData().IsDragging();
}

uint32_t TCustomViruZoviEdit::ChooseEffect(TShiftState KeyState, uint32_t Offered) {
  if (IsMoveDrop(KeyState, Offered)) return DROPEFFECT_MOVE;
  return (Offered & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_LINK;
}

// ---------------------------------------------------------------------------------------------
// The drop target

void TCustomViruZoviEdit::HostDragEnter(const TDataObject& Data, TShiftState Shift, TPoint P, uint32_t& Effect) {
  const uint32_t Offered = Effect;
  Accepting_ = false;
  Effect = HasAcceptableFormat(Data) ? ChooseEffect(Shift, Offered) : DROPEFFECT_NONE;
  OleDragEnter(Data, Shift, P, Offered, Effect);
  if (Effect == DROPEFFECT_NONE) return;
  Accepting_ = OleStartDropping(P.X, P.Y);
  if (!Accepting_) Effect = DROPEFFECT_NONE;
}

void TCustomViruZoviEdit::HostDragOver(TShiftState Shift, TPoint P, uint32_t& Effect) {
  const uint32_t Offered = Effect;
  Effect = DROPEFFECT_NONE;
  if (!Accepting_ || !OleSetDropPos(P.X, P.Y)) return;
  Effect = ChooseEffect(Shift, Offered);
  OleDragOver(Shift, P, Offered, Effect);
}

void TCustomViruZoviEdit::HostDragLeave() {
  if (!Accepting_) return;
  Accepting_ = false;
  OleDragLeave();
}

uint32_t TCustomViruZoviEdit::HostDrop(const TDataObject& Data, TShiftState Shift, TPoint P, uint32_t Effects) {
  Accepting_ = false;
  uint32_t Effect = OleDrop(Data, IsMoveDrop(Shift, Effects), Shift, P, Effects);
  if (Effect == DROPEFFECT_COPY && !(Effects & DROPEFFECT_COPY)) Effect = DROPEFFECT_LINK;
  if (Effect != DROPEFFECT_NONE) DragDrop(nullptr, P.X, P.Y);
  return Effect;
}

void TCustomViruZoviEdit::DragDrop(TObject* Source, int32_t X, int32_t Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TCustomViruZoviEdit::DoEndDrag(TObject* Target, int32_t X, int32_t Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

bool TCustomViruZoviEdit::OleStartDropping(int32_t X, int32_t Y) {
  if (!GetStyle() || ReadOnly_) return false;
  EditData().AcquireDragDropCaret();
  StartAutoScrollTimer(true);
  OleSetDropPos(X, Y);
  EditData().UpdateCaret(false, true, false);
  return true;
}

bool TCustomViruZoviEdit::OleSetDropPos(int32_t X, int32_t Y) {
  DropScroll_ = Y < DropScrollMargin ? -1 : Y > ClientHeight() - DropScrollMargin ? 1 : 0;
  TRVEditRVData& D = EditData();
  TRVDragDropCaretInfo* Info = D.GetDragDropCaretInfo();
  if (!Info) return false;
  D.SetDragDropCaretFromPoint(X, Y);
  return Info->RVData && Info->ItemNo >= 0 && Info->RVData->CanInsertAt(Info->ItemNo, Info->ItemOffs);
}

void TCustomViruZoviEdit::OleDragEnter(const TDataObject& Data, TShiftState KeyState, TPoint P,
                                       uint32_t PossibleEffects, uint32_t& Effect) {
  if (OnOleDragEnter) OnOleDragEnter(GetRootEditor(), Data, KeyState, P.X, P.Y, PossibleEffects, Effect);
}

void TCustomViruZoviEdit::OleDragOver(TShiftState KeyState, TPoint P, uint32_t PossibleEffects, uint32_t& Effect) {
  if (OnOleDragOver) OnOleDragOver(GetRootEditor(), KeyState, P.X, P.Y, PossibleEffects, Effect);
}

void TCustomViruZoviEdit::HostTimer(int Id) {
  if (Id != RVAutoScrollTimerId || !Accepting_ || !EditData().GetDragDropCaretInfo()) {
    TCustomViruZovi::HostTimer(Id);
    return;
  }
  // A drag brings no mouse moves while the pointer rests near an edge: each tick scrolls and
  // places the drop caret again under the pointer.
  if (DropScroll_ == 0 || !GetHost()) return;
  const int32_t Old = GetVPos();
  SetVPos(Old + DropScroll_, true);
  if (GetVPos() == Old) return;
  const TPoint P = GetHost()->GetCursorPos();
  OleSetDropPos(P.X, P.Y);
}

void TCustomViruZoviEdit::OleDragLeave() {
  StopAutoScrollTimer();
  DropScroll_ = 0;
  TRVEditRVData& D = EditData();
  D.DrawDragDropCaretOnOwnCanvas();
  D.ReleaseDragDropCaret();
  if (!D.GetDragDropCaretInfo()) GetInnermostEditor()->EditData().UpdateCaret(false, true, false);
  if (OnOleDragLeave) OnOleDragLeave(GetRootEditor());
}

uint32_t TCustomViruZoviEdit::GetOwnDragFormat() {
  const TRVDragDropFormats A = AcceptDragDropFormats;
  if (A & rvddRVF) return RVClipboardFormatRVF;
  if (A & rvddRTF) return RVClipboardFormatRTF;
  if (TGraphic* G = EditData().GetSelectedImage()) {
    if (G->ClassName() == "TBitmap" && (A & rvddBitmap)) return CF_DIB;
    if (G->ClassName() == "TMetafile" && (A & rvddMetafile)) return CF_ENHMETAFILE;
  }
  if (A & rvddUnicodeText) return CF_UNICODETEXT;
  if (A & rvddText) return CF_TEXT;
  return 0;
}

uint32_t TCustomViruZoviEdit::OleDrop(const TDataObject& Data, bool MoveAllowed, TShiftState KeyState, TPoint P,
                                      uint32_t PossibleEffects) {
  TRVEditRVData& D = EditData();
  StopAutoScrollTimer();
  DropScroll_ = 0;
  TRVDragDropCaretInfo* Info = D.GetDragDropCaretInfo();
  if (!Info) return DROPEFFECT_NONE;
  D.DrawDragDropCaretOnOwnCanvas();
  TDropState State;
  State.Data = &Data;
  State.Move = MoveAllowed;
  State.Shift = KeyState;
  State.Point = P;
  State.Offered = PossibleEffects;
  Drop_ = &State;
  uint32_t Effect = DROPEFFECT_NONE;
  {
    TScopeGuard Finish([this, &D, &State] {
      Drop_ = nullptr;
      D.ReleaseDragDropCaret();
      if (State.MoveGroup) {
        SetUndoGroupMode(false);
        // Group mode left resuming the live spell check to the end of the move; it is advice
        // only, and the drop is done.
        try {
          GetRootEditor()->DelayLiveSpelling();
        } catch (const EViruZoviError&) {
          ReportSwallowed(std::current_exception(), "live spelling after a drop");
        }
      }
      GetInnermostEditor()->EditData().UpdateCaret(false, true, false);
    });
    TCustomRVFormattedData* At = Info->RVData;
    if (!At || Info->ItemNo < 0) return DROPEFFECT_NONE;
    if (At->IsItemPosSelected(Info->ItemNo, Info->ItemOffs)) {
      // Onto the dragged selection itself: only the caret moves there.
      if (At == &D) {
        D.Deselect(nullptr, true);
        D.SetCaretAtItem(Info->ItemNo, Info->ItemOffs, false, false);
      }
      Invalidate();
      return DROPEFFECT_NONE;
    }
    if (!At->CanInsertAt(Info->ItemNo, Info->ItemOffs)) return DROPEFFECT_NONE;
    const bool Own = D.IsDragging();
    bool Deleted = false;
    if (Own) {
      State.Format = GetOwnDragFormat();
      // The source renders its data now, before the move changes the document; without it
      // the cascade runs.
      if (State.Format && !Data.Get(State.Format)) State.Format = 0;
      if (State.Move) {
        if (!BeforeChange(false)) return DROPEFFECT_NONE;
        BeginUndoGroup(rvugInsert);
        SetUndoGroupMode(true);
        State.MoveGroup = true;
        Deleted = D.SelectionExists() && D.DeleteSelection();
        // The drop moved the text already; the source must not delete it again.
        D.GetAbsoluteRootData()->StateFlags &= ~rvstDragMayDelete;
      }
    }
    // The deletion moved the drop caret along with the text after it.
    const int ItemNo = Info->ItemNo, Offs = Info->ItemOffs;
    D.ReleaseDragDropCaret();
    // A drop into a table cell goes into the cell's editor (opened for it); one into a
    // document that cannot be edited only beeps.
    TRVEditRVData* Target = &D;
    if (At == &D)
      D.Deselect(nullptr, true);
    else
      Target = dynamic_cast<TRVEditRVData*>(At->Edit());
    uint32_t DropEffect = DROPEFFECT_NONE;
    bool Dropped = false;
    if (Target && ItemNo < Target->GetItemCount()) {
      Target->SetCaretAtItem(ItemNo, Offs, false, false);
      Dropped = DropData(DropEffect);
      // Moved into a cell: the cell's insertion joins the deletion's group, so that the move
      // is undone as one.
      if (Dropped && State.MoveGroup && Target != &D) D.FlushSubItemUndo();
    } else {
      D.Beep();
    }
    if (Dropped)
      Effect = DropEffect != DROPEFFECT_NONE ? DropEffect : State.Move ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    else if (Deleted) {
      // Nothing went in after the dragged text was taken out: it goes back.
      SetUndoGroupMode(false);
      State.MoveGroup = false;
      Undo();
    }
  }
  RefreshAll();
  return Effect;
}

// ---------------------------------------------------------------------------------------------
// The insertion

void TCustomViruZoviEdit::BeginDropInsertion() {
  TDropState& S = *Drop_;
  if (S.InsertionBegun) return;
  S.InsertionBegun = true;
  if (!S.MoveGroup) {
    // The group goes to the editor that receives the drop (a cell's editor for a cell).
    S.GroupEditor = GetInnermostEditor();
    S.GroupEditor->BeginUndoGroup(rvugInsert);
    S.GroupEditor->SetUndoGroupMode(true);
    S.InsertionGroup = true;
  }
  TRVEditRVData& D = GetInnermostEditor()->EditData();
  S.StartItemNo = D.GetCaretItemNo();
  S.StartOffs = D.GetCaretOffset();
  S.StartAtItemStart = S.StartItemNo >= 0 && S.StartOffs <= D.GetOffsBeforeItem(S.StartItemNo);
  S.StartWasText = S.StartAtItemStart && D.GetItemStyle(S.StartItemNo) >= 0;
}

void TCustomViruZoviEdit::EndDropInsertion() {
  TDropState& S = *Drop_;
  if (!S.InsertionBegun) return;
  S.InsertionBegun = false;
  if (S.InsertionGroup) {
    S.InsertionGroup = false;
    S.GroupEditor->SetUndoGroupMode(false);
  }
  TRVEditRVData& D = GetInnermostEditor()->EditData();
  const int EndItem = D.GetCaretItemNo(), EndOffs = D.GetCaretOffset();
  if (S.StartItemNo < 0 || EndItem < 0 || S.StartItemNo >= D.GetItemCount()) return;
  int Offs = S.StartOffs;
  // What went in may have changed the kind of the item the caret stood at.
  if (S.StartAtItemStart) {
    const bool IsText = D.GetItemStyle(S.StartItemNo) >= 0;
    if (S.StartWasText && !IsText) Offs = 0;
    if (!S.StartWasText && IsText && Offs == 0) Offs = 1;
  }
  if (S.StartItemNo == EndItem && Offs == EndOffs) return;
  D.SetSelectionBounds(S.StartItemNo, Offs, EndItem, EndOffs);
  D.InvalidateControl();
}

bool TCustomViruZoviEdit::DropInserting(const std::function<bool()>& Insert) {
  BeginDropInsertion();
  return Insert();
}

bool TCustomViruZoviEdit::DropData(uint32_t& DropEffect) {
  TDropState& S = *Drop_;
  DropEffect = DROPEFFECT_NONE;
  bool Result = false;
  {
    TScopeGuard End([this] { EndDropInsertion(); });
    if (OnOleDrop) {
      DropEffect = S.Move ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
      BeginDropInsertion();
      bool DoDefault = true;
      OnOleDrop(GetRootEditor(), *S.Data, S.Shift, S.Point.X, S.Point.Y, S.Offered, DropEffect, DoDefault);
      if (!DoDefault) return true;
    }
    switch (S.Format) {
      case 0:
        // Files come before text: a file manager offers their names as text too.
        Result =
            DropRVF() || DropRTF() || DropFileList() || DropURL() || DropAnyText() || DropBitmap() || DropMetafile();
        break;
      case CF_TEXT:
        Result = DropText();
        break;
      case CF_UNICODETEXT:
        Result = DropUnicodeText();
        break;
      case CF_DIB:
        Result = DropBitmap();
        break;
      case CF_ENHMETAFILE:
        Result = DropMetafile();
        break;
      default:
        if (S.Format == RVClipboardFormatRVF)
          Result = DropRVF();
        else if (S.Format == RVClipboardFormatRTF)
          Result = DropRTF();
    }
  }
  return Result;
}

bool TCustomViruZoviEdit::DropRVF() {
  const std::string* Block = Drop_->Data->Get(RVClipboardFormatRVF);
  if (!(AcceptDragDropFormats & rvddRVF) || !Block) return false;
  const std::optional<std::string> RVF = ReadNativeBlock(*Block);
  if (!RVF) return false;
  return DropInserting([this, &RVF] { return InsertRVFBytes(*RVF); });
}

bool TCustomViruZoviEdit::DropRTF() {
  const std::string* RTF = Drop_->Data->Get(RVClipboardFormatRTF);
  if (!(AcceptDragDropFormats & rvddRTF) || !RTF) return false;
  return DropInserting([this, RTF] { return InsertRTFBytes(*RTF); });
}

bool TCustomViruZoviEdit::DropURL() {
  const std::string* List = Drop_->Data->Get(RVClipboardFormatURL);
  if (!(AcceptDragDropFormats & rvddURL) || !List) return false;
  const std::optional<std::vector<std::string>> Uris = ReadUriList(*List);
  if (!Uris) return false;
  const std::string& URL = Uris->front();
  return DropInserting([this, &URL] {
    TRVEditRVData& D = GetInnermostEditor()->EditData();
    const int Before = D.GetItemCount();
    if (OnReadHyperlink) {
      // The application makes the address a link: its style and tag (and the text shown).
      int32_t StyleNo = GetEffectiveCurTextStyleNo();
      TRVTag Tag;
      std::string Name = URL;
      OnReadHyperlink(this, URL, std::string(), rvlfURL, StyleNo, Tag, Name);
      SetCurTextStyleNo(StyleNo);
      // A refused insertion beeps; the drop answers by what the document gained.
      (void)InsertTextWithTag(Name, Tag);
    } else {
      InsertText(URL, false);
    }
    return D.GetItemCount() != Before || D.GetCaretOffset() > 1;
  });
}

bool TCustomViruZoviEdit::DropText() {
  const std::string* Raw = Drop_->Data->Get(CF_TEXT);
  if (!(AcceptDragDropFormats & rvddText) || !Raw) return false;
  const std::string Text = Raw->substr(0, Raw->find('\0'));
  if (Text.empty()) return false;
  return DropInserting([this, &Text] {
    InsertText(Text, false);
    return true;
  });
}

bool TCustomViruZoviEdit::DropUnicodeText() {
  const std::string* Raw = Drop_->Data->Get(CF_UNICODETEXT);
  if (!(AcceptDragDropFormats & rvddUnicodeText) || !Raw) return false;
  std::u16string Text = RawLEToUtf16(Raw->substr(0, Raw->size() & ~size_t(1)));
  Text = Text.substr(0, Text.find(u'\0'));
  if (Text.empty()) return false;
  return DropInserting([this, &Text] {
    InsertTextW(Text, false);
    return true;
  });
}

bool TCustomViruZoviEdit::DropAnyText() {
  if (CurTextStyleIsUnicode()) return DropUnicodeText() || DropText();
  return DropText() || DropUnicodeText();
}

bool TCustomViruZoviEdit::DropBitmap() {
  const TDataObject& Data = *Drop_->Data;
  if (!(AcceptDragDropFormats & rvddBitmap) || (!Data.Has(CF_DIB) && !Data.Has(PngFormat()))) return false;
  return DropInserting([this, &Data] { return PasteBitmapFrom(Data, false); });
}

bool TCustomViruZoviEdit::DropMetafile() {
  const TDataObject& Data = *Drop_->Data;
  if (!(AcceptDragDropFormats & rvddMetafile) || !Data.Has(CF_ENHMETAFILE)) return false;
  return DropInserting([this, &Data] { return PasteMetafileFrom(Data, false); });
}

bool TCustomViruZoviEdit::DropFileList() {
  const std::string* Payload = Drop_->Data->Get(CF_HDROP);
  if (!(AcceptDragDropFormats & rvddFiles) || !Payload) return false;
  const std::optional<std::vector<std::filesystem::path>> Files = ReadFileList(*Payload);
  if (!Files) return false;
  TRVDropFileAction Action = rvdfNone;
  bool DoDefault = true;
  if (OnDropFiles) {
    std::vector<std::string> Names;
    for (const std::filesystem::path& F : *Files) Names.push_back(F.string());
    OnDropFiles(GetRootEditor(), Names, Action, DoDefault);
  }
  if (!DoDefault) return Action != rvdfNone;
  return DropInserting([this, &Files] {
    bool Any = false;
    for (const std::filesystem::path& F : *Files) Any = DropFile(F) || Any;
    return Any;
  });
}

bool TCustomViruZoviEdit::DropFile(const std::filesystem::path& FileName) {
  std::error_code Error;
  if (!std::filesystem::is_regular_file(FileName, Error)) return false;
  try {
    TPicture Picture;
    bool Loaded = false;
    try {
      Picture.LoadFromFile(FileName);
      Loaded = Picture.GetGraphic() && !Picture.GetGraphic()->GetEmpty();
    } catch (const EInputError&) {
      Loaded = false;
    }
    if (Loaded) {
      std::unique_ptr<TGraphic> G = CopyGraphic(*Picture.GetGraphic());
      return G && InsertItem("", TRVGraphicItemInfo::CreateWithGraphic(&EditData(), std::move(G), rvvaBaseline));
    }
    const std::string Ext = AsciiLower(FileName.extension().string());
    if (Ext == ".rtf") return InsertRTFFromFile(FileName);
    if (Ext == ".rvf") return InsertRVFFromFile(FileName);
    if (Ext == ".txt") return InsertTextFromFile(FileName);
  } catch (const EInputError&) {
    // A file that cannot be read counts as not inserted; the others still go in.
  }
  return false;
}

}  // namespace quillamy
