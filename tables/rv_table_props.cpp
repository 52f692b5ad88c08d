// Table and cell properties changed by their published names, recorded for undo when the table
// sits in an editable document; the table's undo group; the change notifications.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "model/rv_background.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/graphic_class.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_undo.h"

namespace quillamy {

namespace {

const char* const errInvalidIndex = "Invalid row or column index";

// One row of the lookup that SetTableIntProperty makes by name. WidthMayChange is set only
// together with NeedsReformat: horizontal measures have both, vertical spacing has only the first,
// and colours, rules and styles have neither, as they change no positions.
struct TPropFlags {
  const char* Name;
  bool NeedsReformat, WidthMayChange;
};

// The table properties that can be changed with undo, with their reformatting flags.
constexpr TPropFlags TablePropFlags[] = {{"BestWidth", true, true},
                                         {"BorderWidth", true, true},
                                         {"BorderHSpacing", true, true},
                                         {"CellBorderWidth", true, true},
                                         {"CellHSpacing", true, true},
                                         {"CellPadding", true, true},
                                         {"BorderVSpacing", true, false},
                                         {"CellVSpacing", true, false},
                                         {"BorderColor", false, false},
                                         {"BorderLightColor", false, false},
                                         {"BorderStyle", false, false},
                                         {"CellBorderColor", false, false},
                                         {"CellBorderLightColor", false, false},
                                         {"CellBorderStyle", false, false},
                                         {"Color", false, false},
                                         {"HeadingRowCount", false, false},
                                         {"HOutermostRule", false, false},
                                         {"VOutermostRule", false, false},
                                         {"HRuleColor", false, false},
                                         {"VRuleColor", false, false},
                                         {"HRuleWidth", false, false},
                                         {"VRuleWidth", false, false},
                                         {"BackgroundStyle", false, false},
                                         {"PrintOptions", false, false}};

// Sets a property by name without undo (out of range or unknown: the engine's error).
void SetByName(TRVIntPropHolder& Holder, const std::string& PropName, int64_t Value) {
  // GetIntProps builds the list anew and returns it by value, so the list stays in a local while P
  // and its setter are in use.
  const TRVIntPropList Props = Holder.GetIntProps();
  const TRVIntProp* P = FindIntProp(Props, PropName);
  // An unknown name and a value the setter refuses end in the same error, so a caller cannot tell
  // them apart. BackgroundStyle with 4, for example, is found but refused.
  if (!P || !P->Set(Value)) throw EViruZoviError("Invalid property value");
}

}  // namespace

// The entries work on this very table: the BackgroundStyle pair holds a reference to it, so the
// list must not outlive the table. The list is built on each call, and a setter reports a refused
// value by returning false instead of throwing.
TRVIntPropList TRVTableItemInfo::GetIntProps() {
  TRVTableItemInfo& T = *this;
  return {IntField("Options", T.Options, rvtoDefaultOptions, 0, 0x1FFF),
          IntField("PrintOptions", T.PrintOptions, rvtoHalftoneBorders | rvtoRowsSplit, 0, 7),
          IntField("BestWidth", T.BestWidth, 0),
          ColorField("Color", T.Color, clWindow),
          {"BackgroundStyle", rvbsColor, [&T] { return static_cast<int64_t>(T.GetBackgroundStyle()); },
           [&T](int64_t V) {
             // The range is tested before the cast, so a number outside 0 to 3 never becomes an
             // enumeration value.
             if (V < 0 || V > 3) return false;
             T.SetBackgroundStyle(static_cast<TRVItemBackgroundStyle>(V));
             return true;
           }},
          IntField("HeadingRowCount", T.HeadingRowCount, 0, 0),
          IntField("BorderWidth", T.BorderWidth, 0, 0),
          ColorField("BorderColor", T.BorderColor, clWindowText),
          ColorField("BorderLightColor", T.BorderLightColor, clBtnHighlight),
          IntField("BorderStyle", T.BorderStyle, rvtbRaised, 0, 4),
          IntField("BorderVSpacing", T.BorderVSpacing, 2),
          IntField("BorderHSpacing", T.BorderHSpacing, 2),
          BordersField("VisibleBorders", T.VisibleBorders),
          IntField("CellBorderWidth", T.CellBorderWidth, 0, 0),
          ColorField("CellBorderColor", T.CellBorderColor, clWindowText),
          ColorField("CellBorderLightColor", T.CellBorderLightColor, clBtnHighlight),
          IntField("CellPadding", T.CellPadding, 1),
          IntField("CellBorderStyle", T.CellBorderStyle, rvtbLowered, 0, 4),
          IntField("VRuleWidth", T.VRuleWidth, 0, 0),
          ColorField("VRuleColor", T.VRuleColor, clWindowText),
          IntField("HRuleWidth", T.HRuleWidth, 0, 0),
          ColorField("HRuleColor", T.HRuleColor, clWindowText),
          IntField("CellVSpacing", T.CellVSpacing, 2),
          IntField("CellHSpacing", T.CellHSpacing, 2),
          IntField("VOutermostRule", T.VOutermostRule, 0, 0, 1),
          IntField("HOutermostRule", T.HOutermostRule, 0, 0, 1)};
}

// Several names here (Color, BorderColor, BestWidth, VisibleBorders, BackgroundStyle) are also
// names of table properties. Which of the two changes depends only on whether the cell or the
// table is given to SetByName.
TRVIntPropList TRVTableCellData::GetIntProps() {
  TRVTableCellData& C = *this;
  return {ColorField("Color", C.Color, clNone),
          ColorField("BorderColor", C.BorderColor, clNone),
          ColorField("BorderLightColor", C.BorderLightColor, clNone),
          IntField("BestWidth", C.BestWidth, 0),
          IntField("BestHeight", C.BestHeight, 0),
          BordersField("VisibleBorders", C.VisibleBorders),
          IntField("VAlign", C.VAlign, rvcVDefault, 0, 3),
          {"BackgroundStyle", rvbsColor, [&C] { return static_cast<int64_t>(C.GetBackgroundStyle()); },
           [&C](int64_t V) {
             if (V < 0 || V > 3) return false;
             C.SetBackgroundStyle(static_cast<TRVItemBackgroundStyle>(V));
             return true;
           }}};
}

// ---- where the table stands ----

TRVEditRVData* TRVTableItemInfo::GetEditData() const {
  // InDocument_ is the switch between the two ways of changing a table: while it is false this
  // answers null even inside an editor, and the setters then write directly and record nothing.
  // The cast gives null too when the document is there but cannot be edited.
  return InDocument_ ? dynamic_cast<TRVEditRVData*>(GetMainRVData()) : nullptr;
}

bool TRVTableItemInfo::IsInEditableDocument() const { return GetEditData() != nullptr; }

// The group limit is asked of the root document's undo list, since the table may stand in a
// document nested in another. A limit of 0 means that no undo is kept.
bool TRVTableItemInfo::IsUndoEnabled() const {
  TRVEditRVData* E = GetEditData();
  if (!E) return false;
  auto* Root = dynamic_cast<TRVEditRVData*>(E->GetAbsoluteRootData());
  return Root && Root->UndoList->GetGroupLimit() != 0;
}

// A negative number tells the caller in one test that there is nothing to record.
int TRVTableItemInfo::GetUndoItemNo() const { return IsUndoEnabled() ? GetMyItemNo() : -1; }

// False outside an editable document as well, so the setters ask this only after GetEditData gave
// them a document; otherwise a free-standing table could not be changed.
bool TRVTableItemInfo::CanChange() const {
  TRVEditRVData* E = GetEditData();
  if (!E) return false;
  auto* Root = dynamic_cast<TRVEditRVData*>(E->GetAbsoluteRootData());
  // The root's editor decides when there is a root that can be edited, else the editor of the
  // table's own document. With no editor at all nobody can object, and the change is allowed.
  TRVEditOwner* Ed = Root ? Root->Editor() : E->Editor();
  // The table changes itself while it holds the mouse (a dropped border line) and the table
  // commands may run then: the mouse capture refuses typing, not the table's own changes.
  return !Ed || Ed->BeforeChange(true);
}

// Calls may nest. Only the outermost one saves InDocument_: a second save would store the false
// set by the first, and the table would stay cut off from its document after the last
// EndModifyProps. Until then property changes go without undo.
void TRVTableItemInfo::BeginModifyProps() {
  if (ModifyPropsLevel_++ == 0) {
    InDocumentBeforeModify_ = InDocument_;
    InDocument_ = false;
  }
}

// The old state comes back only when the outermost level closes, but Changed is called at each
// level. A call without its BeginModifyProps leaves InDocument_ as it is and still notifies.
void TRVTableItemInfo::EndModifyProps() {
  if (ModifyPropsLevel_ > 0 && --ModifyPropsLevel_ == 0) InDocument_ = InDocumentBeforeModify_;
  Changed();
}

// The document is pushed even when it is null, so that each EndTableUndoGroup takes off exactly
// the entry of its own beginning.
void TRVTableItemInfo::BeginTableUndoGroup() {
  TRVEditRVData* E = GetEditData();
  UndoGroupData_.push_back(E);
  if (!E) return;
  E->BeginUndoGroup(rvugModifyItem, true);
  E->SetUndoGroupMode(true);
}

void TRVTableItemInfo::EndTableUndoGroup() {
  if (UndoGroupData_.empty()) return;
  // The remembered document is used instead of asking GetEditData again: InDocument_ may have
  // changed since the group began, and the group mode has to be switched off where it was switched
  // on.
  TRVEditRVData* E = UndoGroupData_.back();
  UndoGroupData_.pop_back();
  if (E) E->SetUndoGroupMode(false);
}

// Call it before the change and hand the result to FinishModification. It is the minimal width of
// the table's paragraph, or 0 when there is no editable document, no item, or nothing laid out
// yet.
int32_t TRVTableItemInfo::StartModification(int ItemNo) {
  TRVEditRVData* E = GetEditData();
  return E && ItemNo >= 0 && E->DrawItems.Count() > 0 ? E->GetMinParaWidthOnOwnCanvas(ItemNo) : 0;
}

// Call it after the change, with the number StartModification gave. Data is the minimal width from
// before, which is compared with the one measured now. A document that was never laid out is left
// alone.
void TRVTableItemInfo::FinishModification(int ItemNo, int32_t Data) {
  TRVEditRVData* E = GetEditData();
  if (!E || ItemNo < 0 || E->DrawItems.Count() == 0) return;
  // The whole document when the table's minimal width crossed the document's width, else the
  // table's paragraph.
  if (E->NeedsFullReformat(Data, E->GetMinParaWidthOnOwnCanvas(ItemNo))) {
    E->ReformatAfterChange(TRVItemsChange::All());
    return;
  }
  // The table's item number is turned into its draw item, and that is widened to the paragraph's
  // first and last draw items, the range that is laid out again.
  int Offs = 0, Draw = 0;
  E->ItemToDrawItem(ItemNo, 1, Offs, Draw);
  int First = Draw, Last = Draw;
  E->ExpandDrawItemsToParas(Draw, Draw, Last, First);
  E->ReformatAfterChange(TRVItemsChange::Paras(First, Last, 0));
}

// ClearRedo is passed on as it is; a table outside an editable document, or one with InDocument_
// switched off, signals nothing.
void TRVTableItemInfo::SignalChange(bool ClearRedo) {
  if (TRVEditRVData* E = GetEditData()) E->Change(ClearRedo);
}

// The position handed on is the start of the table's own item in the document that holds it, not a
// place in a cell. Nothing happens without a root editor or when the table has no item number.
void TRVTableItemInfo::RewindLiveSpellingToTable() {
  TRVEditRVData* E = GetEditData();
  const int ItemNo = GetMyItemNo();
  if (!E || ItemNo < 0) return;
  auto* Root = dynamic_cast<TRVEditRVData*>(E->GetAbsoluteRootData());
  if (TRVEditOwner* Ed = Root ? Root->Editor() : nullptr) Ed->RewindLiveSpelling(E, ItemNo, 0);
}

// ---- properties ----

void TRVTableItemInfo::ChangeIntProperty(const std::string& PropName, int64_t Value, bool NeedsReformat,
                                         bool WidthMayChange) {
  if (TRVEditRVData* E = GetEditData()) {
    // A document that refuses changes keeps the value.
    if (!CanChange()) return;
    const int ItemNo = GetMyItemNo();
    // While the value is being set, GetEditData answers null, so a setter of the table reached
    // from here records no second undo step. The guard puts the flag back even when an exception
    // passes through.
    TRestoreOnExit<bool> Flag(InDocument_, false);
    E->BeginUndoGroup(rvugModifyItem, true);
    E->SetItemIntPropertyWithUndo(ItemNo, nullptr, PropName, Value, NeedsReformat, WidthMayChange,
                                  &TRVUndoModifyItemIntProperty::Make);
    // Colours, rules and styles ask for no reformatting, yet the window still has to be drawn
    // again to show them.
    E->InvalidateControl();
  } else {
    TRestoreOnExit<bool> Flag(InDocument_, false);
    SetByName(*this, PropName, Value);
  }
  Changed();
}

// Only names in TablePropFlags are taken. Options and VisibleBorders are in GetIntProps but not in
// that table, so here they end in the error below. CellPadding, for example, goes on with both
// flags set, CellVSpacing with reformatting only.
void TRVTableItemInfo::SetTableIntProperty(const std::string& PropName, int64_t Value) {
  for (const TPropFlags& F : TablePropFlags)
    if (PropName == F.Name) return ChangeIntProperty(PropName, Value, F.NeedsReformat, F.WidthMayChange);
  throw EViruZoviError("Invalid property value");
}

// Row and Col must name a slot that holds a cell; a slot covered by a merged cell is refused like
// an index out of range. ItemNo may be -1, and the table's number is then looked up.
void TRVTableItemInfo::ChangeCellIntProperty(int ItemNo, const std::string& PropName, int64_t Value, int Row, int Col,
                                             bool NeedsReformat, bool WidthMayChange) {
  // GetCell comes last, so it is asked only with indexes already known to lie in the grid.
  if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount() || !GetCell(Row, Col))
    throw EViruZoviError(errInvalidIndex);
  TRVTableCellData* Cell = GetCell(Row, Col);
  if (TRVEditRVData* E = GetEditData()) {
    if (!CanChange()) return;
    if (ItemNo == -1) ItemNo = GetMyItemNo();
    TRestoreOnExit<bool> Flag(InDocument_, false);
    E->BeginUndoGroup(rvugModifyItem, true);
    // The general call knows the cell only as an object, so the record's row and column are filled
    // in here. When no record of this kind comes back, there is nothing to fill in.
    if (auto* R = dynamic_cast<TRVUndoModifyCellIntProperty*>(E->SetItemIntPropertyWithUndo(
            ItemNo, Cell, PropName, Value, NeedsReformat, WidthMayChange, &TRVUndoModifyCellIntProperty::Make))) {
      R->Row = Row;
      R->Col = Col;
    }
  } else {
    TRestoreOnExit<bool> Flag(InDocument_, false);
    SetByName(*Cell, PropName, Value);
  }
  Changed();
}

