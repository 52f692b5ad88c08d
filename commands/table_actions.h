// The table commands: insert a table with remembered defaults, and edit the table holding the
// caret (rows, columns, deleting, merging and splitting, selecting, vertical alignment, the
// visible sides of the cells' borders), and show or hide the grid lines of borderless tables.
// The table's own operations do the work; a command chooses the operation, brackets it with the
// editor's modification protocol in one undo group of type 13, and decides when it is enabled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commands/action.h"
#include "model/rv_para_parts.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_item.h"

namespace quillamy {

class TrvActionInsertTable;
using TRVAInsertTableEvent = std::function<void(TrvActionInsertTable* Sender, TRVTableItemInfo* Table)>;

class TrvActionInsertTable : public TrvAction {
 public:
  TrvActionInsertTable() { MessageID = 110; }
  std::string ClassName() const override { return "TrvActionInsertTable"; }

  // The insert dialog's defaults; with "Remember dimensions" checked it stores its answers here.
  int32_t RowCount = 2;
  int32_t ColCount = 2;
  int32_t BestWidth = 0;
  // The look of every new table: editable, with one-pixel borders drawn in their colours.
  TRVTableLook Look{.Options = rvtoEditing | rvtoRowSizing | rvtoColSizing | rvtoRowSelect | rvtoColSelect,
                    .Color = clNone,
                    .BorderWidth = 1,
                    .BorderStyle = rvtbColor,
                    .CellBorderWidth = 1,
                    .CellBorderStyle = rvtbColor};
  // Fired with the new table just before it goes in.
  TRVAInsertTableEvent OnInserting;
  // The printable width of the page the editor's document is published on, in the editor's
  // pixels (0: not known). An automatic-width table is sized to the narrower of it and the
  // document width, so that a wide window does not make a table the page cuts off.
  std::function<int32_t(TCustomViruZoviEdit& Editor)> OnGetPrintableWidth;

  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
  // The preferred width of each cell of an automatic-width table of Cols columns in a document
  // DocWidth wide; 0 (automatic cells) when the columns do not fit.
  int32_t AutoCellWidth(int32_t DocWidth, int Cols) const;
};

// Shows or hides the grid lines of tables without visible borders in every document.
class TrvActionTableGrid : public TrvCustomAction {
 public:
  TrvActionTableGrid() { MessageID = 148; }
  std::string ClassName() const override { return "TrvActionTableGrid"; }
  // Needs no editor: every target will do.
  bool HandlesTarget(TControl* Target) override {
    (void)Target;
    return true;
  }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

// The base of the commands that work on the table at the caret.
class TrvActionTableCell : public TrvAction {
 public:
  std::string ClassName() const override { return "TrvActionTableCell"; }
  // Does the work on Table, item ItemNo of Editor's document; true when the table changed
  // (false for selection changes and for commands that reported their own change).
  virtual bool ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) = 0;
  virtual bool IsEnabledOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) = 0;
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

// Enabled with a selected block of cells or an edited cell.
class TrvActionTableRCBase : public TrvActionTableCell {
 public:
  std::string ClassName() const override { return "TrvActionTableRCBase"; }
  bool IsEnabledOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;
};

#define QUILLAMY_TABLE_ACTION(Class, Base, Id)                                                      \
  class Class : public Base {                                                                       \
   public:                                                                                          \
    Class() { MessageID = Id; }                                                                     \
    std::string ClassName() const override { return #Class; }                                       \
    bool ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override; \
  };

QUILLAMY_TABLE_ACTION(TrvActionTableInsertRowsAbove, TrvActionTableRCBase, 112)
QUILLAMY_TABLE_ACTION(TrvActionTableInsertColLeft, TrvActionTableRCBase, 116)
QUILLAMY_TABLE_ACTION(TrvActionTableInsertColRight, TrvActionTableRCBase, 118)
QUILLAMY_TABLE_ACTION(TrvActionTableDeleteRows, TrvActionTableRCBase, 120)
QUILLAMY_TABLE_ACTION(TrvActionTableDeleteCols, TrvActionTableRCBase, 122)
QUILLAMY_TABLE_ACTION(TrvActionTableSelectRows, TrvActionTableRCBase, 132)
QUILLAMY_TABLE_ACTION(TrvActionTableSelectCols, TrvActionTableRCBase, 134)
#undef QUILLAMY_TABLE_ACTION

class TrvActionTableInsertRowsBelow : public TrvActionTableRCBase {
 public:
  TrvActionTableInsertRowsBelow() { MessageID = 114; }
  std::string ClassName() const override { return "TrvActionTableInsertRowsBelow"; }
  // In the last row the command asks how many rows to add.
  bool AllowMultiple = true;
  bool ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;
};

#define QUILLAMY_TABLE_ACTION(Class, Id)                                                              \
  class Class : public TrvActionTableCell {                                                           \
   public:                                                                                            \
    Class() { MessageID = Id; }                                                                       \
    std::string ClassName() const override { return #Class; }                                         \
    bool ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;   \
    bool IsEnabledOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override; \
  };

QUILLAMY_TABLE_ACTION(TrvActionTableDeleteTable, 124)
QUILLAMY_TABLE_ACTION(TrvActionTableMergeCells, 126)
QUILLAMY_TABLE_ACTION(TrvActionTableSplitCells, 128)
QUILLAMY_TABLE_ACTION(TrvActionTableSelectTable, 130)
QUILLAMY_TABLE_ACTION(TrvActionTableSelectCell, 136)
#undef QUILLAMY_TABLE_ACTION

// The table's, its selected rows' and cells' properties in the properties dialog, applied as
// one undo group.
class TrvActionTableProperties : public TrvActionTableCell {
 public:
  TrvActionTableProperties() { MessageID = 146; }
  std::string ClassName() const override { return "TrvActionTableProperties"; }
  bool ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;
  bool IsEnabledOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;
};

// The commands that walk the selected cells (and the edited one).
class TrvActionTableMultiCellAttributes : public TrvActionTableCell {
 public:
  std::string ClassName() const override { return "TrvActionTableMultiCellAttributes"; }
  // Modes of the walk.
  static constexpr int cwTest = 1, cwApply = 2, cwHide = 3;
  // One cell of the walk; false stops it.
  virtual bool ProcessCell(TRVTableItemInfo* Table, bool First, int Mode, int Col, int Row);
  void ForEachSelectedCell(TRVTableItemInfo* Table, int Mode);
};

class TrvActionTableCellVAlign : public TrvActionTableMultiCellAttributes {
 public:
  std::string ClassName() const override { return "TrvActionTableCellVAlign"; }
  bool ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;
  bool IsEnabledOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;
  bool ProcessCell(TRVTableItemInfo* Table, bool First, int Mode, int Col, int Row) override;

