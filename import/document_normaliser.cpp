/*
 * Brings a document's item list into a regular form: pieces of one paragraph agree on its number,
 * equal neighbouring texts are joined, needless empty texts go, and a list marker has an item
 * after it in its paragraph. The main pass moves the items into a side array, settles each against
 * the last one kept and the next one waiting, and descends into nested documents first. The other
 * entry points insert one empty text and strip empty lines from the top.
 */
#include "import/document_normaliser.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_item_kinds.h"
#include "model/rv_style.h"

namespace quillamy {

namespace {

// From must hold a checkpoint, since the result is dereferenced at once. The checkpoint points
// back at its item, so that link has to follow it.
void MoveCheckpoint(TCustomRVItemInfo* From, TCustomRVItemInfo* To) {
  To->Checkpoint = std::move(From->Checkpoint);
  To->Checkpoint->ItemInfo = To;
}

bool IsMarker(const TCustomRVItemInfo* Item) { return Item->StyleNo == rvsListMarker; }

// The item is only half announced here: the caller puts it in the list with this same Text, then
// calls NotifyInserted.
std::unique_ptr<TCustomRVItemInfo> NewEmptyTextItem(TCustomRVData* RVData, std::string& Text) {
  auto Item = CreateItemForStyleNo(0, RVData);
  Item->ParaNo = 0;
  Item->SetContinuesPara(true);
  const TRVStyle* Style = RVData->GetRVStyle();
  if (Style && Style->TextStyles().Count() > 0 && Style->TextStyles().Items(0)->Unicode)
    Item->ItemOptions |= rvifUnicodeText;
  Item->NotifyInserting(RVData, Text, false);
  return Item;
}

struct TEntry {
  std::string Text;
  std::unique_ptr<TCustomRVItemInfo> Item;
};

}  // namespace

void InsertEmptyTextItem(TCustomRVData* RVData, int Index) {
  std::string Text;
  auto Item = NewEmptyTextItem(RVData, Text);
  TCustomRVItemInfo* Raw = Item.get();
  RVData->Items().Insert(Index, Text, std::move(Item));
  Raw->NotifyInserted(RVData, Index);
}

// One pass from the first item to the last. The items are taken out of the list and the kept
// ones put back in order, so deleting an item costs nothing: a page with many removals stays
// linear. "The previous item" is always the last one kept.
void NormalizeRVData(TCustomRVData* RVData) {
  if (RVData->SharesItems()) return;
  TRVItemList& L = RVData->Items();
  std::vector<TEntry> In;
  In.reserve(static_cast<size_t>(L.Count()));
  for (int I = 0; I < L.Count(); ++I) In.push_back({L.Text(I), L.ReleaseItem(I)});
  L.Clear();
  size_t Next = 0;
  bool Removed = false;
  // L.Count() is the place the item would have taken, as it was never added back.
  auto Free = [&](std::string& Text, std::unique_ptr<TCustomRVItemInfo> Item) {
    RVData->DoItemAction(rviaDestroying, Item.get(), Text, RVData);
    RVData->NotifyControlAction(rvcaDestroy, L.Count(), Item.get());
    RVData->FreeItem(std::move(Item), false);
    Removed = true;
  };
  try {
    // Starting as if a full-line item came before makes the first item open a paragraph.
    bool PrevFullLine = true;
    bool PrevMarker = false;
    int32_t LastParaNo = 0;
    const bool TagsArePChars = RVData->TagsArePChars();
    while (Next < In.size()) {
      std::string Text = std::move(In[Next].Text);
      std::unique_ptr<TCustomRVItemInfo> Item = std::move(In[Next].Item);
      ++Next;
      bool Fresh = false;
      if (PrevFullLine || Item->TestTrait(itFullLine) || IsMarker(Item.get()))
        Item->ItemOptions &= static_cast<TRVItemOptions>(~(rvifContinuePara | rvifLineBreakBefore));
      // A continuing item takes the number of its paragraph's opener: numbers 2, 5 (continuing), 3
      // become 2, 2, 3.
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
        if (IsMarker(Item.get())) {
          // The second marker waits; an empty text item goes first and is this step's item.
          --Next;
          // The marker is taken again next turn, when the previous item is the empty text: marker,
          // marker becomes marker, text, marker.
          In[Next] = {std::move(Text), std::move(Item)};
          Text.clear();
          Item = NewEmptyTextItem(RVData, Text);
          Fresh = true;
        } else {
          Item->SetContinuesPara(true);
        }
      }
      PrevFullLine = Item->TestTrait(itFullLine);
      PrevMarker = IsMarker(Item.get());
      if (Item->StyleNo >= 0) {
        const bool Empty = Text.empty();
        // After has not been walked yet, so its flags are still as they came in; null at the end
        // of the list.
        TCustomRVItemInfo* After = Next < In.size() ? In[Next].Item.get() : nullptr;
        TCustomRVItemInfo* Prev = L.Count() > 0 ? L.Item(L.Count() - 1) : nullptr;
        if (!Item->GetContinuesPara() && Empty && After && After->GetContinuesPara()) {
          // An empty item that only opens a paragraph gives its place to the item after it.
          const bool PageBreak = Item->GetPageBreakBefore();
          const bool LineBreak = Item->GetLineBreakBefore();
          After->SetContinuesPara(false);
          if (PageBreak) After->SetPageBreakBefore(true);
          if (LineBreak) After->SetLineBreakBefore(true);
          if (Item->Checkpoint && !After->Checkpoint) MoveCheckpoint(Item.get(), After);
          Free(Text, std::move(Item));
          continue;
        }
        // An empty text right after a marker stays, as it may be all the marker's line has.
        if (Item->GetContinuesPara() && Prev && Empty && !IsMarker(Prev)) {
          if (Item->Checkpoint && After && After->GetContinuesPara() && !After->Checkpoint)
            MoveCheckpoint(Item.get(), After);
          Free(Text, std::move(Item));
          continue;
        }
        // An item with a checkpoint is not joined, because the checkpoint would lose its place
        // between the two texts. "ab" and a continuing "cd" become "abcd" in Prev, whose
        // properties stand for both.
        if (Item->GetContinuesPara() && Prev && Prev->StyleNo == Item->StyleNo && !Item->Checkpoint &&
            ((Prev->ItemOptions ^ Item->ItemOptions) & rvifUnicodeText) == 0 &&
            AreTagsEqual(Prev->Tag, Item->Tag, TagsArePChars) && Prev->Hint.Str() == Item->Hint.Str()) {
          std::string Joined = L.Text(L.Count() - 1) + Text;
          RVData->DoItemAction(rviaTextModifying, Prev, Joined, RVData);
          L.SetText(L.Count() - 1, std::move(Joined));
          Free(Text, std::move(Item));
          continue;
        }
      }
      TCustomRVItemInfo* Raw = Item.get();
      L.Add(std::move(Text), std::move(Item));
      if (Fresh) Raw->NotifyInserted(RVData, L.Count() - 1);
    }
    // A marker at the very end has had no following item to complete its line.
    if (PrevMarker) InsertEmptyTextItem(RVData, L.Count());
  } catch (...) {
    // Nothing is lost: the items not yet walked go back after the ones already placed.
    for (; Next < In.size(); ++Next)
      if (In[Next].Item) L.Add(std::move(In[Next].Text), std::move(In[Next].Item));
    throw;
  }
  if (Removed) RVData->UpdateCheckpointItemNos();
  L.ReleaseSpare();
}

// Texts "", "", "x", each opening a paragraph, become "x". The last item is kept even when empty,
// and an empty text whose paragraph goes on in item 1 ends the loop.
void DropLeadingEmptyLines(TCustomRVData& RVData) {
  while (RVData.GetItemCount() > 1 && RVData.GetItemStyle(0) >= 0 && RVData.GetItemTextW(0).empty() &&
         RVData.IsParaStart(1))
    RVData.DeleteItems(0, 1);
}

}  // namespace quillamy
