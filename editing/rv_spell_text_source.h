// Text sources: how a spell checker or a thesaurus reads an editor's document as lines, and
// selects and replaces words in it. A position is (X, Y): X a 0-based UTF-16 index in the
// line, Y the line. The line of a text item is its text followed by CR LF, always as UTF-16,
// so every script reads as it is and a replacement never lands beside its word.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/rv_serializer.h"
#include "platform/base/exceptions.h"
#include "platform/base/geometry.h"

namespace quillamy {

class TObject;
class TCustomRVData;
class TCustomViruZovi;
class TRVEditRVData;

// A text source bound to something that is not an editor.
class EInvalidCast : public Exception {
 public:
  EInvalidCast() : Exception("Invalid class typecast") {}
};

// What a spell checker or thesaurus calls on a text source.
class TControlParser {
 public:
  virtual ~TControlParser() = default;
  virtual void AttachEditor(TObject* Control) = 0;
  // The character at the cursor; 0 when there is no line.
  virtual char16_t CurrentChar() = 0;
  virtual void CurrentLine(std::u16string& Line) = 0;
  virtual bool NextChar() = 0;
  virtual bool PrevChar() = 0;
  // Kind 0 sets the cursor, kind 1 the end of the checked range.
  virtual void SetCursor(int X, int Y, int Kind) = 0;
  virtual void GetCursor(int& X, int& Y) = 0;
  // Selects the word of that length that ends at the cursor.
  virtual void HighlightWord(int Length) = 0;
  // Replaces the selection with Text.
  virtual void ReplaceWord(const std::u16string& Text) = 0;
  virtual void IgnoreWord(int State) = 0;
  virtual void GetCaret(int& X, int& Y) = 0;
  virtual void GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) = 0;
};

// What both text sources share: the editor, its replacement and its selection.
class TRVEditorTextSource : public TControlParser {
 public:
  // The editor's own text insertion (it deletes the selection and inserts Text, in the open
  // cell editor when there is one). Unset, the selection inside one text item of the
  // innermost editing data is replaced through the undo-recording primitives.
  std::function<void(const std::u16string& Text)> OnInsertText;

  char16_t CurrentChar() override;
  void CurrentLine(std::u16string& Line) override;
  bool NextChar() override;
  bool PrevChar() override;
  void SetCursor(int X, int Y, int Kind) override;
  // Makes sure the line at the cursor is loaded; false when there is none.
  [[nodiscard]] virtual bool LoadLine() = 0;

 protected:
  // The cursor's line (a serial, or an item index).
  virtual int CurrentY() = 0;
  // Puts the cursor's line at Y.
  virtual void MoveToLine(int Y) = 0;
  // Narrows the word of Length that ends at the cursor to item ItemNo of E and moves the
  // cursor to its start; the item offsets to select.
  void WordBounds(TCustomRVData* E, int ItemNo, int& Length, int& Start, int& End);
  void BindEditor(TObject* Control);
  void InsertText(const std::u16string& Text);
  // The length, in UTF-16 units, of the selection of the innermost editing data (0 when it
  // is not inside one item).
  int SelectedLength();
  TRVEditRVData* InnermostData();
  bool IsCheckableItem(TCustomRVData* RVData, int ItemNo);
  void LoadLineOf(TCustomRVData* RVData, int ItemNo);

  TCustomViruZovi* Editor_ = nullptr;
  int Pos_ = 0;
  int RangeEndY_ = 0;
  int RangeEndX_ = 0;
  bool RangeSet_ = false;
  std::u16string Line_;
  // Item offsets of the line's units (empty: unit i is offset i + 1).
  std::vector<int32_t> LineOffsets_;
  int LineY_ = -1;
  int LineLength_ = 0;
  bool ReloadLine_ = true;
};

// The text source over an editor: the main document and every table cell, one line per text
// item, through a serializer.
class TViruZoviParser3 : public TRVEditorTextSource {
 public:
  void AttachEditor(TObject* Control) override;
  void GetCursor(int& X, int& Y) override;
  void HighlightWord(int Length) override;
  void ReplaceWord(const std::u16string& Text) override;
  void IgnoreWord(int State) override;
  void GetCaret(int& X, int& Y) override;
  void GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) override;
  [[nodiscard]] bool LoadLine() override;
  // The next GetCursor answers the caret: the check resumes where the user is.
  void Reset();
  // Test seam: the tests read state that the program keeps for its own use.
  TRVSerializer* Serializer() { return Serializer_.get(); }

 protected:
  int CurrentY() override;
  void MoveToLine(int Y) override;

 private:
  void SkipForward();
  void SkipBackward();

  std::unique_ptr<TRVSerializer> Serializer_;
  bool CaretFirst_ = false;
};

// The lighter text source of the thesaurus: the items of one editor's own document, by index.
class TFastViruZoviParser3 : public TRVEditorTextSource {
 public:
  void AttachEditor(TObject* Control) override;
  void GetCursor(int& X, int& Y) override;
  void HighlightWord(int Length) override;
  void ReplaceWord(const std::u16string& Text) override;
  void IgnoreWord(int State) override;
  void GetCaret(int& X, int& Y) override;
  void GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) override;
  [[nodiscard]] bool LoadLine() override;

 protected:
  int CurrentY() override { return ItemNo_; }
  void MoveToLine(int Y) override { ItemNo_ = Y; }

 private:
  TRVEditRVData* Data();
  int ItemNo_ = 0;
};

}  // namespace quillamy
