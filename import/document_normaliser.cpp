#include "import/document_normaliser.h"

#include <memory>
#include <string>

#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_item_kinds.h"
#include "model/rv_style.h"

namespace quillamy {

namespace {

void MoveCheckpoint(TCustomRVItemInfo* From, TCustomRVItemInfo* To) {
  To->Checkpoint = std::move(From->Checkpoint);
  To->Checkpoint->ItemInfo = To;
}

bool IsMarker(const TCustomRVItemInfo* Item) { return Item->StyleNo == rvsListMarker; }

}  // namespace

void InsertEmptyTextItem(TCustomRVData* RVData, int Index) {
  auto Item = CreateItemForStyleNo(0, RVData);
  Item->ParaNo = 0;
  Item->SetContinuesPara(true);
  const TRVStyle* Style = RVData->GetRVStyle();
  if (Style && Style->TextStyles().Count() > 0 && Style->TextStyles().Items(0)->Unicode)
    Item->ItemOptions |= rvifUnicodeText;
  std::string Text;
  Item->NotifyInserting(RVData, Text, false);
  TCustomRVItemInfo* Raw = Item.get();
  RVData->Items().Insert(Index, Text, std::move(Item));
  Raw->NotifyInserted(RVData, Index);
}

void NormalizeRVData(TCustomRVData* RVData) {
  bool PrevFullLine = true;
  bool PrevMarker = false;
  int32_t LastParaNo = 0;
  const bool TagsArePChars = RVData->TagsArePChars();
  for (int I = 0; I < RVData->GetItemCount(); ++I) {
    TCustomRVItemInfo* Item = RVData->GetItem(I);
    const bool FullLine = Item->TestTrait(itFullLine);
    if (PrevFullLine || FullLine || IsMarker(Item)) {
      Item->ItemOptions &= static_cast<TRVItemOptions>(~(rvifContinuePara | rvifLineBreakBefore));
    }
    if (Item->GetContinuesPara() || Item->GetLineBreakBefore())
      Item->ParaNo = LastParaNo;
    else
      LastParaNo = Item->ParaNo;
    {
      std::unique_ptr<TRVStoreSubRVData> Store;
      for (TCustomRVData* Sub = Item->GetSubRVData(Store, 0); Sub; Sub = Item->GetSubRVData(Store, 4))
        NormalizeRVData(Sub);
    }
    if (PrevMarker) {
      if (IsMarker(Item)) {
        InsertEmptyTextItem(RVData, I);
        Item = RVData->GetItem(I);
      } else {
        Item->SetContinuesPara(true);
      }
    }
    PrevFullLine = Item->TestTrait(itFullLine);
    PrevMarker = IsMarker(Item);
    if (Item->StyleNo < 0) continue;
    const bool Empty = RVData->GetItemTextRaw(I).empty();
    const bool HasNext = I + 1 < RVData->GetItemCount();
    TCustomRVItemInfo* Next = HasNext ? RVData->GetItem(I + 1) : nullptr;
    if (!Item->GetContinuesPara() && Empty && Next && Next->GetContinuesPara()) {
      // An empty item that only opens a paragraph gives its place to the text after it.
      const bool PageBreak = Item->GetPageBreakBefore();
      const bool LineBreak = Item->GetLineBreakBefore();
      Next->SetContinuesPara(false);
      if (PageBreak) Next->SetPageBreakBefore(true);
      if (LineBreak) Next->SetLineBreakBefore(true);
      if (Item->Checkpoint && !Next->Checkpoint) MoveCheckpoint(Item, Next);
      RVData->DeleteItems(I, 1);
      --I;  // the next item is examined at this index
      continue;
    }
    if (Item->GetContinuesPara() && I > 0 && Empty && !IsMarker(RVData->GetItem(I - 1))) {
      if (Item->Checkpoint && Next && Next->GetContinuesPara() && !Next->Checkpoint) MoveCheckpoint(Item, Next);
      RVData->DeleteItems(I, 1);
      --I;
      continue;
    }
    if (Item->GetContinuesPara() && I > 0) {
      TCustomRVItemInfo* Prev = RVData->GetItem(I - 1);
      if (Prev->StyleNo == Item->StyleNo && !Item->Checkpoint &&
          ((Prev->ItemOptions ^ Item->ItemOptions) & rvifUnicodeText) == 0 &&
          AreTagsEqual(Prev->Tag, Item->Tag, TagsArePChars)) {
        std::string Joined = RVData->GetItemTextRaw(I - 1) + RVData->GetItemTextRaw(I);
        RVData->DoItemAction(rviaTextModifying, Prev, Joined, RVData);
        RVData->SetItemTextRaw(I - 1, Joined);
        RVData->DeleteItems(I, 1);
        --I;
        continue;
      }
    }
  }
  if (PrevMarker) InsertEmptyTextItem(RVData, RVData->GetItemCount());
}

}  // namespace quillamy
