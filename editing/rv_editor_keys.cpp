// The keyboard and the input method on the editor control: which key calls what, with which
// flags, in which order. The caret movement, Enter, Backspace, Delete and typing themselves
// are the editing data's. Typed text passes the same change test as every other change and is
// typed a whole code point at a time; an input method's committed text is one undo step, and
// its composition is drawn at the caret until it is committed.
#include <algorithm>

#include "editing/rv_editor.h"
#include "model/rv_font_info.h"
#include "model/rv_state_bits.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/colors.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C < 0xDC00; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C < 0xE000; }

// Keys the key-down step leaves alone: modifiers, locks, function, system and media keys.
bool IsIgnoredKey(uint16_t Key) {
  return Key == VK_SHIFT || Key == VK_MENU || Key == 19 || Key == 20 || Key == VK_ESCAPE || Key == 44 ||
         (Key >= 91 && Key <= 93) || (Key >= 112 && Key <= 135) || Key == 144 || Key == 145 ||
         (Key >= 160 && Key <= 183) || Key == 229 || Key >= 246;
}

}  // namespace

bool TCustomViruZoviEdit::IsUndoShortcut(TShiftState Shift, uint16_t Key) {
  if (Shift & ssShift) return false;
  return ((Shift & ssCtrl) && !(Shift & ssAlt) && Key == 'Z') || ((Shift & ssAlt) && Key == VK_BACK);
}

bool TCustomViruZoviEdit::IsRedoShortcut(TShiftState Shift, uint16_t Key) {
  if (!(Shift & ssShift)) return false;
  return ((Shift & ssCtrl) && !(Shift & ssAlt) && Key == 'Z') || ((Shift & ssAlt) && Key == VK_BACK);
}

bool TCustomViruZoviEdit::PressBackspace(bool Ctrl) {
  const bool Changed = EditData().HandleBackspace(Ctrl, false, false);
  if (Changed) Change();
  return Changed;
}

bool TCustomViruZoviEdit::PressDelete(bool Ctrl) {
  const bool Changed = EditData().HandleDelete(Ctrl, false);
  if (Changed) Change();
  return Changed;
}

bool TCustomViruZoviEdit::PressEnter(bool Shift) {
  if (RefuseTypingOverCells() || !BeforeChange(false)) return false;
  if (!EditData().HandleEnter(Shift, false)) return false;
  // The layout invalidated what the change needs painted again: paint it now.
  Update();
  Change();
  return true;
}

bool TCustomViruZoviEdit::RefuseTypingOverCells() {
  if (!CellBlockSelected()) return false;
  EditData().Beep();
  return true;
}

void TCustomViruZoviEdit::DoCaretGetOut(TRVGetOutDirection Direction) {
  if (OnCaretGetOut) OnCaretGetOut(this, Direction);
}

void TCustomViruZoviEdit::WMCut() {
  if (!EditData().SelectionExists()) return;
  Cut();
}

void TCustomViruZoviEdit::WMPaste() { Paste(); }

void TCustomViruZoviEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TRVEditRVData& D = EditData();
  D.PrepareForEdit();
  if (Key == VK_RETURN && (EditorOptions & rvoDoNotWantReturns)) Key = 0;
  // Before OnKeyDown: a handler cannot stop them.
  if (IsUndoShortcut(Shift, Key)) {
    Undo();
    Key = 0;
  } else if (IsRedoShortcut(Shift, Key)) {
    Redo();
    Key = 0;
  }
  if (Key == 0) return;
  TCustomViruZovi::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (Key == VK_ESCAPE && D.CancelItemResize()) {
    Invalidate();
    return;
  }
  const bool WithShift = (Shift & ssShift) != 0, WithCtrl = (Shift & ssCtrl) != 0;
  // Whether the selection changed (the control is repainted and told).
  bool SelectionChanged = false;
  // A typing key deleted the selection; the deletion's reformat invalidated all it changed.
  bool DeletionPainted = false;
  if (IsIgnoredKey(Key)) {
  } else if (Key == VK_BACK || Key == VK_DELETE) {
    if (D.SelectionExists()) {
      if (IsCutShortcut(Shift, Key)) {
        WMCut();
        return;
      }
      if (BeforeChange(false) && D.DeleteSelection()) {
        Key = 0;
        Update();
      }
      return;
    }
  } else if (Key == VK_CONTROL) {
    if ((EditorOptions & rvoCtrlJumps) && !(GetFlags() & rvflUseJumps)) {
      D.EnableJumps(false);
      GenerateMouseMove();
    }
  } else if (Key >= VK_PRIOR && Key <= VK_DOWN) {
    RecheckModifiedWord(&D, D.GetCaretItemNo());
    if (WithShift) {
      D.ResetSelectionToCaret();
      SelectionChanged = true;
    } else {
      SelectionChanged = D.SelectionExists();
      if (SelectionChanged) D.Deselect(nullptr, true);
    }
  } else {
    if (IsCopyShortcut(Shift, Key)) {
      Key = 0;  // the viewer copied already
      return;
    }
    if (IsCutShortcut(Shift, Key)) {
      WMCut();
      return;
    }
    if (IsPasteShortcut(Shift, Key)) {
      WMPaste();
      return;
    }
    if (!WithCtrl && !(Shift & ssAlt) && Key != VK_INSERT) {
      // A key that types: what it types replaces the selection. A block of table cells is not
      // replaced: the character (or Enter) that follows is refused and the cells keep their text.
      SelectionChanged = D.SelectionExists() && !CellBlockSelected();
      if (SelectionChanged) {
        if (!BeforeChange(false)) return;
        DeletionPainted = D.DeleteSelection();
      }
    }
  }

  bool CaretKey = true;
  switch (Key) {
    case VK_BACK:
      PressBackspace(WithCtrl);
      Key = 0;
      return;
    case VK_DELETE:
      PressDelete(WithCtrl);
      Key = 0;
      return;
    case VK_RETURN:
      if (!(WithShift && (EditorOptions & rvoDoNotWantShiftReturns))) PressEnter(WithShift);
      Key = 0;
      return;
    case VK_TAB:
      CaretKey = false;
      break;
    case VK_PRIOR:
      D.MoveCaretPageUp();
      break;
    case VK_NEXT:
      D.MoveCaretPageDown();
      break;
    case VK_HOME:
      if (D.MoveCaretHome(WithCtrl)) DoCaretGetOut(rvdTop);
      break;
    case VK_END:
      if (D.MoveCaretEnd(WithCtrl)) DoCaretGetOut(rvdBottom);
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      // In a right-to-left control Left moves forward through the text.
      const bool Forward = (Key == VK_RIGHT) != (GetBiDiMode() == rvbdRightToLeft);
      if (Forward ? D.MoveCaretRight(WithShift, WithCtrl) : D.MoveCaretLeft(WithShift, WithCtrl))
        DoCaretGetOut(Forward ? rvdRight : rvdLeft);
      break;
    }
    case VK_UP:
      if (D.MoveCaretUp(WithShift, WithCtrl)) DoCaretGetOut(rvdUp);
      break;
    case VK_DOWN:
      if (D.MoveCaretDown(WithShift, WithCtrl)) DoCaretGetOut(rvdDown);
      break;
    default:
      if (SelectionChanged && !DeletionPainted) Invalidate();
      return;
  }
  // Shift extends the selection from the anchor set above; Shift+Tab has no anchor and types.
  if (CaretKey && WithShift) D.ExtendSelectionToCaret();
  if (SelectionChanged) {
    D.AfterSelectionChanged(true);
    Invalidate();
  }
  if (Key == VK_TAB && WithCtrl && !(Shift & ssAlt)) {
    // Ctrl+Tab types a tab: its key brings no character of its own.
    char16_t Tab = u'\t';
    KeyPress(Tab);
  }
}

void TCustomViruZoviEdit::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (Key == VK_CONTROL) {
    EditData().DisableJumps();
    GenerateMouseMove();
  }
  TCustomViruZovi::KeyUp(Key, Shift);
}

