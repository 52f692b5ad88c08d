/*
 * Keeps a ruler and a rich text editor in step, in both directions. Hook puts the ruler's handlers
 * on four editor events and keeps the earlier ones to call as well; those events run the Update
 * methods, which convert editor pixels to ruler units by dividing by Factor(). When the user drags
 * something, the Do...Changed overrides multiply back, check the range and write to the editor.
 * The flag Updating_ separates the two directions: while an Update method fills the ruler, the
 * write-back methods for margins, indents and columns return at once. UpdateAll has to be called
 * after an editor is attached, since hooking alone fetches just the default tab width.
 */
#include "commands/rv_ruler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editing/rv_undo_group_types.h"
#include "layout/rv_document_face.h"
#include "layout/rv_items_change.h"
#include "model/rv_para_parts.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_rows.h"

namespace quillamy {

namespace {

// A converted value that must fit the editor's 32-bit fields.
int32_t Checked32(double Value) {
  // The limits are those of rounding, not of the type: 2147483647.4 still rounds to the largest
  // 32-bit value and passes, 2147483647.5 would round past it and is refused. NaN and the
  // infinities are caught by isfinite, as NaN would slip through both comparisons.
  if (!std::isfinite(Value) || Value >= 2147483647.5 || Value < -2147483648.5) throw ERefused<ERangeError>(SRangeError);
  return Round32(Value);
}

}  // namespace

TRVRuler::TRVRuler() {
  Inset = 0;
  // Clearing Hooked_ matters for the next editor: Hook returns early while it is set. The saved
  // handlers are dropped, not given back, because there is no editor left to take them.
  Editor_.OnFreed = [this] {
    // The editor is going: its handlers go with it.
    Hooked_ = false;
    SavedResize_ = nullptr;
    SavedHScrolled_ = nullptr;
    SavedCurParaStyleChanged_ = nullptr;
    SavedChange_ = nullptr;
    GuideShown_ = false;
  };
}

// The handlers placed on the editor capture this ruler, so they must be off before it is gone.
TRVRuler::~TRVRuler() { Unhook(); }

// Unhook works on the editor held at that moment, so it has to run before Editor_ is replaced.
// Null is accepted and leaves the ruler without an editor; the Update methods then do nothing.
void TRVRuler::SetViruZoviEdit(TCustomViruZoviEdit* Value) {
  if (Value == Editor_.Get()) return;
  Unhook();
  Editor_ = Value;
  if (!Loading) Hook();
}

void TRVRuler::Loaded() {
  Loading = false;
  Hook();
}

// Safe to call twice: without the Hooked_ test a second call would save the ruler's own handlers
// as the earlier ones, and each event would then call itself without end.
void TRVRuler::Hook() {
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E || Hooked_) return;
  SavedResize_ = E->OnResize;
  SavedHScrolled_ = E->OnHScrolled;
  SavedCurParaStyleChanged_ = E->OnCurParaStyleChanged;
  SavedChange_ = E->OnChange;
  E->OnResize = [this](TObject* Sender) { EditorResize(Sender); };
  E->OnHScrolled = [this](TObject* Sender) { EditorHScrolled(Sender); };
  E->OnCurParaStyleChanged = [this](TCustomViruZoviEdit* Sender) { EditorCurParaStyleChanged(Sender); };
  E->OnChange = [this](TCustomViruZoviEdit* Sender) { EditorChange(Sender); };
  Hooked_ = true;
  if (TRVStyle* S = E->GetStyle()) DefaultTabWidth = S->DefTabWidth / Factor();
}

// Puts back the handlers found by Hook, so a handler assigned to one of these four events in the
// meantime is lost. A guide line still showing is removed first, while the editor's host can be
// reached.
void TRVRuler::Unhook() {
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E || !Hooked_) return;
  if (GuideShown_ && E->GetHost()) E->GetHost()->RemoveGuideLine();
  GuideShown_ = false;
  E->OnResize = std::move(SavedResize_);
  E->OnHScrolled = std::move(SavedHScrolled_);
  E->OnCurParaStyleChanged = std::move(SavedCurParaStyleChanged_);
  E->OnChange = std::move(SavedChange_);
  // A moved-from std::function has an unspecified content, so each one is emptied explicitly.
  SavedResize_ = nullptr;
  SavedHScrolled_ = nullptr;
  SavedCurParaStyleChanged_ = nullptr;
  SavedChange_ = nullptr;
  Hooked_ = false;
}