// Of the cell properties set by these short methods, only the width can change the table's minimal
// width; height and vertical alignment ask for reformatting alone.
void TRVTableItemInfo::SetBestWidthOfCell(int32_t Value, int Row, int Col, int ItemNo) {
  ChangeCellIntProperty(ItemNo, "BestWidth", Value, Row, Col, true, true);
}
void TRVTableItemInfo::SetBestHeightOfCell(int32_t Value, int Row, int Col, int ItemNo) {
  ChangeCellIntProperty(ItemNo, "BestHeight", Value, Row, Col, true, false);
}
void TRVTableItemInfo::SetVAlignOfCell(TRVCellVAlign Value, int Row, int Col, int ItemNo) {
  ChangeCellIntProperty(ItemNo, "VAlign", Value, Row, Col, true, false);
}
// The cast through int32_t turns a colour with its top bit set into a negative number before it is
// widened: 0x80000005 is passed as -2147483643. The colour setters of the cell all pass colours
// this way.
void TRVTableItemInfo::SetColorOfCell(TColor Value, int Row, int Col, int ItemNo) {
  ChangeCellIntProperty(ItemNo, "Color", static_cast<int32_t>(Value), Row, Col, false, false);
}
void TRVTableItemInfo::SetBackgroundStyleOfCell(TRVItemBackgroundStyle Value, int Row, int Col, int ItemNo) {
  ChangeCellIntProperty(ItemNo, "BackgroundStyle", Value, Row, Col, false, false);
}
void TRVTableItemInfo::SetBorderColorOfCell(TColor Value, int Row, int Col, int ItemNo) {
  ChangeCellIntProperty(ItemNo, "BorderColor", static_cast<int32_t>(Value), Row, Col, false, false);
}
void TRVTableItemInfo::SetBorderLightColorOfCell(TColor Value, int Row, int Col, int ItemNo) {
  ChangeCellIntProperty(ItemNo, "BorderLightColor", static_cast<int32_t>(Value), Row, Col, false, false);
}

