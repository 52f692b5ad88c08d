// The face the floors above tables/ (commands/, app/, tools/) see of an editor's document data
// beyond its document face: the caret in item coordinates, the undo and redo histories, and the
// few recorded edits a tool makes by hand, each inside an undo group it opened first. They hold
// a TRVEditFace, never the class. Everything else a command does to the document goes through
// the editor control, which opens the group, asks whether the change is allowed and reformats;
// the document's items, styles, loading and saving are its TCustomRVData part. The rest of the
// class's public part serves editing/ and tables/ (and tests). scripts/check_layers.py reads
// the face from this class.
#pragma once

#include <cstdint>
#include <string>

#include "editing/rv_edit_data.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "layout/rv_document_face.h"

namespace quillamy {

class TRVEditFace {
 public:
  explicit TRVEditFace(TRVEditRVData& Data) : Data_(&Data) {}

  // The face of the formatted data it is.
  TRVDocumentFace Document() const { return TRVDocumentFace(*Data_); }

  // The caret in item coordinates (-1 and -1 without a caret); put at an item position.
  int GetCaretItemNo() { return Data_->GetCaretItemNo(); }
  int GetCaretOffset() { return Data_->GetCaretOffset(); }
  void SetCaretAtItem(int ItemNo, int Offs, bool ScrollToCaret, bool KeepCurrentStyles) {
    Data_->SetCaretAtItem(ItemNo, Offs, ScrollToCaret, KeepCurrentStyles);
  }
  // Not laid out yet; an empty document gets its empty line and the caret.
  bool HasNoDrawItems() const { return Data_->HasNoDrawItems(); }
  void PrepareForEdit() { Data_->PrepareForEdit(); }

  // Edits by hand: the group opened first, the recording steps (Index is a 1-based character,
  // Count -1 deletes to the end of the text), the change reported after them.
  void BeginUndoGroup(TRVUndoGroupType GroupType, bool FlushNested) { Data_->BeginUndoGroup(GroupType, FlushNested); }
  void InsertSubstringWithUndo(int ItemNo, int Index, const std::string& Text) {
    Data_->InsertSubstringWithUndo(ItemNo, Index, Text);
  }
  void DeleteSubstringWithUndo(int ItemNo, int Index, int Count) {
    Data_->DeleteSubstringWithUndo(ItemNo, Index, Count);
  }
  void DeleteItemWithUndo(int ItemNo, bool& FullReformat) { Data_->DeleteItemWithUndo(ItemNo, FullReformat); }
  void DeleteItemsWithUndo(int First, int Last, bool& FullReformat) {
    Data_->DeleteItemsWithUndo(First, Last, FullReformat);
  }
  void SetContinuesParaWithUndo(int ItemNo, bool Value, int32_t ParaNo, bool& FullReformat) {
    Data_->SetContinuesParaWithUndo(ItemNo, Value, ParaNo, FullReformat);
  }
  void Change(bool ClearRedo) { Data_->Change(ClearRedo); }

  // The undo and redo histories (null: none).
  TRVUndoList* UndoHistory() const { return Data_->UndoList.get(); }
  TRVUndoList* RedoHistory() const { return Data_->RedoList.get(); }

 private:
  TRVEditRVData* Data_;
};

// The edit face of the document an editor shows.
inline TRVEditFace EditFace(TCustomViruZoviEdit& Editor) { return TRVEditFace(Editor.EditData()); }

}  // namespace quillamy