// The inset, margins and table all depend on the document width or position, which a resize can
// change. The ruler is brought up to date before the earlier handler runs, so that handler sees
// the new state.
void TRVRuler::EditorResize(TObject* Sender) {
  UpdateInset();
  UpdateMargins();
  UpdateTable();
  if (SavedResize_) SavedResize_(Sender);
}

void TRVRuler::EditorHScrolled(TObject* Sender) {
  UpdateInset();
  if (SavedHScrolled_) SavedHScrolled_(Sender);
}

// Here the earlier handler runs first, and the editor and its paragraph number are read after it,
// so changes it makes are taken into account.
void TRVRuler::EditorCurParaStyleChanged(TCustomViruZoviEdit* Sender) {
  if (SavedCurParaStyleChanged_) SavedCurParaStyleChanged_(Sender);
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E) return;
  TRVBiDiMode Mode = rvbdUnspecified;
  if (TRVStyle* S = E->GetStyle(); S && S->ParaStyles().IsValidIndex(E->GetCurParaStyleNo()))
    Mode = S->ParaStyles().Items(E->GetCurParaStyleNo())->BiDiMode;
  // A paragraph without a direction of its own takes the editor's.
  if (Mode == rvbdUnspecified) Mode = E->GetBiDiMode();
  // The direction is set before the two updates below, because both ask RulerRightToLeft() which
  // side the indents belong to.
  SetBiDiModeRuler(Mode == rvbdRightToLeft ? bmRightToLeft : bmUseBiDiMode);
  UpdateTable();
  UpdateIndentsAndTabs();
}

void TRVRuler::EditorChange(TCustomViruZoviEdit* Sender) {
  if (SavedChange_) SavedChange_(Sender);
  // What is typed into a cell lays its table out again: the columns move under the ruler.
  UpdateTable();
}

void TRVRuler::UpdateAll() {
  UpdateInset();
  UpdateMargins();
  UpdateTable();
  UpdateIndentsAndTabs();
}

// With MarginsInMM a margin of 20 at 96 pixels per inch gives 20 * 96 / 25.4 = 75.59 pixels;
// otherwise the value is pixels already. A screen resolution that is zero or negative counts as
// 96.
double TRVRuler::MarginPixels(int32_t Value) const {
  return MarginsInMM ? Value * (ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 96) / 25.4 : double(Value);
}

double TRVRuler::MarginToRuler(int32_t Value) const { return MarginPixels(Value) / Factor(); }

// The inverse of MarginToRuler, but rounded to a whole millimetre or pixel, so a dragged margin
// can come back slightly moved. Throws ERangeError when the result does not fit.
int32_t TRVRuler::MarginFromRuler(double Value) const {
  const double Pixels = Value * Factor();
  return Checked32(MarginsInMM ? Pixels * 25.4 / (ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 96) : Pixels);
}

int32_t TRVRuler::DocumentWidth(TCustomViruZoviEdit* E) {
  return E ? std::max<int32_t>(0, DocumentFace(*E).DocumentWidth()) : 0;
}

