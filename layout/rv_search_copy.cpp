// Finding text in the document and putting the selection on the clipboard. Search compares
// Unicode text, folding case per code point, so that every script matches the same way
// whatever the items' code pages; copying offers the enabled formats in a fixed order.
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "layout/rv_formatted_data.h"
#include "model/rv_clipboard_formats.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/graphic.h"
#include "platform/host/clipboard_payloads.h"

namespace quillamy {

bool RVClipboardDerivesAnsiText = true;

namespace {

// Text as code points (case-folded unless MatchCase) with the UTF-16 index of each.
struct TFoldedText {
  std::vector<UChar32> Points;
  std::vector<int> Index;  // UTF-16 index of each point; one extra entry: the text length
};

TFoldedText Fold(const std::u16string& S, bool MatchCase) {
  TFoldedText R;
  int32_t I = 0;
  const int32_t N = static_cast<int32_t>(S.size());
  while (I < N) {
    R.Index.push_back(I);
    UChar32 C;
    U16_NEXT(S.data(), I, N, C);
    R.Points.push_back(MatchCase ? C : u_foldCase(C, U_FOLD_CASE_DEFAULT));
  }
  R.Index.push_back(N);
  return R;
}

// An item's text as UTF-16 with the item offset (0-based, in the item's own units: UTF-16
// units, or bytes of an 8-bit item) of every UTF-16 index and of the end. Characters of two
// bytes in a double-byte code page are one UTF-16 unit but two offsets. Offsets stays empty
// where each index is its own offset (Unicode items, single-byte code pages).
struct TSearchableText {
  std::u16string Text;
  std::vector<int> Offsets;
  int OffsetOf(int Index) const { return Offsets.empty() ? Index : Offsets[static_cast<size_t>(Index)]; }
};

TSearchableText SearchableText(const TCustomRVData& Data, int ItemNo) {
  TSearchableText R;
  const TCustomRVItemInfo* Item = Data.GetItem(ItemNo);
  const bool Unicode = (Item->ItemOptions & rvifUnicodeText) != 0;
  const unsigned CodePage = Unicode ? 0 : ResolveCodePage(Data.GetStyleCodePage(Data.GetActualStyle(Item)));
  if (Unicode || !IsDBCSCodePage(CodePage)) {
    R.Text = Data.GetItemTextW(ItemNo);
    return R;
  }
  const std::string& Bytes = Data.GetItemTextRaw(ItemNo);
  for (size_t Pos = 0; Pos < Bytes.size();) {
    const size_t Len = std::max<size_t>(1, CharByteLength(CodePage, Bytes, Pos));
    std::u16string Char;
    try {
      Char = CodePageToUnicode(Bytes.substr(Pos, Len), CodePage);
    } catch (const EConvertError&) {
      Char = u"?";
    }
    for (size_t K = 0; K < Char.size(); ++K) R.Offsets.push_back(static_cast<int>(Pos));
    R.Text += Char;
    Pos += Len;
  }
  R.Offsets.push_back(static_cast<int>(Bytes.size()));
  return R;
}

}  // namespace

void TCustomRVFormattedData::GetSearchStart(bool Down, int& ItemNo, int& Offs) {
  if (SelectionExists(true, false)) {
    // Down continues after the selection, up before it, whichever way it was made.
    int StartNo, StartOffs, EndNo, EndOffs;
    GetItemSelBounds(StartNo, StartOffs, true, EndNo, EndOffs);
    ItemNo = Down ? EndNo : StartNo;
    Offs = Down ? EndOffs : StartOffs;
  } else if (Down) {
    ItemNo = GetFirstVisibleItemNo();
    Offs = ItemNo >= 0 ? GetOffsBeforeItem(ItemNo) : 0;
  } else {
    ItemNo = GetLastVisibleItemNo();
    Offs = ItemNo >= 0 ? GetOffsAfterItem(ItemNo) + 1 : 0;
  }
  if (ItemNo < 0) ItemNo = 0;
}

struct TCustomRVFormattedData::TSubChoice {
  TCustomRVItemInfo* Item;
  std::unique_ptr<TRVStoreSubRVData> Store;
};

bool TCustomRVFormattedData::SearchText(bool Down, bool MatchCase, bool WholeWord, const std::u16string& S) {
  std::vector<TSubChoice> Chain;
  if (!SearchTextIn(Down, MatchCase, WholeWord, S, Chain)) return false;
  // The documents of the find become the ones the control works in, the outermost first:
  // choosing a document releases whatever its holder had chosen inside it before.
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) It->Item->ChooseSubRVData(It->Store.get());
  return true;
}

