// The two base classes of the commands, target resolution, enabling, the item walker and the
// small helpers the command classes share.
#include "commands/action.h"

#include <algorithm>
#include <map>

#include "commands/color_palette.h"
#include "commands/control_panel.h"
#include "commands/table_dialogs.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "layout/rv_document_face.h"
#include "model/rv_font_info.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/code_pages.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/canvas.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_item.h"

namespace quillamy {

// ---------------------------------------------------------------------------------------------
// TrvCustomAction

void TrvCustomAction::Localize() {
  if (MessageID == 0) return;
  Caption = LanguageMessage(MessageID);
  Hint = LanguageMessage(static_cast<TRVAMessageID>(MessageID + 1));
}

bool TrvCustomAction::HandlesTarget(TControl* Target) { return Target != nullptr; }

void TrvCustomAction::UpdateTarget(TControl* Target) {
  (void)Target;
  Enabled = RVASettings().ActionsEnabled && !Disabled;
}

void TrvCustomAction::ExecuteTarget(TControl* Target) { (void)Target; }

// An unhandled target is turned away before UpdateTarget, so on this path an override of
// UpdateTarget runs only after HandlesTarget has accepted the target.
void TrvCustomAction::Update(TControl* Target) {
  if (!HandlesTarget(Target)) {
    Enabled = false;
    return;
  }
  UpdateTarget(Target);
}

// The state is refreshed first because Enabled may date from an update for another target.
bool TrvCustomAction::Execute(TControl* Target) {
  Update(Target);
  if (!Enabled) return false;
  ExecuteTarget(Target);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TrvAction

TrvAction::TrvAction() = default;
TrvAction::~TrvAction() = default;

void TrvAction::SetControl(TCustomViruZoviEdit* Value) { Control_ = Value; }

// Being a child of a TRVScroller is not enough: the parent must also name this control as its
// current InplaceEditor. A null Control gives false, which also ends the climb in GetControl.
bool IsCellEditor(const TControl* Control) {
  const auto* Editor = dynamic_cast<const TCustomViruZoviEdit*>(Control);
  if (!Editor) return false;
  const auto* Owner = dynamic_cast<const TRVScroller*>(Editor->GetParent());
  return Owner && Owner->InplaceEditor == Editor;
}

TControl* TrvAction::Candidate(TControl* Target) const {
  if (TCustomViruZoviEdit* C = Control_.Get()) return C;
  if (TCustomViruZoviEdit* D = RVASettings().DefaultControl.Get()) return D;
  return Target;
}

// The climb is a loop because tables nest: from an editor in a cell of a table that itself lies in
// a cell, it takes two steps to reach the document editor.
TCustomViruZoviEdit* TrvAction::GetControl(TControl* Target) {
  TControl* C = Candidate(Target);
  while (IsCellEditor(C)) C = C->GetParent();
  // A candidate that is no editor (a text box, say) gives no target: the command does nothing.
  return dynamic_cast<TCustomViruZoviEdit*>(C);
}

// The climb is not needed here, as a cell editor is an editor too and passes the same test.
bool TrvAction::HandlesTarget(TControl* Target) {
  return dynamic_cast<TCustomViruZoviEdit*>(Candidate(Target)) != nullptr;
}

void TrvAction::UpdateTarget(TControl* Target) { TrvCustomAction::UpdateTarget(Target); }

void TrvAction::ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit* Editor,
                            TRVIterationData* UserData) {
  (void)RVData, (void)ItemNo, (void)Editor, (void)UserData;
}

bool TrvAction::ContinueIteration(TRVIterationData* UserData) {
  (void)UserData;
  return true;
}

// When RVData has a partially selected table with selected cells, those cells replace the item
// range, and FirstItemNo and LastItemNo are ignored. Otherwise the range is walked in order, both
// ends included; a last index below the first visits nothing.
void TrvAction::IterateRVData(TCustomRVData* RVData, TCustomViruZoviEdit* Editor, int FirstItemNo, int LastItemNo,
                              TRVIterationData* UserData) {
  auto Formatted = TRVDocumentFace::Of(RVData);
  if (auto* Table = Formatted ? dynamic_cast<TRVTableItemInfo*>(Formatted->PartialSelectedItem()) : nullptr;
      Table && Table->CellsSelected) {
    // The selected cells from the top-left one of the block, row by row.
    int Top, Left, Cols, Rows;
    if (!Table->GetNormalizedSelectionBounds(false, Top, Left, Cols, Rows)) return;
    // The bounds give the starting cell, and IsCellSelected decides from there on. With Top = 2
    // and Left = 1, cell (2, 0) is passed over unasked, while (3, 0) is put to IsCellSelected.
    for (int R = Top; R < Table->RowCount(); ++R)
      for (int C = 0; C < Table->ColCount(); ++C) {
        if (R == Top && C < Left) continue;
        TRVTableCellData* Cell = Table->GetCell(R, C);
        if (!Cell || !Table->IsCellSelected(R, C)) continue;
        TCustomRVData* Data = Cell->GetEditingRVData();
        // The whole content of the cell is walked by recursion, so a cell with no items gets the
        // range 0 to -1 and no call.
        IterateRVData(Data, Editor, 0, Data->GetItemCount() - 1, UserData);
        // A stop inside the recursion ends just that cell's walk, so the question is put again
        // here to end the outer one.
        if (!ContinueIteration(UserData)) return;
      }
    return;
  }
  for (int I = FirstItemNo; I <= LastItemNo; ++I) {
    // Asked before each item: the item whose processing ends the walk is still completed, and the
    // next one is not begun.
    if (!ContinueIteration(UserData)) return;
    ProcessItem(RVData, I, Editor, UserData);
  }
}

void LocalizeFormActions(const TRVComponentOwner& Form) {
  for (int I = 0; I < Form.ComponentCount(); ++I)
    if (auto* A = dynamic_cast<TrvCustomAction*>(Form.Components(I))) A->Localize();
}

// ---------------------------------------------------------------------------------------------
// Utilities

void SetStyleConversionHandler(TCustomViruZoviEdit* Editor, const TRVStyleConversionHandler& Handler) {
  for (TCustomViruZoviEdit* E = Editor; E;) {
    E->OnStyleConversion = Handler;
    TCustomViruZoviEdit* Inner = dynamic_cast<TCustomViruZoviEdit*>(TRVScroller::GetInplaceEditor(E));
    // An editor that comes back as its own inner editor ends the loop, which would otherwise not
    // finish.
    E = Inner != E ? Inner : nullptr;
  }
}

void SetParaStyleConversionHandler(TCustomViruZoviEdit* Editor, const TRVStyleConversionHandler& Handler) {
  for (TCustomViruZoviEdit* E = Editor; E;) {
    E->OnParaStyleConversion = Handler;
    TCustomViruZoviEdit* Inner = dynamic_cast<TCustomViruZoviEdit*>(TRVScroller::GetInplaceEditor(E));
    E = Inner != E ? Inner : nullptr;
  }
}

// Items touched by the selection merely at their edge are left out. A selection from the end of
// item 3 to the start of item 5 gives 4 to 4. From the end of item 3 to the start of item 4 it
// gives 4 to 3, an empty range, so callers must allow for First being greater than Last.
void GetSelectedItemRange(TCustomViruZovi* Viewer, int& FirstItemNo, int& LastItemNo) {
  TCustomRVData& D = *Viewer->RVData();
  int StartOffs = 0, EndOffs = 0;
  DocumentFace(*Viewer).GetSelectionBounds(FirstItemNo, StartOffs, LastItemNo, EndOffs, true);
  if (FirstItemNo < 0 || LastItemNo < 0) {
    // Nothing selected in a viewer: the editor's caret item, or nothing.
    int Caret = -1;
    // A plain viewer has no caret, so both numbers stay -1 there.
    if (auto* Editor = dynamic_cast<TCustomViruZoviEdit*>(Viewer)) Caret = Editor->GetCaretItemNo();
    FirstItemNo = LastItemNo = Caret;
    return;
  }
  // An empty selection keeps its item. Trimmed like the others, a caret at the end of an item
  // would turn into an empty range.
  if (FirstItemNo == LastItemNo && StartOffs == EndOffs) return;
  if (StartOffs >= D.GetOffsAfterItem(FirstItemNo)) ++FirstItemNo;
  if (EndOffs <= D.GetOffsBeforeItem(LastItemNo)) --LastItemNo;
}

TCustomRVItemInfo* GetSelectedSingleItem(TCustomViruZoviEdit* Editor) {
  int First, Last;
  GetSelectedItemRange(Editor, First, Last);
  // Unequal ends cover both several items and the empty range; the other tests catch -1 and a
  // number past the end.
  if (First != Last || First < 0 || First >= Editor->RVData()->GetItemCount()) return nullptr;
  return Editor->RVData()->GetItem(First);
}

// Every "&" is dropped, a doubled one included: "&Font..." becomes "Font".
std::string CaptionToDialogTitle(const std::string& Caption) {
  std::string S;
  for (char C : Caption)
    if (C != '&') S += C;
  if (S.size() > 2 && S.ends_with("...")) S.resize(S.size() - 3);
  return S;
}

bool AskInteger(const std::string& Caption, const std::string& LabelText, int& Value) {
  TfrmInteger Form;
  Form.FormCreate();
  Form.CtlSetCaption(Caption);
  Form.CtlSetText(*Form.lbl, LabelText);
  Form.lbl->Caption = LabelText;
  Form.SetValue(Value);
  if (ShowModal(Form) != mrOk) return false;
  Value = Form.GetValue();
  return true;
}

namespace {

// Tests the cells in the bounding block of the selection, clipped to the table, and stops at the
// first match. A null table, no cell selection or no bounds gives false, and positions without a
// cell are skipped.
template <typename TTest>
bool AnySelectedCell(TRVTableItemInfo* Table, TTest Test) {
  int Top, Left, Cols, Rows;
  if (!Table || !Table->CellsSelected || !Table->GetNormalizedSelectionBounds(false, Top, Left, Cols, Rows))
    return false;
  for (int R = Top; R < Top + Rows && R < Table->RowCount(); ++R)
    for (int C = Left; C < Left + Cols && C < Table->ColCount(); ++C)
      if (const TRVTableCellData* Cell = Table->GetCell(R, C); Cell && Test(*Cell)) return true;
  return false;
}

}  // namespace

bool SelectionHasRowSpans(TRVTableItemInfo* Table) {
  return AnySelectedCell(Table, [](const TRVTableCellData& Cell) { return Cell.SpannedRows > 1; });
}

bool SelectionHasColSpans(TRVTableItemInfo* Table) {
  return AnySelectedCell(Table, [](const TRVTableCellData& Cell) { return Cell.SpannedCols > 1; });
}

// The first selected cell sets Color and the rest are compared with it, so after a mismatch Color
// already holds that first colour although the result is false. With no cell selected the result
// is false and Color is untouched. Table must not be null.
bool GetSelectedCellsColor(TRVTableItemInfo* Table, TColor& Color) {
  bool Found = false;
  for (int R = 0; R < Table->RowCount(); ++R)
    for (int C = 0; C < Table->ColCount(); ++C) {
      const TRVTableCellData* Cell = Table->GetCell(R, C);
      if (!Cell || !Table->IsCellSelected(R, C)) continue;
      if (!Found) {
        Color = Cell->Color;
        Found = true;
      } else if (Cell->Color != Color) {
        return false;
      }
    }
  return Found;
}

void SetSelectedCellsColor(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, TColor Color) {
  Editor->BeginUndoGroup(rvugModifyItem);
  Editor->SetUndoGroupMode(true);
  {
    // The guard ends group mode at the closing brace, before Change is called, and also when a
    // cell's change throws.
    TScopeGuard Off([Editor] { Editor->SetUndoGroupMode(false); });
    for (int R = 0; R < Table->RowCount(); ++R)
      for (int C = 0; C < Table->ColCount(); ++C)
        if (Table->GetCell(R, C) && (Table->IsCellSelected(R, C) || (R == Table->ChosenRow && C == Table->ChosenCol)))
          Table->SetColorOfCell(Color, R, C);
  }
  // Called once after the loops, not per cell, and even if no cell matched.
  Editor->Change();
}

void ColorHintName(TColor Color, std::string& Text) {
  if (Color == clNone) {
    Text = LanguageMessage(241);
    return;
  }
  // These system colours share one message, and are tested before the palette so that no palette
  // entry can name them.
  if (Color == clWindow || Color == clBtnFace || Color == clWindowText) {
    Text = LanguageMessage(242);
    return;
  }
  for (const TRVPaletteEntry& E : RVPalette())
    if (E.Color == Color) {
      Text = E.Name;
      return;
    }
  // A system colour's value does not hold its channels, so it is resolved before they are read. A
  // colour with red 18, green 52 and blue 86 that is not in the palette reads "RGB(18,52,86)".
  const TColorRef RGBValue = ColorToRGB(Color);
  Text = "RGB(" + std::to_string(GetRValue(RGBValue)) + "," + std::to_string(GetGValue(RGBValue)) + "," +
         std::to_string(GetBValue(RGBValue)) + ")";
}

namespace {

// The clear brush leaves the painted sample visible, and the inside-frame style keeps the
// two-pixel pen within Rect.
void DrawSelectionFrame(TCanvas& Canvas, const TRect& Rect) {
  Canvas.Pen().SetStyle(psInsideFrame);
  Canvas.Pen().SetColor(clHighlight);
  Canvas.Pen().SetWidth(2);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Rectangle(Rect);
}

void FillWindow(TCanvas& Canvas, const TRect& Rect) {
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clWindow);
  Canvas.FillRect(Rect);
}

}  // namespace

