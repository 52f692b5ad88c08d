// An edit as the layout hears of it: which draw items it touched, how many items it added or
// removed, and what it changed on the screen besides the text laid out again. Every edit, by a
// key or by a command, reaches the layout through one such record (ReformatAfterChange), and
// the layout decides from it and from its passes what the window paints again.
#pragma once

#include <cstdint>

namespace quillamy {

// What an edit changed on the screen besides the text its reformat lays out again.
enum TRVRepaintHint : uint8_t {
  // Nothing: lines that come out drawing as before keep their pixels. So for edits with no
  // selection shown, and for edits whose every selected piece changes (a deleted selection, a
  // style applied to it).
  rvrhChangedLines,
  // Marks the text alone does not say (a selection kept over unchanged text): the band laid
  // out again is painted whole.
  rvrhBand,
  // The whole window.
  rvrhAll,
};

struct TRVItemsChange {
  enum TScope : uint8_t {
    rvcsParas,      // the paragraphs holding draw items First..Last
    rvcsDrawItems,  // exactly the items of draw items First..Last
    rvcsItem,       // the paragraph of item ItemNo, changed in place
    rvcsAll,        // the whole document
  };
  // When the whole document is laid out instead of the touched paragraphs.
  enum TWhole : uint8_t {
    rvcwNever,
    rvcwIfWidthMoved,  // when the document's minimal width no longer equals the text width
    rvcwAlways,
  };
  TScope Scope = rvcsParas;
  // The touched draw items as they were before the edit (for rvcsItem, a draw item of the
  // item, or -1); ItemsAdded items came since (negative: went).
  int FirstDrawItemNo = 0;
  int LastDrawItemNo = -1;
  int ItemsAdded = 0;
  int ItemNo = -1;
  // For rvcsItem: the item's paragraph's minimal width before the change (-1: not measured).
  // The document is laid out whole when the change made it cross the text width.
  int32_t MinWidthBefore = -1;
  TWhole Whole = rvcwNever;
  bool NestedFlag = false;
  bool KeepSelection = false;  // a whole pass keeps the selection and the item in view
  bool Force = true;           // a whole pass lays out even when the widths are unchanged
  TRVRepaintHint Repaint = rvrhBand;

  static TRVItemsChange Paras(int FirstDrawItemNo, int LastDrawItemNo, int ItemsAdded,
                              TRVRepaintHint Repaint = rvrhBand) {
    TRVItemsChange C;
    C.FirstDrawItemNo = FirstDrawItemNo;
    C.LastDrawItemNo = LastDrawItemNo;
    C.ItemsAdded = ItemsAdded;
    C.Repaint = Repaint;
    return C;
  }
  static TRVItemsChange DrawItems(int FirstDrawItemNo, int LastDrawItemNo, int ItemsAdded,
                                  TRVRepaintHint Repaint = rvrhBand) {
    TRVItemsChange C = Paras(FirstDrawItemNo, LastDrawItemNo, ItemsAdded, Repaint);
    C.Scope = rvcsDrawItems;
    return C;
  }
  static TRVItemsChange Item(int ItemNo, int32_t MinWidthBefore) {
    TRVItemsChange C;
    C.Scope = rvcsItem;
    C.FirstDrawItemNo = -1;
    C.ItemNo = ItemNo;
    C.MinWidthBefore = MinWidthBefore;
    return C;
  }
  static TRVItemsChange All(bool KeepSelection = false, bool NestedFlag = false) {
    TRVItemsChange C;
    C.Scope = rvcsAll;
    C.KeepSelection = KeepSelection;
    C.NestedFlag = NestedFlag;
    C.Repaint = rvrhAll;
    return C;
  }
  TRVItemsChange& WholeWhen(TWhole W) {
    Whole = W;
    return *this;
  }
  TRVItemsChange& Repainting(TRVRepaintHint Hint) {
    Repaint = Hint;
    return *this;
  }
};

}  // namespace quillamy
