// A container that answers for itself what a control would: options, style sheet and
// delimiters; and small fake item kinds for the kinds whose units come later.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/rv_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_marker_list.h"
#include "model/rv_style.h"
#include "platform/base/unicode_strings.h"

namespace quillamy::test {

class TTestRVData : public TCustomRVData {
 public:
  explicit TTestRVData(TRVStyle* Style = nullptr, TRVOptions Options = 0) : Style_(Style), Options_(Options) {}

  TRVOptions GetOptions() const override { return Parent ? Parent->GetOptions() : Options_; }
  void SetOptions(TRVOptions Value) override { Options_ = Value; }
  TRVStyle* GetRVStyle() const override { return Parent ? Parent->GetRVStyle() : Style_; }
  uint16_t GetFlags() const override { return 0; }
  void SetFlags(uint16_t) override {}
  void DoURLNeeded(int, std::string&) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}
  std::string GetDelimiters() const override { return " .;,:(){}\"/\\<>!?[]-+*="; }
  void DoItemAction(TRVItemAction Action, TCustomRVItemInfo*, std::string& Text, TCustomRVData*) override {
    Actions.push_back({Action, Text});
  }

  // Nesting: a cell of a fake table item.
  TCustomRVData* GetParentData() const override { return Parent; }
  TCustomRVData* GetAbsoluteParentData() const override { return Parent; }
  TCustomRVData* GetRootData() override { return Parent ? Parent->GetRootData() : this; }
  TCustomRVData* GetAbsoluteRootData() override { return Parent ? Parent->GetAbsoluteRootData() : this; }
  int GetParentInfo(std::unique_ptr<TRVStoreSubRVData>& Location) override;
  // The root keeps the marker list, as a control's document data does.
  TRVMarkerList* GetMarkers(bool AllowCreate) override {
    return Parent ? Parent->GetMarkers(AllowCreate) : Markers_.Get(AllowCreate, GetPrevMarkers());
  }
  void DestroyMarkers() override {
    if (Parent)
      Parent->DestroyMarkers();
    else
      Markers_.Destroy();
  }

  TTestRVData* Parent = nullptr;
  int CellIndex = 0;
  std::vector<std::pair<TRVItemAction, std::string>> Actions;

 private:
  TRVStyle* Style_;
  TRVOptions Options_;
  TRVRootMarkers Markers_;
};

// A position of a cell in the fake table.
class TTestStore : public TRVStoreSubRVData {
 public:
  explicit TTestStore(int ACell) : Cell(ACell) {}
  std::unique_ptr<TRVStoreSubRVData> CreateCopy() const override { return std::make_unique<TTestStore>(Cell); }
  int ComparePosition(const TRVStoreSubRVData& Other) const override {
    return Cell - static_cast<const TTestStore&>(Other).Cell;
  }
  int Cell;
};

// A full-line item with nested documents (a table stand-in).
class TTestTableItem : public TRVFullLineItemInfo {
 public:
  explicit TTestTableItem(TCustomRVData* RVData) : TRVFullLineItemInfo(RVData) {}
  TRVItemClass ItemClass() const override { return ItemClassOf<TTestTableItem>(); }
  TCustomRVData* GetSubRVData(std::unique_ptr<TRVStoreSubRVData>& Store, int Position) override {
    int Next = 0;
    if (Position == 0) {
      Next = 0;
    } else if (Position == 1) {
      Next = static_cast<int>(Cells.size()) - 1;
    } else if (Position == 4 && Store) {
      Next = static_cast<TTestStore&>(*Store).Cell + 1;
    } else if (Position == 5 && Store) {
      Next = static_cast<TTestStore&>(*Store).Cell - 1;
    } else {
      Store.reset();
      return nullptr;
    }
    if (Next < 0 || Next >= static_cast<int>(Cells.size())) {
      Store.reset();
      return nullptr;
    }
    Store = std::make_unique<TTestStore>(Next);
    return Cells[static_cast<size_t>(Next)].get();
  }
  // Cells get their parent once the table is in a container.
  void Adopt(TTestRVData* Holder) {
    for (size_t I = 0; I < Cells.size(); ++I) {
      Cells[I]->Parent = Holder;
      Cells[I]->CellIndex = static_cast<int>(I);
    }
  }
  std::vector<std::unique_ptr<TTestRVData>> Cells;
};

inline int TTestRVData::GetParentInfo(std::unique_ptr<TRVStoreSubRVData>& Location) {
  Location.reset();
  if (!Parent) return -1;
  for (int I = 0; I < Parent->GetItemCount(); ++I)
    if (auto* T = dynamic_cast<TTestTableItem*>(Parent->GetItem(I)))
      for (auto& C : T->Cells)
        if (C.get() == this) {
          Location = std::make_unique<TTestStore>(CellIndex);
          return I;
        }
  return -1;
}

// Inline items whose kinds come with their own units later.
class TTestRectItem : public TRVRectItemInfo {
 public:
  using TRVRectItemInfo::TRVRectItemInfo;
  TRVItemClass ItemClass() const override { return ItemClassOf<TTestRectItem>(); }
  bool SetUnknownRVFProperty(const std::string& Name, const std::string& Value) override {
    Unknown.push_back(Name + "|" + Value);
    return true;
  }
  std::vector<std::string> Unknown;
};

class TTestBreakItem : public TRVFullLineItemInfo {
 public:
  using TRVFullLineItemInfo::TRVFullLineItemInfo;
  TRVItemClass ItemClass() const override { return ItemClassOf<TTestBreakItem>(); }
};

// Binds the fake kinds for one test and restores the registry afterwards.
struct TFakeKinds {
  TFakeKinds() {
    SetBuiltInItemClass(rvsBreak, ItemClassOf<TTestBreakItem>());
    SetBuiltInItemClass(rvsPicture, ItemClassOf<TTestRectItem>());
    SetBuiltInItemClass(rvsListMarker, ItemClassOf<TTestRectItem>());
  }
  ~TFakeKinds() {
    SetBuiltInItemClass(rvsBreak, nullptr);
    SetBuiltInItemClass(rvsPicture, nullptr);
    SetBuiltInItemClass(rvsListMarker, nullptr);
    ResetItemKinds();
  }
};

inline std::string Raw(const std::u16string& S) { return Utf16ToRawLE(S); }

// A style sheet with text style 0 (8-bit, ANSI), 1 (Unicode) and 2 (8-bit, Russian), and
// paragraph styles 0 and 1 (default text style 1).
inline std::unique_ptr<TRVStyle> MakeStyle() {
  auto S = std::make_unique<TRVStyle>();
  S->TextStyles().Clear();
  S->ParaStyles().Clear();
  S->TextStyles().Add()->Charset = ANSI_CHARSET;
  auto* U = S->TextStyles().Add();
  U->Unicode = true;
  S->TextStyles().Add()->Charset = RUSSIAN_CHARSET;
  S->ParaStyles().Add();
  S->ParaStyles().Add()->DefStyleNo = 1;
  S->SpacesInTab = 4;
  return S;
}

}  // namespace quillamy::test