// Places the ruler's page over the editor's text and refreshes EditorOffset_, which the guide line
// needs. It depends on the scroll position, the margins, the document width and the direction, so
// it must run after a change to any of these.
void TRVRuler::UpdateInset() {
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E) return;
  const int32_t O = EditorClientLeft;
  // Ruler position of the document's left edge: with a frame of 2 and a scroll position of 30 it
  // is -28.
  EditorOffset_ = O - E->GetHPos();
  // The editor draws its text after its own margin (pixels); the ruler's margin may be another
  // length (millimetres), so the page is placed where the text really begins.
  const double Shift = E->LeftMargin - MarginPixels(E->LeftMargin);
  // Left to right with that offset of -28 and a margin of 20 mm at 96 pixels per inch: Shift is 20
  // - 75.59 = -55.59 and the inset -84. The ruler's margin then ends at about -8, where the text
  // starts (-28 + 20). With pixel margins Shift is 0.
  int32_t NewInset;
  if (RulerRightToLeft()) {
    const int32_t Width = E->GetHost() ? E->GetHost()->WindowSize().cx : E->GetWidth();
    // Right to left the inset is what the page leaves over of the window width. In pixels, a
    // window of 800 with a text width of 700 and margins of 20 and 20 gives 800 - 740 - 1 = 59.
    // The last term does for the right margin what Shift does for the left.
    NewInset = static_cast<int32_t>(
        std::lround(double(Width) + E->GetHPos() -
                    (DocumentWidth(E) + O + MarginPixels(E->LeftMargin) + MarginPixels(E->RightMargin)) - 1 -
                    (E->RightMargin - MarginPixels(E->RightMargin))));
  } else {
    NewInset = static_cast<int32_t>(std::lround(EditorOffset_ + Shift));
  }
  if (NewInset != Inset) {
    Inset = NewInset;
    Invalidate();
  }
}

// Updating_ also stops a nested call, and the scope guard clears it on each way out, including the
// early return when nothing moved.
void TRVRuler::UpdateMargins() {
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E || Updating_) return;
  Updating_ = true;
  TScopeGuard Done([this] { Updating_ = false; });
  const double Left = MarginToRuler(E->LeftMargin), Right = MarginToRuler(E->RightMargin);
  // The page is the formatted text width plus both margins, summed in pixels before the one
  // division.
  const double Page = (DocumentWidth(E) + MarginPixels(E->LeftMargin) + MarginPixels(E->RightMargin)) / Factor();
  // The editor reports a resize whenever its document grows (every Enter): the ruler is
  // repainted only when what it shows moved.
  if (Left == LeftMargin && Right == RightMargin && Page == PageWidth) return;
  LeftMargin = Left;
  RightMargin = Right;
  PageWidth = Page;
  Invalidate();
}

// Does nothing while TabsChanging_ is set: DoTabChanged is then applying Tabs to the editor, and
// ParaConversion reads them for each style it converts, so they must not be refilled from a
// paragraph halfway through.
void TRVRuler::UpdateIndentsAndTabs() {
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E || Updating_ || TabsChanging_) return;
  TRVStyle* S = E->GetStyle();
  if (!S) return;
  Updating_ = true;
  TScopeGuard Done([this] { Updating_ = false; });
  const TParaInfo& P = *S->ParaStyles().GetItem(E->GetCurParaStyleNo());
  const double F = Factor();
  const double OldFirst = FirstIndent, OldLeft = LeftIndent, OldRight = RightIndent;
  // The old tabs are kept for the comparison at the end; the clear() below makes the moved-from
  // vector certainly empty before it is refilled.
  std::vector<TRulerTab> OldTabs = std::move(Tabs);
  // FirstIndent is measured from the side where lines begin, so right to left the paragraph's two
  // side indents change places.
  if (RulerRightToLeft()) {
    FirstIndent = (double(P.RightIndent) + P.FirstIndent) / F;
    RightIndent = P.LeftIndent / F;
  } else {
    FirstIndent = (double(P.LeftIndent) + P.FirstIndent) / F;
    RightIndent = P.RightIndent / F;
  }
  // The ruler keeps this indent relative to the first line, not to the margin. A paragraph with a
  // left indent of 40 and a first line indent of 20 shows FirstIndent 60 and LeftIndent -20
  // (before dividing by F); DoIndentChanged adds them to get 40 back.
  LeftIndent = -double(P.FirstIndent) / F;
  Tabs.clear();
  for (int I = 0; I < P.Tabs().Count(); ++I) {
    const TRVTabInfo& T = *P.Tabs().Items(I);
    TRulerTab R;
    R.Position = T.GetPosition() / F;
    R.Align = T.Align == rvtaRight ? taRightAlign : T.Align == rvtaCenter ? taCenterAlign : taLeftAlign;
    Tabs.push_back(R);
  }
  // Moving into a paragraph of the same layout (Enter, arrow keys) leaves the ruler as it is.
  const auto SameTab = [](const TRulerTab& A, const TRulerTab& B) {
    return A.Position == B.Position && A.Align == B.Align;
  };
  if (FirstIndent == OldFirst && LeftIndent == OldLeft && RightIndent == OldRight &&
      std::equal(Tabs.begin(), Tabs.end(), OldTabs.begin(), OldTabs.end(), SameTab))
    return;
  Invalidate();
}