bool TCustomRVFormattedData::SearchTextIn(bool Down, bool MatchCase, bool WholeWord, const std::u16string& S,
                                          std::vector<TSubChoice>& Chain) {
  if (S.empty() || GetItemCount() == 0) return false;
  const TFoldedText Pattern = Fold(S, MatchCase);
  const size_t PLen = Pattern.Points.size();
  const int Step = Down ? 1 : -1;
  // The item whose document is being searched or edited (a table with a chosen cell) goes on
  // from there: its remaining documents first, then the items after (before) it.
  TCustomRVItemInfo* Sub = GetActiveSubItem();
  if (!Sub) Sub = PartialSelectedItem;
  const int SubNo = GetItemNo(Sub);
  int ItemNo, Offs;
  bool WholeFirst = false;
  if (SubNo >= 0) {
    if (SearchSubDocuments(SubNo, Down ? 3 : 2, Down, MatchCase, WholeWord, S, Chain)) return true;
    ItemNo = SubNo + Step;
    Offs = 0;
    WholeFirst = true;
  } else {
    GetSearchStart(Down, ItemNo, Offs);
  }
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  // Every candidate position is tried, overlapping ones included, so that a whole word found
  // just after a candidate that failed the word test is not skipped ("a a" in "ba a a"); a
  // whole word needs a delimiter or the item's edge on both sides (other items do not
  // continue a word).
  // The first (down) or last (up) match in item No as item offsets From..To (0-based).
  const auto Find = [&](int No, int Limit, bool First, int& FoundFrom, int& FoundTo) -> bool {
    const TSearchableText Item = SearchableText(*this, No);
    const std::u16string& Text = Item.Text;
    const TFoldedText T = Fold(Text, MatchCase);
    bool Found = false;
    for (size_t P = 0; P + PLen <= T.Points.size(); ++P) {
      const int From = T.Index[P], To = T.Index[P + PLen];
      const int OffsFrom = Item.OffsetOf(From), OffsTo = Item.OffsetOf(To);
      if (Limit >= 0 && (Down ? OffsFrom < Limit : OffsTo > Limit)) continue;
      if (!std::equal(Pattern.Points.begin(), Pattern.Points.end(), T.Points.begin() + static_cast<long>(P))) continue;
      if (WholeWord && ((From > 0 && !IsDelimiterW(Text[static_cast<size_t>(From) - 1])) ||
                        (To < static_cast<int>(Text.size()) && !IsDelimiterW(Text[static_cast<size_t>(To)]))))
        continue;
      Found = true;
      FoundFrom = OffsFrom;
      FoundTo = OffsTo;
      if (First) break;
    }
    return Found;
  };
  for (int No = ItemNo; No >= 0 && No < GetItemCount(); No += Step) {
    TCustomRVItemInfo* Item = GetItem(No);
    if (Item->StyleNo < 0) {
      // Documents inside the item (table cells), in their order.
      if (Item != Sub && Item->TestTrait(itHasSubRVData) &&
          SearchSubDocuments(No, Down ? 0 : 1, Down, MatchCase, WholeWord, S, Chain))
        return true;
      continue;
    }
    // In the start item only the part after (before) the start offset counts.
    const int Limit = No == ItemNo && !WholeFirst ? std::max(0, Offs - 1) : -1;
    int From = 0, To = 0;
    if (!Find(No, Limit, Down, From, To)) continue;
    SelectTextInItem(No, From + 1, To - From, !Down);
    return true;
  }
  return false;
}

bool TCustomRVFormattedData::SearchSubDocuments(int ItemNo, int Position, bool Down, bool MatchCase, bool WholeWord,
                                                const std::u16string& S, std::vector<TSubChoice>& Chain) {
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  std::unique_ptr<TRVStoreSubRVData> Store;
  for (TCustomRVData* Doc = Item->GetSubRVData(Store, Position); Doc; Doc = Item->GetSubRVData(Store, Down ? 4 : 5)) {
    auto* F = dynamic_cast<TCustomRVFormattedData*>(Doc->GetEditingRVData());
    if (F && F != this && F->SearchTextIn(Down, MatchCase, WholeWord, S, Chain)) {
      Chain.push_back({Item, std::move(Store)});
      return true;
    }
    if (!Store) break;
  }
  return false;
}

void TCustomRVFormattedData::SelectTextInItem(int ItemNo, int Offs, int Len, bool Backward) {
  LiveSpellingCheckCurrentWord();
  DeselectPartialSelectedItem(nullptr);
  // A find outside the active sub-document (a chosen table cell) releases it.
  if (GetActiveSubItem()) UnassignActiveSubData(GetActiveSubData());
  if (Backward)
    StoreSelectionBounds(ItemNo, Offs + Len, ItemNo, Offs);
  else
    StoreSelectionBounds(ItemNo, Offs, ItemNo, Offs + Len);
  if (StartDrawItemNo >= 0) {
    const TRVDrawLineInfo* D = DrawItems[StartDrawItemNo];
    ShowRectangle(D->Left, D->Top, D->Width, D->Height);
  }
  InvalidateControl();
  AfterSelectionChanged(true);
  DoSelect();
}