void DrawStrokes(TCanvas& Canvas, const TRect& R, std::span<const TStroke> Strokes, bool UpsideDown) {
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clBtnFace);
  Canvas.FillRect(R);
  Canvas.Brush().SetColor(clWindowText);
  // Each cell ends where the next begins, so sizes that are no multiple of 16 leave no gaps. At a
  // width of 24, cells 0, 1 and 2 cover pixels 0-1, 1-3 and 3-4, right edges excluded.
  const auto X = [&](int V) { return R.Left + V * R.Width() / 16; };
  const auto Y = [&](int V) { return R.Top + V * R.Height() / 16; };
  for (const TStroke& S : Strokes) {
    // The direction is reduced to -1, 0 or 1 on each axis, which is why strokes must be straight
    // or at 45 degrees: one from (0, 0) to (4, 2) would run on to (4, 4).
    const int DX = (S.X2 > S.X1) - (S.X2 < S.X1), DY = (S.Y2 > S.Y1) - (S.Y2 < S.Y1);
    const int Steps = std::max(std::abs(S.X2 - S.X1), std::abs(S.Y2 - S.Y1));
    // Both ends are drawn, so a stroke of no length still fills one cell.
    for (int I = 0; I <= Steps; ++I) {
      const int CX = S.X1 + I * DX, CY = UpsideDown ? 15 - (S.Y1 + I * DY) : S.Y1 + I * DY;
      Canvas.FillRect(TRect{X(CX), Y(CY), X(CX + 1), Y(CY + 1)});
    }
  }
}

