/*
 * Climbs from a nested document through its list to the holder, repeating until a document without
 * a parent answers as root. Control-related calls are then forwarded to that root, with a neutral
 * result or no action when there is no other document to ask.
 */
#include "layout/rv_item_formatted_data.h"

#include "platform/base/exceptions.h"

namespace quillamy {

TCustomRVData* TRVItemFormattedData::GetParentData() const { return List_ ? List_->GetHolderData() : nullptr; }

TCustomRVData* TRVItemFormattedData::GetAbsoluteParentData() const { return GetParentData(); }

TCustomRVData* TRVItemFormattedData::GetRootData() {
  TCustomRVData* P = GetParentData();
  // With no list, or a list whose holder is null, the document is its own root.
  return P ? P->GetRootData() : this;
}

TCustomRVData* TRVItemFormattedData::GetAbsoluteRootData() {
  TCustomRVData* P = GetAbsoluteParentData();
  return P ? P->GetAbsoluteRootData() : this;
}

// Read from the list on each call, so documents sharing a list report the same flags.
uint16_t TRVItemFormattedData::GetFlags() const { return List_ ? List_->Flags : 0; }

void TRVItemFormattedData::SetFlags(uint16_t) { throw EViruZoviError(errRVItemFormattedDataFlags); }

namespace {

// The root document when it is another formatted document than D.
TCustomRVFormattedData* FormattedRoot(TRVItemFormattedData& D) {
  auto* Root = dynamic_cast<TCustomRVFormattedData*>(D.GetRootData());
  // A failed cast gives null too; returning D itself would make the forwarding methods below call
  // themselves endlessly.
  return Root != &D ? Root : nullptr;
}

}  // namespace

TCursor TRVItemFormattedData::GetNormalCursor() {
  TCustomRVFormattedData* Root = FormattedRoot(*this);
  return Root ? Root->GetNormalCursor() : crDefault;
}

void TRVItemFormattedData::DoURLNeeded(int Id, std::string& URL) {
  TCustomRVData* Root = GetRootData();
  // The root need not be a formatted document here; without another root, URL stays as passed.
  if (Root && Root != this) Root->DoURLNeeded(Id, URL);
}

TWindowHost* TRVItemFormattedData::GetWindowHost() {
  TCustomRVFormattedData* Root = FormattedRoot(*this);
  return Root ? Root->GetWindowHost() : nullptr;
}

TClipboardHost* TRVItemFormattedData::GetClipboard() {
  TCustomRVFormattedData* Root = FormattedRoot(*this);
  return Root ? Root->GetClipboard() : nullptr;
}

bool TRVItemFormattedData::IsAssignedOnCopyEvent() {
  TCustomRVFormattedData* Root = FormattedRoot(*this);
  return Root && Root->IsAssignedOnCopyEvent();
}

void TRVItemFormattedData::FireOnCopy(TDataObject& Data) {
  if (TCustomRVFormattedData* Root = FormattedRoot(*this)) Root->FireOnCopy(Data);
}

void TRVItemFormattedData::ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  TCustomRVFormattedData* Root = FormattedRoot(*this);
  if (!Root) return;
  int32_t X = 0, Y = 0;
  GetOrigin(X, Y);
  // With origin (30, 40), a rectangle at (5, 10) is shown at (35, 50), its size unchanged.
  Root->ShowRectangle(Left + X, Top + Y, Width, Height);
}

}  // namespace quillamy