// ---------------------------------------------------------------------------------------------
// Copying

namespace {

// The clipboard from Clear to Close: whatever was put on it is published when the copy ends,
// also when a format fails midway, so the clipboard is never left open.
class TClipboardSession {
 public:
  explicit TClipboardSession(TClipboardHost& Clipboard) : Clipboard_(Clipboard) { Clipboard_.Clear(); }
  ~TClipboardSession() {
    try {
      if (!Data.Entries.empty()) Clipboard_.SetData(Data);
    } catch (...) {
      // The copy's own error may be on its way: a failing clipboard is reported, not raised.
      ReportSwallowed(std::current_exception(), "copy");
    }
  }
  TClipboardSession(const TClipboardSession&) = delete;
  TClipboardSession& operator=(const TClipboardSession&) = delete;
  TDataObject Data;

 private:
  TClipboardHost& Clipboard_;
};

// Runs Fill; running out of memory becomes the copy's "No memory" error.
template <typename F>
void WithMemory(F&& Fill) {
  try {
    Fill();
  } catch (const std::bad_alloc&) {
    throw EViruZoviError("No memory");
  }
}

}  // namespace

bool TCustomRVFormattedData::CopyByOptions(TColor Color, const TRVBackground* Background) {
  // A chosen sub-document (a table cell holding a find) copies its own selection.
  if (auto* Sub = dynamic_cast<TCustomRVFormattedData*>(GetActiveSubData()); Sub && Sub != this)
    return Sub->CopyByOptions(Color, Background);
  const TRVOptions O = GetOptions();
  const bool Result =
      (O & (rvoAutoCopyText | rvoAutoCopyRVF | rvoAutoCopyUnicodeText | rvoAutoCopyRTF | rvoAutoCopyImage)) != 0 ||
      IsAssignedOnCopyEvent();
  if (!Result || !SelectionExists(true, true)) return Result;
  TClipboardHost* Clipboard = GetClipboard();
  if (!Clipboard) return Result;
  TClipboardSession Session(*Clipboard);
  FireOnCopy(Session.Data);
  AddSelectionFormats(Session.Data, Color, Background);
  return Result;
}

void TCustomRVFormattedData::AddSelectionFormats(TDataObject& Data, TColor Color, const TRVBackground* Background) {
  const TRVOptions O = GetOptions();
  if (O & rvoAutoCopyRVF) CopyRVFToClipboard(Data, Color, Background);
  // Where the clipboard derives 8-bit text from Unicode text, only the Unicode text is put.
  if ((O & rvoAutoCopyText) && !(RVClipboardDerivesAnsiText && (O & rvoAutoCopyUnicodeText))) CopyTextToClipboard(Data);
  if (O & rvoAutoCopyImage) CopyImageToClipboard(Data);
  if (O & rvoAutoCopyUnicodeText) CopyUnicodeTextToClipboard(Data);
  if (O & rvoAutoCopyRTF) CopyRTFToClipboard(Data, Color, Background);
}