// An Inset of 2 gives Far = 13 and a frame over cells 2 to 13. Each stroke starts where the one
// before ends; the shared corners are filled twice in the same colour.
void AddFrameStrokes(std::vector<TStroke>& Strokes, int Inset) {
  const int Far = 15 - Inset;
  Strokes.push_back({Inset, Inset, Far, Inset});
  Strokes.push_back({Far, Inset, Far, Far});
  Strokes.push_back({Far, Far, Inset, Far});
  Strokes.push_back({Inset, Far, Inset, Inset});
}

// Each arm is three cells long, 2 to 4 or 11 to 13, on the lines AddFrameStrokes uses for an Inset
// of 2.
void AddCornerStrokes(std::vector<TStroke>& Strokes) {
  for (const TStroke S :
       {TStroke{2, 2, 4, 2}, TStroke{2, 2, 2, 4}, TStroke{11, 2, 13, 2}, TStroke{13, 2, 13, 4}, TStroke{2, 13, 4, 13},
        TStroke{2, 11, 2, 13}, TStroke{11, 13, 13, 13}, TStroke{13, 11, 13, 13}})
    Strokes.push_back(S);
}

void DrawAlignmentPicture(TCanvas& Canvas, const TRect& R, int Alignment, bool) {
  constexpr int Lengths[] = {14, 9, 12, 7, 14};
  TStroke Lines[5];
  for (int Line = 0; Line < 5; ++Line) {
    // A justified paragraph's last line keeps its length; the others fill the width.
    const int Length = Alignment == rvaJustify && Line < 4 ? 14 : Lengths[Line];
    // The second line is 9 cells long: set right it covers cells 6 to 14, centred 3 to 11, and
    // left 1 to 9.
    const int Left = Alignment == rvaRight ? 15 - Length : Alignment == rvaCenter ? (16 - Length) / 2 : 1;
    Lines[Line] = {Left, 2 + Line * 3, Left + Length - 1, 2 + Line * 3};
  }
  DrawStrokes(Canvas, R, Lines, false);
}