// Rebuilds TableEditor from the table cell being edited, or marks it inactive when there is none.
void TRVRuler::UpdateTable() {
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E) return;
  // Unlike the other updates this one may run inside another, so it restores the earlier value of
  // Updating_ where they simply clear it.
  const bool Was = Updating_;
  Updating_ = true;
  TScopeGuard Done([this, Was] { Updating_ = Was; });
  TRulerTableEditor& TE = TableEditor;
  const bool WasActive = TE.Active;
  TE.Active = E->InplaceEditor != nullptr;
  // Outside tables, before and after, the ruler shows no table columns to redraw.
  if (WasActive || TE.Active) Invalidate();
  if (!TE.Active) return;
  TE.Cells.clear();
  TE.CellsFilled = false;
  TCustomViruZoviEdit* E2 = nullptr;
  TRVTableItemInfo* T = nullptr;
  int R = -1, C = -1;
  // E2 receives the editor that holds the table, which is not E when the table stands inside a
  // cell of another one. If no edited cell can be found the table part is switched off, with Cells
  // left empty.
  if (!E->FindCaretItemOfClass(E2, T) || !T->GetEditedCell(R, C) || R < 0 || R >= T->RowCount()) {
    TE.Active = false;
    return;
  }
  const double F = Factor();
  TE.CellIndex = C;
  TE.BorderHSpacing = T->BorderHSpacing / F;
  TE.BorderWidth = T->BorderWidth / F;
  TE.CellBorderWidth = T->CellBorderWidth / F;
  TE.CellHSpacing = T->CellHSpacing / F;
  TE.CellPadding = T->CellPadding / F;
  const TRVTableRows& Rows = T->Rows();
  // The edited row's slots: a merged cell's continuation is -1.
  const TRVTableCellData* Last = nullptr;
  const int Slots = Rows.GetRow(R)->Count();
  for (int Col = 0; Col < Slots; ++Col) {
    TRulerCell Cell;
    // CellWidth by slot: a cell spanning two columns, 200 wide, followed by one of 100 gives 200,
    // -1, 100 (before dividing by F). Last remembers the cell just seen, so a merge reaching down
    // from a row above gives its width at its first slot here and -1 at the following ones.
    if (const TRVTableCellData* Own = Rows.GetCell(R, Col)) {
      Cell.CellWidth = Own->Width / F;
      Last = Own;
    } else {
      int MR = -1, MC = -1;
      const TRVTableCellData* M = Rows.GetMainCell(R, Col, MR, MC);
      if (M && M == Last) {
        Cell.CellWidth = -1;
      } else {
        Cell.CellWidth = M ? M->Width / F : 0;
        Last = M;
      }
    }
    TE.Cells.push_back(Cell);
  }
  TE.CellsFilled = true;
  // Column widths for placing the markers: a cell of its own spanning one column gives it...
  const int Cols = std::min<int>(Rows.GetRow(0)->Count(), static_cast<int>(TE.Cells.size()));
  for (int Col = 0; Col < Cols; ++Col) {
    TRulerCell& RC = TE.Cells[static_cast<size_t>(Col)];
    if (RC.PositionWidth > 0) continue;
    // The first row from the top with a one-column cell here decides the width.
    for (int Row = 0; Row < Rows.Count(); ++Row)
      if (const TRVTableCellData* Own = Rows.GetCell(Row, Col); Own && Own->SpannedCols == 1) {
        RC.PositionWidth = Own->Width / F;
        break;
      }
  }
  // ...else a merged cell covering it, less the columns of the merge to its left.
  for (int Col = 0; Col < Cols; ++Col) {
    TRulerCell& RC = TE.Cells[static_cast<size_t>(Col)];
    if (RC.PositionWidth != -1) continue;
    for (int Row = 0; Row < Rows.Count(); ++Row) {
      if (Rows.GetCell(Row, Col)) continue;
      int MR = -1, MC = -1;
      const TRVTableCellData* M = Rows.GetMainCell(Row, Col, MR, MC);
      if (!M) continue;
      // Example with F = 1: a merged cell of 210 covers columns 1 and 2, column 1 is 100, cell
      // borders are 1 and the spacing is 2. Column 2 gets 210 - (100 + 2 + 2) = 106. The columns
      // have to be visited from left to right, since the widths subtracted belong to earlier ones.
      double W = M->Width / F;
      for (int J = MC; J < Col; ++J)
        W -= TE.Cells[static_cast<size_t>(J)].PositionWidth + 2 * TE.CellBorderWidth + TE.CellHSpacing;
      RC.PositionWidth = W;
      break;
    }
  }
  if (TRVStyle* S = E->GetStyle()) {
    // The same conversion as in UpdateIndentsAndTabs, stored for the cell; a change to one belongs
    // in the other too.
    const TParaInfo& P = *S->ParaStyles().GetItem(E->GetCurParaStyleNo());
    if (RulerRightToLeft()) {
      TE.FirstIndent = (double(P.RightIndent) + P.FirstIndent) / F;
      TE.RightIndent = P.LeftIndent / F;
    } else {
      TE.FirstIndent = (double(P.LeftIndent) + P.FirstIndent) / F;
      TE.RightIndent = P.RightIndent / F;
    }
    TE.LeftIndent = -double(P.FirstIndent) / F;
  }
  int32_t X = 0, Y = 0;
  const int ItemNo = E2->RVData()->GetItemNo(T);
  if (ItemNo >= 0 && E2->GetItemCoords(ItemNo, X, Y)) {
    int32_t OX = 0, OY = 0;
    // Item coordinates count from the holding editor's own document; for a nested table that
    // editor's origin is added to reach the outer document.
    if (E2 != E) DocumentFace(*E2).GetOriginEx(OX, OY);
    X += OX;
  } else {
    X = 0;
  }
  if (TE.TablePosition == tpFromMargin) X -= E->LeftMargin;
  // The ruler's page stands where the editor's text begins (UpdateInset), which is not where the
  // editor's document begins when the margins are millimetres: the table is placed from there.
  const double Shift = RulerRightToLeft() ? 0.0 : E->LeftMargin - MarginPixels(E->LeftMargin);
  // Position and width leave out the table's outer border: a total width of 500 with a border of 2
  // is shown as 496. DoTableColumnChanged adds the 4 again.
  TE.TableLeft = (double(T->BorderWidth) + X - Shift) / F;
  TE.TableWidth = (double(T->GetTotalWidth()) - 2.0 * T->BorderWidth) / F;
}