void TRVTableItemInfo::SetVisibleBordersOfCell(bool Left, bool Top, bool Right, bool Bottom, int Row, int Col,
                                               int ItemNo) {
  if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount() || !GetCell(Row, Col))
    throw EViruZoviError(errInvalidIndex);
  TRVTableCellData* Cell = GetCell(Row, Col);
  // Equal borders leave before anything else happens: no question to the editor, no undo group and
  // no change notification.
  if (Cell->VisibleBorders.IsEqualToValues(Left, Top, Right, Bottom)) return;
  if (TRVEditRVData* E = GetEditData()) {
    if (!CanChange()) return;
    if (ItemNo == -1) ItemNo = GetMyItemNo();
    E->BeginUndoGroup(rvugModifyItem, true);
    // The record must read the old borders here, before SetValues overwrites them below.
    // InDocument_ stays as it is in this method, because the borders are written directly and not
    // through a setter that could record again.
    if (auto* R = AddModifyItemRecord<TRVUndoModifyVisibleBorders>(*E, ItemNo, false, false)) {
      R->Row = Row, R->Col = Col;
      const TRVBooleanRect& B = Cell->VisibleBorders;
      R->Left = B.Left, R->Top = B.Top, R->Right = B.Right, R->Bottom = B.Bottom;
    }
    E->Items().Touch();
  }
  Cell->VisibleBorders.SetValues(Left, Top, Right, Bottom);
  Changed();
}