void DrawLineWidthSample(TCanvas& Canvas, const TRect& Rect, int WidthIndex, bool Selected, TColor Color) {
  // The line is drawn from 3 pixels left of Rect to 3 pixels right of it, so that its ends fall
  // outside; the clip keeps them off the neighbouring items.
  Canvas.IntersectClipRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  FillWindow(Canvas, Rect);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetColor(Color);
  Canvas.Pen().SetWidth(WidthIndex + 1);
  const int32_t Middle = (Rect.Top + Rect.Bottom) / 2;
  Canvas.MoveTo(Rect.Left - 3, Middle);
  Canvas.LineTo(Rect.Right + 3, Middle);
  if (Selected) DrawSelectionFrame(Canvas, Rect);
  // Lifts the clip set above, which would otherwise cut off later painting on this canvas.
  Canvas.SelectClipRgn(nullptr);
}

void DrawBorderWidthSample(TCanvas& Canvas, const TRect& Rect, int WidthIndex, bool Selected, TColor DarkColor,
                           TColor LightColor) {
  FillWindow(Canvas, Rect);
  if (Selected) DrawSelectionFrame(Canvas, Rect);
  // The margin of 4 pixels keeps the sample clear of the selection frame, whose pen takes 2.
  TRect R{Rect.Left + 4, Rect.Top + 4, Rect.Right - 4, Rect.Bottom - 4};
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  // One light stroke goes up the left side and along the top, and the dark one carries on from
  // there down the right and back along the bottom. Then the rectangle shrinks by a pixel on each
  // side, so WidthIndex 2 gives three frames.
  for (int I = 0; I <= WidthIndex; ++I) {
    Canvas.Pen().SetColor(LightColor);
    Canvas.MoveTo(R.Left, R.Bottom);
    Canvas.LineTo(R.Left, R.Top);
    Canvas.LineTo(R.Right, R.Top);
    Canvas.Pen().SetColor(DarkColor);
    Canvas.LineTo(R.Right, R.Bottom);
    Canvas.LineTo(R.Left, R.Bottom);
    R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  }
}