void TRVRuler::DoBiDiModeChanged() {
  TRuler::DoBiDiModeChanged();
  UpdateInset();
}

// Writes dragged margins to the editor. They count as a change to the document only when the
// layout is saved with it (rvfoSaveLayout); only then is the editor asked for permission and told
// of the change.
void TRVRuler::DoMarginChanged() {
  TRuler::DoMarginChanged();
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E || Updating_) return;
  const bool SaveLayout = (E->GetRVFOptions() & rvfoSaveLayout) != 0;
  // An item holding the mouse (a table border being dragged) does not stop the margins.
  if (SaveLayout && !E->CanChangeWhileCaptured()) return;
  // Every value is converted and checked before any is written.
  const int32_t NewLeft = MarginFromRuler(LeftMargin);
  const int32_t NewRight = MarginFromRuler(RightMargin);
  const bool FixWidth = (E->GetOptions() & rvoClientTextWidth) == 0;
  int32_t NewText = 0;
  // Unless the text follows the window's width, it is fixed to what the page leaves between the
  // margins: 800 less 100 and 100 is 600 pixels. The rounded margins are used, so the three parts
  // match what the editor stores.
  if (FixWidth) NewText = Checked32(PageWidth * Factor() - MarginPixels(NewLeft) - MarginPixels(NewRight));
  E->LeftMargin = NewLeft;
  E->RightMargin = NewRight;
  if (FixWidth) E->MinTextWidth = E->MaxTextWidth = NewText;
  // Laid out again whole; the caret and the selection stay where the user left them.
  DocumentFace(*E).ReformatAfterChange(TRVItemsChange::All(true));
  if (SaveLayout) E->Change();
  // Reads the margins back, so the ruler shows the rounded values that were stored.
  UpdateMargins();
  UpdateTable();
  UpdateInset();
}