 protected:
  TRVCellVAlign VAlign_ = rvcVDefault;
  bool AllEqual_ = false;
};

#define QUILLAMY_VALIGN_ACTION(Class, Id, Value)              \
  class Class : public TrvActionTableCellVAlign {             \
   public:                                                    \
    Class() {                                                 \
      MessageID = Id;                                         \
      VAlign_ = Value;                                        \
    }                                                         \
    std::string ClassName() const override { return #Class; } \
  };
QUILLAMY_VALIGN_ACTION(TrvActionTableCellVAlignTop, 138, rvcTop)
QUILLAMY_VALIGN_ACTION(TrvActionTableCellVAlignMiddle, 140, rvcMiddle)
QUILLAMY_VALIGN_ACTION(TrvActionTableCellVAlignBottom, 142, rvcBottom)
QUILLAMY_VALIGN_ACTION(TrvActionTableCellVAlignDefault, 144, rvcVDefault)
#undef QUILLAMY_VALIGN_ACTION

class TrvActionTableCellBorder : public TrvActionTableMultiCellAttributes {
 public:
  std::string ClassName() const override { return "TrvActionTableCellBorder"; }
  // Whether the command's side is visible among VisibleBorders.
  virtual bool GetSide(const TRVBooleanRect& VisibleBorders) = 0;
  // The cell at Row, Col shows (or hides) the command's side, the other sides as they are.
  virtual void SetSide(TRVTableItemInfo* Table, int Row, bool Visible, int Col) = 0;
  bool ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;
  bool IsEnabledOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;
  bool ProcessCell(TRVTableItemInfo* Table, bool First, int Mode, int Col, int Row) override;

 protected:
  bool AllVisible_ = false;
};

// One side (0 left, 1 top, 2 right, 3 bottom) or all four (4).
class TrvActionTableCellSideBorder : public TrvActionTableCellBorder {
 public:
  bool GetSide(const TRVBooleanRect& VisibleBorders) override;
  void SetSide(TRVTableItemInfo* Table, int Row, bool Visible, int Col) override;

 protected:
  int Side_ = 4;
};

#define QUILLAMY_BORDER_ACTION(Class, Id, Side)               \
  class Class : public TrvActionTableCellSideBorder {         \
   public:                                                    \
    Class() {                                                 \
      MessageID = Id;                                         \
      Side_ = Side;                                           \
    }                                                         \
    std::string ClassName() const override { return #Class; } \
  };
QUILLAMY_BORDER_ACTION(TrvActionTableCellLeftBorder, 150, 0)
QUILLAMY_BORDER_ACTION(TrvActionTableCellRightBorder, 152, 2)
QUILLAMY_BORDER_ACTION(TrvActionTableCellTopBorder, 154, 1)
QUILLAMY_BORDER_ACTION(TrvActionTableCellBottomBorder, 156, 3)
QUILLAMY_BORDER_ACTION(TrvActionTableCellAllBorders, 158, 4)
#undef QUILLAMY_BORDER_ACTION

// Hides every side of every cell of the block, also in tables without cell borders.
class TrvActionTableCellNoBorders : public TrvActionTableCellSideBorder {
 public:
  TrvActionTableCellNoBorders() { MessageID = 160; }
  std::string ClassName() const override { return "TrvActionTableCellNoBorders"; }
  bool ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;
  bool IsEnabledOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) override;
};

// Registers the table commands by class name.
void RegisterTableActions();

}  // namespace quillamy