void TCustomViruZoviEdit::KeyPress(char16_t& Key) {
  TRVEditRVData& D = EditData();
  if (D.StateFlags & rvstIgnoreNextChar) return;
  if (Key == u'\r' && (EditorOptions & rvoDoNotWantReturns)) {
    Key = 0;
    D.Beep();
    return;
  }
  if (!IsTextCharacter(Key)) {
    PendingHighSurrogate_ = 0;
    return;
  }
  // A character outside the basic plane arrives in two halves; it is typed whole or not at all.
  std::u16string Chars(1, Key);
  if (IsHighSurrogate(Key)) {
    PendingHighSurrogate_ = Key;
    return;
  }
  if (IsLowSurrogate(Key)) {
    if (!PendingHighSurrogate_) return;
    Chars.insert(Chars.begin(), PendingHighSurrogate_);
  }
  PendingHighSurrogate_ = 0;
  if (RefuseTypingOverCells()) return;
  bool Allowed;
  {
    D.StateFlags |= rvstTypingChar;
    TScopeGuard Clear([&D] { D.StateFlags &= ~rvstTypingChar; });
    Allowed = BeforeChange(false);
  }
  if (!Allowed) return;
  const char16_t Before = Key;
  TCustomViruZovi::KeyPress(Key);
  if (Key == 0) return;
  if (Key != Before) {
    // OnKeyPress replaced the character.
    if (!IsTextCharacter(Key) || IsHighSurrogate(Key) || IsLowSurrogate(Key)) return;
    Chars.assign(1, Key);
  }
  DeleteSelection();
  if (Chars == u"\t") {
    // A tab item, or the style sheet's spaces.
    InsertTextW(Chars);
    return;
  }
  TypeChar(Chars);
}

void TCustomViruZoviEdit::TypeChar(const std::u16string& Chars) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->TypeChar(Chars);
  TRVEditRVData& D = EditData();
  const TRVStyle* S = GetStyle();
  if (!S || Chars.empty()) return;
  const std::string Raw = WideToRawUnicode(Chars);
  const auto IsUnicode = [&] {
    const int32_t N = GetEffectiveCurTextStyleNo();
    return N >= 0 && N < S->TextStyles().Count() && S->TextStyles().GetItem(N)->Unicode;
  };
  if (!CurTextStyleHolds(Raw)) {
    SwitchToDefaultUnicodeStyle();
    // Without a default Unicode style the character would become "?": a Unicode style equal to
    // the current one takes it instead.
    if (!IsUnicode()) SwitchToUnicodeCopy();
  }
  if (IsUnicode()) {
    D.TypeText(Raw, Chars.back());
    return;
  }
  std::string Ansi = RawUnicodeToAnsi(D.GetStyleCodePage(GetEffectiveCurTextStyleNo()), Raw);
  if (Ansi.empty()) Ansi = "?";
  D.TypeText(Ansi, Chars.back());
}

bool TCustomViruZoviEdit::CurTextStyleHolds(const std::string& Raw) {
  const TRVStyle* S = GetStyle();
  const int32_t N = GetEffectiveCurTextStyleNo();
  if (S && N >= 0 && N < S->TextStyles().Count() && S->TextStyles().GetItem(N)->Unicode) return true;
  return CanConvertRawUnicodeToAnsi(EditData().GetStyleCodePage(N), Raw);
}

void TCustomViruZoviEdit::SwitchToUnicodeCopy() {
  TRVStyle* S = GetStyle();
  const int32_t Cur = GetEffectiveCurTextStyleNo();
  if (!S || Cur < 0 || Cur >= S->TextStyles().Count()) return;
  const TFontInfo* Base = S->TextStyles().GetItem(Cur);
  for (int32_t I = 0; I < S->TextStyles().Count(); ++I) {
    const TFontInfo* F = S->TextStyles().GetItem(I);
    if (F->Unicode && F->IsEqualIgnoring(*Base, {rvfiUnicode})) {
      SetCurTextStyleNo(I);
      return;
    }
  }
  TFontInfo* New = S->TextStyles().Add();
  New->Assign(S->TextStyles().GetItem(Cur));
  New->SetStandard(false);
  New->Unicode = true;
  SetCurTextStyleNo(S->TextStyles().Count() - 1);
}

// ---------------------------------------------------------------------------------------------
// The input method