// Called for a style used in the selection: gives it the indents prepared by DoIndentChanged and
// the ruler's tabs, and leaves its other properties alone. An existing style that matches is
// reused, so repeated drags do not pile up equal styles. For an invalid StyleNo, NewStyleNo is
// left as it came.
void TRVRuler::ParaConversion(TCustomViruZoviEdit* Sender, int32_t StyleNo, int32_t& NewStyleNo) {
  TRVStyle* S = Sender->GetStyle();
  if (!S || !S->ParaStyles().IsValidIndex(StyleNo)) return;
  TParaInfo Copy;
  Copy.Assign(S->ParaStyles().Items(StyleNo));
  Copy.LeftIndent = PreparedLeft_;
  Copy.FirstIndent = PreparedFirst_;
  Copy.RightIndent = PreparedRight_;
  Copy.Tabs().Clear();
  const double F = Factor();
  for (const TRulerTab& R : Tabs) {
    TRVTabInfo* T = Copy.Tabs().Add();
    T->SetPosition(Checked32(F * R.Position));
    T->Align = R.Align == taCenterAlign ? rvtaCenter : R.Align == taRightAlign ? rvtaRight : rvtaLeft;
    T->Leader.clear();
  }
  NewStyleNo = S->ParaStyles().FindMatchingStyle(StyleNo, Copy, RVAllParaInfoProperties);
  if (NewStyleNo == -1) {
    // The count before Add is the index the appended style will have.
    NewStyleNo = S->ParaStyles().Count();
    TParaInfo* Added = S->ParaStyles().Add();
    Added->Assign(&Copy);
    Added->SetStandard(false);
  }
}

// Works on the innermost editor, so a paragraph inside a table cell is the one changed. The
// results are left in the Prepared fields for ParaConversion, which runs within
// ApplyParaStyleConversion below.
void TRVRuler::DoIndentChanged() {
  TRuler::DoIndentChanged();
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E || Updating_) return;
  TCustomViruZoviEdit* I = E->GetInnermostEditor();
  const double F = Factor();
  const int32_t First = Checked32(F * FirstIndent);
  // LeftIndent is relative to the first line: 60 and -20 pixels give Lead 40, and the first line
  // indent becomes 60 - 40 = 20.
  const int32_t Lead = Checked32(F * LeftIndent + First);
  const int32_t Trail = Checked32(F * RightIndent);
  // The tab positions are checked before the conversion writes anything.
  for (const TRulerTab& R : Tabs) Checked32(F * R.Position);
  if (RulerRightToLeft()) {
    PreparedRight_ = Lead;
    PreparedLeft_ = Trail;
  } else {
    PreparedLeft_ = Lead;
    PreparedRight_ = Trail;
  }
  // Two 32-bit values can differ by more than 32 bits hold, hence the 64-bit subtraction and the
  // clamp.
  PreparedFirst_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t(First) - Lead, INT32_MIN, INT32_MAX));
  // The editor's own conversion handler is borrowed for this one call; the guard returns it even
  // when the conversion throws.
  TCustomViruZoviEdit::TRVStyleConversionEvent Previous = std::move(I->OnParaStyleConversion);
  I->OnParaStyleConversion = [this](TCustomViruZoviEdit* Sender, int32_t StyleNo, int, bool, int32_t& NewStyleNo) {
    ParaConversion(Sender, StyleNo, NewStyleNo);
  };
  TScopeGuard Restore([I, &Previous] { I->OnParaStyleConversion = std::move(Previous); });
  I->ApplyParaStyleConversion(0);
}

void TRVRuler::DoTabChanged() {
  TabsChanging_ = true;
  TScopeGuard Done([this] { TabsChanging_ = false; });
  DoIndentChanged();
}