void InvalidateViruZovisIn(TControl* Control) {
  if (!Control) return;
  // A child that is not windowed is passed over together with whatever it holds.
  for (TControl* Child : Control->GetChildren())
    if (Child->IsWindowed()) InvalidateViruZovisIn(Child);
  if (auto* Viewer = dynamic_cast<TCustomViruZovi*>(Control)) Viewer->Invalidate();
}

namespace {

// The map is ordered by id and ids rise, so listeners are called in the order they were added.
struct TInvalidateAllListeners {
  int NextId = 1;
  std::map<int, std::function<void()>> Listeners;
};

// Built on first use, so a listener can be added even while other static objects are being
// constructed.
TInvalidateAllListeners& InvalidateAllListeners() {
  static TInvalidateAllListeners L;
  return L;
}

}  // namespace

int AddInvalidateAllListener(std::function<void()> Listener) {
  TInvalidateAllListeners& L = InvalidateAllListeners();
  L.Listeners.emplace(L.NextId, std::move(Listener));
  // The id returned is the one just stored. Removing a listener does not free its id for reuse, so
  // removing twice does no harm to a later listener.
  return L.NextId++;
}

void RemoveInvalidateAllListener(int Id) { InvalidateAllListeners().Listeners.erase(Id); }

void InvalidateAllViruZovis() {
  // A copy: a listener may remove itself.
  const auto Listeners = InvalidateAllListeners().Listeners;
  for (const auto& [Id, Listener] : Listeners)
    if (Listener) Listener();
}

void ConvertRVDataToUnicode(TCustomRVData* RVData) {
  if (!RVData) return;
  TRVStyle* Style = RVData->GetRVStyle();
  for (int I = 0; I < RVData->GetItemCount(); ++I) {
    TCustomRVItemInfo* Item = RVData->GetItem(I);
    if (auto* Table = dynamic_cast<TRVTableItemInfo*>(Item)) {
      Table->Rows().ForEachCell(
          [](int, int, TRVTableCellData& Cell) { ConvertRVDataToUnicode(Cell.GetEditingRVData()); });
      continue;
    }
    const int32_t StyleNo = RVData->GetItemStyle(I);
    // Items with a negative style number are not text, and without a valid style there is no code
    // page to convert from.
    if (StyleNo < 0 || !Style || !Style->TextStyles().IsValidIndex(StyleNo)) continue;
    // Text that is already Unicode must not go through the code page again.
    if (Style->TextStyles().Items(StyleNo)->Unicode || (Item->ItemOptions & rvifUnicodeText)) continue;
    const std::u16string Wide = CodePageToUnicode(RVData->GetItemTextRaw(I), RVData->GetStyleCodePage(StyleNo));
    RVData->SetItemTextRaw(I, WideToRawUnicode(Wide));
    // The flag has to go with the new text: it marks the raw bytes as UTF-16 and makes a second
    // run skip the item.
    Item->ItemOptions |= rvifUnicodeText;
  }
}

// The items must come before the styles. ConvertRVDataToUnicode skips an item whose style is
// Unicode, so with the styles marked first the old text would stay in its code page while its
// style declared it Unicode.
void ConvertViewToUnicode(TCustomViruZovi* Viewer) {
  if (!Viewer) return;
  ConvertRVDataToUnicode(Viewer->GetRVData());
  if (TRVStyle* Style = Viewer->GetStyle())
    for (int I = 0; I < Style->TextStyles().Count(); ++I) Style->TextStyles().Items(I)->Unicode = true;
}

}  // namespace quillamy