void TCustomViruZoviEdit::HostCommitText(const std::u16string& Text) {
  HostPreeditText(u"", 0);
  std::u16string T = TextOfKey(Text);
  if (T.empty()) return;
  // One character is typed like a key (it joins the typing before it); more are one insertion.
  const bool OneCodePoint = T.size() == 1 || (T.size() == 2 && IsHighSurrogate(T[0]) && IsLowSurrogate(T[1]));
  if (OneCodePoint && T != u"\t") {
    if (RefuseTypingOverCells()) return;
    TRVEditRVData& D = EditData();
    bool Allowed;
    {
      D.StateFlags |= rvstTypingChar;
      TScopeGuard Clear([&D] { D.StateFlags &= ~rvstTypingChar; });
      Allowed = BeforeChange(false);
    }
    if (!Allowed) return;
    DeleteSelection();
    TypeChar(T);
    return;
  }
  InsertTextW(T);
}

void TCustomViruZoviEdit::HostPreeditText(const std::u16string& Text, int Cursor) {
  if (Text == Preedit_ && Cursor == PreeditCursor_) return;
  if (!PreeditRect_.IsEmpty()) InvalidateRect(PreeditRect_);
  Preedit_ = Text;
  PreeditCursor_ = Text.empty() ? 0 : std::clamp(Cursor, 0, static_cast<int>(Text.size()));
  PreeditRect_ = {};
  if (Preedit_.empty()) return;
  TRect Caret;
  if (!HostCaretRect(Caret)) return;
  // The composition is drawn from the caret onwards; its width is known when it is painted.
  PreeditRect_ = Rect(Caret.Left, Caret.Top, ClientWidth(), Caret.Bottom);
  InvalidateRect(PreeditRect_);
}

bool TCustomViruZoviEdit::HostCaretRect(TRect& R) {
  TRVEditRVData& D = EditData();
  if (!GetStyle() || D.CaretDrawItemNo < 0 || D.CaretOffs < 0 || D.CaretOffs >= D.CharPositions.Count()) return false;
  TPoint P;
  D.GetCaretClientPos(P);
  const int32_t Height = D.DrawItems[D.CharPositions.GetItem(D.CaretOffs)->DrawItemNo]->Height + 2;
  R = Rect(P.X, P.Y, P.X + 1, P.Y + Height);
  return true;
}

void TCustomViruZoviEdit::HostPaint(TCanvas& Canvas, const TRect& Rect) {
  TCustomViruZovi::HostPaint(Canvas, Rect);
  if (!Preedit_.empty()) PaintPreedit(Canvas);
}

void TCustomViruZoviEdit::PaintPreedit(TCanvas& Canvas) {
  TRVStyle* S = GetStyle();
  TRect Caret;
  if (!S || !HostCaretRect(Caret)) return;
  const int32_t StyleNo = GetEffectiveCurTextStyleNo();
  const int32_t Saved = Canvas.SaveDC();
  TScopeGuard Restore([&Canvas, Saved] { Canvas.RestoreDC(Saved); });
  if (StyleNo >= 0 && StyleNo < S->TextStyles().Count()) S->ApplyStyle(Canvas, StyleNo, GetBiDiMode(), false);
  const TSize Size = Canvas.TextExtentW(Preedit_);
  const int32_t X = Caret.Left + 1, Top = Caret.Top + 1;
  const TRect Area = Bounds(X, Top, Size.cx, Caret.Height() - 2);
  // On a plain background, underlined, with its own cursor.
  Canvas.Brush().SetColor(GetColor());
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.FillRect(Area);
  Canvas.SetBkMode(TRANSPARENT);
  Canvas.TextOutW(X, Area.Bottom - Size.cy, Preedit_);
  Canvas.Pen().SetColor(Canvas.Font().GetColor());
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.MoveTo(X, Area.Bottom - 1);
  Canvas.LineTo(X + Size.cx, Area.Bottom - 1);
  const int32_t CursorX = X + Canvas.TextExtentW(Preedit_.substr(0, static_cast<size_t>(PreeditCursor_))).cx;
  Canvas.MoveTo(CursorX, Area.Top);
  Canvas.LineTo(CursorX, Area.Bottom - 1);
}

}  // namespace quillamy
