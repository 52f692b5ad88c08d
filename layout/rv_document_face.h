// The face the floors above tables/ (commands/, app/, tools/) see of a formatted data: a document, a
// table cell or an editor's document. They hold a TRVDocumentFace, never the class, so the
// compiler refuses them what it does not show: the selection and its text, painting into a
// canvas, the reformat after a change, the soft page breaks, the in-place editor, a few sizes.
// The rest of the class's public part serves layout/, editing/ and tables/ (and tests and
// tools). scripts/check_layers.py reads the face from this class.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "layout/rv_formatted_data.h"
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"

namespace quillamy {

class TRVDocumentFace {
 public:
  explicit TRVDocumentFace(TCustomRVFormattedData& Data) : Data_(&Data) {}
  // The face of Data when it is formatted data (a document of a control, a cell), else none.
  static std::optional<TRVDocumentFace> Of(TCustomRVData* Data) {
    auto* Formatted = dynamic_cast<TCustomRVFormattedData*>(Data);
    return Formatted ? std::optional<TRVDocumentFace>(TRVDocumentFace(*Formatted)) : std::nullopt;
  }

  // The selection and its text (8-bit, or UTF-16LE bytes with Unicode).
  bool SelectionExists() { return Data_->SelectionExists(); }
  void GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize) {
    Data_->GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, Normalize);
  }
  void SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs) {
    Data_->SetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
  }
  std::string GetSelectedText(bool Unicode) { return Data_->GetSelectedText(Unicode); }
  // No selection (NewPartiallySelected: the item whose own selection stays, or null).
  void Deselect(TCustomRVItemInfo* NewPartiallySelected, bool FireSelect) {
    Data_->Deselect(NewPartiallySelected, FireSelect);
  }
  // The item holding a selection of its own (a table's block of cells), else null.
  TCustomRVItemInfo* PartialSelectedItem() const { return Data_->PartialSelectedItem; }

  // Painting into a canvas, the background alone, the reformat after a change.
  void PaintTo(TCanvas& Canvas, const TRect& Rect) { Data_->PaintTo(Canvas, Rect); }
  void DrawBackground(TCanvas& Canvas, const TRect& Rect) { Data_->DrawBackground(Canvas, Rect); }
  void ReformatAfterChange(const TRVItemsChange& Change) { Data_->ReformatAfterChange(Change); }
  void AssignSoftPageBreaks(TCustomRVPrint& Print) { Data_->AssignSoftPageBreaks(Print); }

  // The control it shows in and a few sizes.
  TControl* GetInplaceEditor() { return Data_->GetInplaceEditor(); }
  TClipboardHost* GetClipboard() { return Data_->GetClipboard(); }
  TCursor GetNormalCursor() { return Data_->GetNormalCursor(); }
  void GetOriginEx(int32_t& X, int32_t& Y) { Data_->GetOriginEx(X, Y); }
  // The width the document was laid out to (-1: not yet).
  int32_t DocumentWidth() const { return Data_->DocumentWidth; }

 private:
  TCustomRVFormattedData* Data_;
};

// The face of the document a viewer or an editor shows.
inline TRVDocumentFace DocumentFace(TCustomViruZovi& Viewer) { return TRVDocumentFace(*Viewer.RVData()); }

}  // namespace quillamy
