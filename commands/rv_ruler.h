// The ruler bound to an editor: it follows the editor (margins, the current paragraph's indents
// and tab stops, the columns of the table cell being edited as laid out after every change, the
// paragraph direction, horizontal scrolling) and writes the user's changes back (margins, the
// selected paragraphs' indents and tabs through a paragraph style conversion, table column
// widths with undo). While an item is dragged a dotted guide line follows the mouse across the
// editor's window.
#pragma once

#include <cstdint>

#include "commands/ruler.h"
#include "editing/rv_editor.h"
#include "platform/base/free_notification.h"
#include "platform/graphics/pen.h"

namespace quillamy {

class TRVTableItemInfo;

class TRVRuler : public TRuler {
 public:
  TRVRuler();
  ~TRVRuler() override;

  // Unhooks the old editor, then hooks the new one (unless Loading).
  void SetViruZoviEdit(TCustomViruZoviEdit* Value);
  // While the window is being built the editor is hooked by Loaded.
  bool Loading = false;
  void Loaded();

  TPenStyle LineStyle = psDot;
  // The editor's margins are millimetres (a document window: the PDF export reads them so);
  // otherwise they are screen pixels like everything else of the editor.
  bool MarginsInMM = false;
  // Pixels between the editor window's left edge and its client area (its frame).
  int32_t EditorClientLeft = 0;

  // Editor to ruler.
  void UpdateInset();
  void UpdateMargins();
  void UpdateIndentsAndTabs();
  void UpdateTable();
  // Everything the ruler shows, after the editor was set up or its document replaced.
  void UpdateAll();

  // Ruler to editor, and the guide line.
  void DoBiDiModeChanged() override;
  void DoMarginChanged() override;
  void DoIndentChanged() override;
  void DoTabChanged() override;
  void DoTableColumnChanged() override;
  void DoRulerItemSelect(int32_t X) override;
  void DoRulerItemMove(int32_t X, bool Removing) override;
  void DoRulerItemRelease() override;

  // An editor margin as the ruler shows it, and a ruler margin as the editor stores it
  // (range-checked into 32 bits).
  double MarginToRuler(int32_t Value) const;
  int32_t MarginFromRuler(double Value) const;

 private:
  void Hook();
  void Unhook();
  void EditorResize(TObject* Sender);
  void EditorHScrolled(TObject* Sender);
  void EditorCurParaStyleChanged(TCustomViruZoviEdit* Sender);
  void EditorChange(TCustomViruZoviEdit* Sender);
  // The editor's margin in screen pixels.
  double MarginPixels(int32_t Value) const;
  // The width of an editor's formatted text area between its margins (0 without an editor).
  static int32_t DocumentWidth(TCustomViruZoviEdit* E);
  void DrawGuide();
  void ParaConversion(TCustomViruZoviEdit* Sender, int32_t StyleNo, int32_t& NewStyleNo);

  TNotifiedRef<TCustomViruZoviEdit> Editor_;
  bool Hooked_ = false;
  TRVScroller::TNotifyEvent SavedResize_;
  TRVScroller::TNotifyEvent SavedHScrolled_;
  TCustomViruZoviEdit::TNotifyEditEvent SavedCurParaStyleChanged_;
  TCustomViruZoviEdit::TNotifyEditEvent SavedChange_;
  bool GuideShown_ = false;
  int32_t DragX_ = -1;
  int32_t EditorOffset_ = 0;
  bool Updating_ = false;
  bool TabsChanging_ = false;
  int32_t PreparedFirst_ = 0, PreparedLeft_ = 0, PreparedRight_ = 0;
};

}  // namespace quillamy