// The Refresh guard runs on each exit after it, refusals and exceptions included, so the dragged
// marker goes back to the column's real place.
void TRVRuler::DoTableColumnChanged() {
  TRuler::DoTableColumnChanged();
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E || Updating_) return;
  TScopeGuard Refresh([this] { UpdateTable(); });
  TRulerTableEditor& TE = TableEditor;
  TCustomViruZoviEdit* E2 = nullptr;
  TRVTableItemInfo* T = nullptr;
  if (!TE.Active || TE.DragOffset == 0 || !E->FindCaretItemOfClass(E2, T)) return;
  const int K = TE.DraggedColumn;
  if (K < 0 || K >= static_cast<int>(TE.Cells.size())) return;
  const double F = Factor();
  // Every value is converted and checked before anything is written.
  const int64_t W = int64_t(Checked32(TE.TableWidth * F)) + 2 * int64_t(T->BorderWidth);
  int64_t NewBest = W;
  if (T->BestWidth < 0) {
    // A share of the width the table stands in: the cell's text area for a table in a cell.
    const int32_t DocWidth = DocumentWidth(E2);
    // Without a document width there is no share to compute.
    if (DocWidth <= 0) return;
    // A negative BestWidth is a percentage. A table of 300 in a text width of 700 gives -30000 /
    // 700 = -42, less 1 is -43; the result is kept between -100 and -1. Zero or a positive
    // BestWidth becomes W in pixels.
    NewBest = std::clamp<int64_t>((-100 * W) / DocWidth - 1, -100, -1);
  } else if (NewBest > INT32_MAX) {
    throw ERefused<ERangeError>(SRangeError);
  }
  // PositionWidth is the column before the drag and DragOffset the distance moved; the cell border
  // and half the spacing are added: 100 + 15 + 1 + 1 = 117 with F = 1.
  const int32_t NewWidth = Checked32(
      (TE.Cells[static_cast<size_t>(K)].PositionWidth + TE.DragOffset + TE.CellBorderWidth + TE.CellHSpacing / 2) * F);
  const int ItemNo = E2->RVData()->GetItemNo(T);
  if (ItemNo < 0) return;
  const int32_t D = E2->StartItemModification(ItemNo);
  // Both changes go into one undo group, so a single undo takes back column and table width
  // together. The group is closed before the table is laid out again.
  E2->BeginUndoGroup(rvugModifyItem);
  E2->SetUndoGroupMode(true);
  {
    TScopeGuard EndGroup([E2] { E2->SetUndoGroupMode(false); });
    // The column first: it reads the table's laid-out width, which a new table width clears.
    T->ResizeColumn(K, NewWidth, TE.DragKeepsNext);
    if (T->BestWidth != NewBest) T->SetTableIntProperty("BestWidth", NewBest);
  }
  E2->ReformatAfterChange(TRVItemsChange::Item(ItemNo, D));
  E2->Change();
}

// DragX_ is a position in the document, and -1 stands for no line. Mouse at 150, frame 2, scrolled
// by 30: EditorOffset_ is -28, DragX_ 178, and the line is drawn at 178 - 30 = 148 in the window.
void TRVRuler::DrawGuide() {
  TCustomViruZoviEdit* E = Editor_.Get();
  TWindowHost* H = E ? E->GetHost() : nullptr;
  if (!H) return;
  if (DragX_ >= 0) {
    H->SetGuideLine(DragX_ - E->GetHPos(), LineStyle != psSolid);
    GuideShown_ = true;
  } else if (GuideShown_) {
    H->RemoveGuideLine();
    GuideShown_ = false;
  }
}

void TRVRuler::DoRulerItemSelect(int32_t X) {
  TRuler::DoRulerItemSelect(X);
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E) return;
  E->Update();
  DragX_ = X - EditorOffset_;
  DrawGuide();
}

void TRVRuler::DoRulerItemMove(int32_t X, bool Removing) {
  TRuler::DoRulerItemMove(X, Removing);
  if (!Editor_) return;
  // The line disappears while the dragged item is about to be removed, and returns if it is moved
  // back.
  DragX_ = Removing ? -1 : X - EditorOffset_;
  DrawGuide();
}

void TRVRuler::DoRulerItemRelease() {
  TRuler::DoRulerItemRelease();
  DragX_ = -1;
  DrawGuide();
  if (TCustomViruZoviEdit* E = Editor_.Get()) E->Invalidate();
}

}  // namespace quillamy