// The alignment belongs to the row and not to a cell, so only the row index is checked. The record
// takes the old value before it is replaced and asks for reformatting, because the alignment moves
// what the cells hold.
void TRVTableItemInfo::SetVAlignOfRow(TRVCellVAlign Value, int Row, int ItemNo) {
  if (Row < 0 || Row >= RowCount()) throw EViruZoviError(errInvalidIndex);
  TRVTableRow& R = *Rows().GetRow(Row);
  if (R.VAlign == Value) return;
  if (TRVEditRVData* E = GetEditData()) {
    if (!CanChange()) return;
    if (ItemNo == -1) ItemNo = GetMyItemNo();
    E->BeginUndoGroup(rvugModifyItem, true);
    if (auto* U = AddModifyItemRecord<TRVUndoModifyRowVAlign>(*E, ItemNo, true, false))
      U->Row = Row, U->VAlign = R.VAlign;
    E->Items().Touch();
  }
  R.VAlign = Value;
  Changed();
}

// With Row and Col both negative the picture is the table's own. One negative index alone, such as
// row -1 with column 2, is an error. A null or empty Graphic removes the table's picture.
void TRVTableItemInfo::SetBackgroundImageOfCell(const TGraphic* Graphic, int Row, int Col, int ItemNo) {
  TRVTableCellData* Cell = nullptr;
  if (Row >= 0 || Col >= 0) {
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount() || !GetCell(Row, Col))
      throw EViruZoviError(errInvalidIndex);
    Cell = GetCell(Row, Col);
  }
  const TGraphic* Current = Cell ? Cell->GetBackgroundImage() : GetBackgroundImage();
  // This compares the objects, not their contents: it catches the picture already in place and
  // null for null. An equal picture in another object is set and recorded.
  if (Graphic == Current) return;
  if (TRVEditRVData* E = GetEditData()) {
    if (!CanChange()) return;
    if (ItemNo == -1) ItemNo = GetMyItemNo();
    E->BeginUndoGroup(rvugModifyItem, true);
    if (auto* R = AddModifyItemRecord<TRVUndoModifyBackgroundImage>(*E, ItemNo, false, false)) {
      R->Row = Cell ? Row : -1, R->Col = Cell ? Col : -1;
      // The old picture moves into the record instead of being copied, which leaves the cell or
      // table without one until the new picture is set below. Graphic cannot be the picture moved
      // away, since that case has already returned.
      R->SavedPicture = Cell ? Cell->TakeBackgroundImage() : TakeBackgroundImage();
    }
    E->Items().Touch();
  }
  if (Cell) {
    Cell->SetBackgroundImage(Graphic);
  } else if (Graphic && !Graphic->GetEmpty()) {
    // The caller keeps its Graphic, so the table takes over a copy.
    AdoptBackgroundImage(CopyGraphic(*Graphic));
  } else {
    AdoptBackgroundImage(nullptr);
  }
  Changed();
}