bool TCustomRVFormattedData::DoOleDragDrop() {
  TCustomRVData* Root = GetAbsoluteRootData();
  TWindowHost* Host = GetWindowHost();
  Root->StateFlags = (Root->StateFlags & ~rvstDragStartPosted) | rvstDragMayDelete | rvstDragging;
  // The drag bits go whatever happens during the drag.
  struct TBits {
    TCustomRVData* R;
    ~TBits() { R->StateFlags &= ~(rvstDragMayDelete | rvstDragging); }
  } Bits{Root};
  if (!Host || !SelectionExists(false, true)) return false;
  // The control's data makes the drop source; a drag already running keeps its own.
  std::shared_ptr<TObject> DropSource;
  int OkEffects = DROPEFFECT_COPY;
  if (!InitDragging(DropSource, OkEffects)) return false;
  uint32_t Effect = DROPEFFECT_NONE;
  try {
    // A drag offers every format of the selection whatever the copy options say, and renders
    // only the one the target asks for, from the selection as it is then. Once the drag is
    // over nothing is rendered any more: the data may outlive the selection.
    TDataObject Data;
    for (const uint32_t Format :
         std::initializer_list<uint32_t>{RVClipboardFormatRVF, RVClipboardFormatRTF, CF_TEXT, CF_UNICODETEXT,
                                         ImageClipboardFormat(GetSelectedImage())})
      if (Format != 0) Data.Offer(Format);
    const auto Live = std::make_shared<bool>(true);
    Data.Render = [this, Live, Color = GetColor()](uint32_t Format) -> std::optional<std::string> {
      if (!*Live) return std::nullopt;
      TDataObject One;
      if (Format == RVClipboardFormatRVF)
        CopyRVFToClipboard(One, Color, nullptr);
      else if (Format == RVClipboardFormatRTF)
        CopyRTFToClipboard(One, Color, nullptr);
      else if (Format == CF_TEXT)
        CopyTextToClipboard(One);
      else if (Format == CF_UNICODETEXT)
        CopyUnicodeTextToClipboard(One);
      else
        CopyImageToClipboard(One);
      const std::string* Rendered = One.Get(Format);
      return Rendered ? std::optional<std::string>(*Rendered) : std::nullopt;
    };
    const TScopeGuard Over([&Live] { *Live = false; });
    Effect = Host->DoDragDrop(Data, static_cast<uint32_t>(OkEffects));
  } catch (...) {
    // A failed drag leaves no drop source behind, or no drag could start again.
    DoneDragging(false);
    throw;
  }
  DoneDragging(Effect == DROPEFFECT_MOVE && (Root->StateFlags & rvstDragMayDelete));
  DoneDragOut(Effect);
  if (Effect == DROPEFFECT_NONE && (Root->StateFlags & rvstDragging)) {
    const TPoint P = Host->GetCursorPos();
    bool OnBorder = false;
    int ItemNo = -1, ItemOffs = 0;
    TCustomRVFormattedData* At = nullptr;
    FindItemAtPos(P.X + GetHOffs(), P.Y + GetVOffs(), OnBorder, false, ItemOffs, ItemNo, At);
    if (At && ItemNo >= 0) {
      At->SetSelectionBounds(ItemNo, ItemOffs, ItemNo, ItemOffs);
      At->InvalidateControl();
    }
  }
  return true;
}

void TCustomRVFormattedData::CopyTextToClipboard(TDataObject& Data) {
  if (!SelectionExists(false, true)) return;
  WithMemory([&] { Data.Set(CF_TEXT, GetSelectedText(false) + '\0'); });
}

void TCustomRVFormattedData::CopyUnicodeTextToClipboard(TDataObject& Data) {
  if (!SelectionExists(false, true)) return;
  WithMemory([&] { Data.Set(CF_UNICODETEXT, GetSelectedText(true) + std::string(2, '\0')); });
}

// A bitmap travels as a bitmap file, a metafile as its EMF; other kinds have no format (0).
uint32_t TCustomRVFormattedData::ImageClipboardFormat(const TGraphic* Graphic) {
  if (!Graphic) return 0;
  const std::string Kind = Graphic->ClassName();
  return Kind == "TBitmap" ? CF_DIB : Kind == "TMetafile" ? CF_ENHMETAFILE : 0;
}

void TCustomRVFormattedData::CopyImageToClipboard(TDataObject& Data) {
  TGraphic* Graphic = GetSelectedImage();
  if (!Graphic) return;
  try {
    const uint32_t Format = ImageClipboardFormat(Graphic);
    if (Format == 0) return;
    TMemoryStream Stream;
    Graphic->SaveToStream(Stream);
    const std::vector<uint8_t>& Bytes = Stream.Bytes();
    Data.Set(Format, std::string(Bytes.begin(), Bytes.end()));
  } catch (const EInputError&) {
    // A picture that cannot put itself on the clipboard is left out; the other formats go on.
  }
}

void TCustomRVFormattedData::CopyRVFToClipboard(TDataObject& Data, TColor Color, const TRVBackground* Background) {
  WithMemory([&] {
    TMemoryStream Stream;
    // A selection that fails to save leaves its format out (the save has kept its error); the
    // other formats go on.
    if (!SaveRVFToStream(Stream, true, Color, Background, nullptr)) return;
    const std::vector<uint8_t>& Bytes = Stream.Bytes();
    Data.Set(RVClipboardFormatRVF, MakeNativeBlock(std::string(Bytes.begin(), Bytes.end())));
  });
}

void TCustomRVFormattedData::CopyRTFToClipboard(TDataObject& Data, TColor Color, const TRVBackground* Background) {
  WithMemory([&] {
    TMemoryStream Stream;
    if (!SaveRTFToStream(Stream, std::string(), true, 0, Color, Background, nullptr, nullptr, nullptr, nullptr, nullptr,
                         0))
      return;
    const std::vector<uint8_t>& Bytes = Stream.Bytes();
    Data.Set(RVClipboardFormatRTF, std::string(Bytes.begin(), Bytes.end()));
  });
}

}  // namespace quillamy