void TRVTableItemInfo::SetBackgroundImage(const TGraphic* Graphic) { SetBackgroundImageOfCell(Graphic, -1, -1); }

// Outside an editor all attributes are copied in one call. Inside one they go in steps: borders,
// picture, then the integer properties together in one record. The divisors share a size among
// several cells and count only with WithSizes.
void TRVTableItemInfo::AssignCellAttributesWithUndo(int ItemNo, int Row, int Col, const TRVTableCellData& Source,
                                                    bool WithSizes, int WidthDivisor, int HeightDivisor) {
  TRVTableCellData* Cell = GetCell(Row, Col);
  if (!Cell) throw EViruZoviError(errInvalidIndex);
  TRVEditRVData* E = GetEditData();
  if (!E) {
    Cell->AssignAttributesFrom(Source, WithSizes, HeightDivisor, WidthDivisor);
    Changed();
    return;
  }
  if (!CanChange()) return;
  if (ItemNo == -1) ItemNo = GetMyItemNo();
  const TRVBooleanRect& B = Source.VisibleBorders;
  // These two calls need InDocument_ still true to make their records, so it is switched off only
  // for the integer properties further down.
  SetVisibleBordersOfCell(B.Left, B.Top, B.Right, B.Bottom, Row, Col, ItemNo);
  SetBackgroundImageOfCell(Source.GetBackgroundImage(), Row, Col, ItemNo);
  TRVPropValues Values = {{"Color", static_cast<int32_t>(Source.Color)},
                          {"BorderColor", static_cast<int32_t>(Source.BorderColor)},
                          {"BorderLightColor", static_cast<int32_t>(Source.BorderLightColor)},
                          {"VAlign", Source.VAlign},
                          {"BackgroundStyle", Source.GetBackgroundStyle()}};
  if (WithSizes) {
    // A divisor of 0 leaves the size undivided. Otherwise the division drops the fraction: a width
    // of 100 with divisor 3 gives 33.
    Values.emplace_back("BestWidth", WidthDivisor != 0 ? Source.BestWidth / WidthDivisor : Source.BestWidth);
    Values.emplace_back("BestHeight", HeightDivisor != 0 ? Source.BestHeight / HeightDivisor : Source.BestHeight);
  }
  // The picture's file name is no integer property: it is copied as it is.
  Cell->BackgroundImageFileName = Source.BackgroundImageFileName;
  {
    TRestoreOnExit<bool> Flag(InDocument_, false);
    E->BeginUndoGroup(rvugModifyItem, true);
    if (auto* R = dynamic_cast<TRVUndoModifyCellIntProperties*>(E->SetItemIntPropertiesWithUndo(
            ItemNo, Cell, Values, WithSizes, WithSizes, &TRVUndoModifyCellIntProperties::Make))) {
      R->Row = Row;
      R->Col = Col;
    }
  }
  Changed();
}

}  // namespace quillamy
