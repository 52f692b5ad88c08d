#include "import/html_importer.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "import/html_encoding.h"
#include "import/rtf_picture_data.h"
#include "import/rtf_reader_properties.h"
#include "model/rv_background.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_graphic_item.h"
#include "model/rv_item_kinds.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_registry.h"
#include "model/rv_para_info.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "platform/base/ascii_case.h"
#include "platform/base/exceptions.h"
#include "platform/base/number_text.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"
#include "platform/host/window_host.h"

namespace quillamy {

namespace {

THtmlTableFactory& TableFactory() {
  static THtmlTableFactory F;
  return F;
}

// A decimal attribute value ("120", "50%", " 7px"); Default when it holds no number.
int ParseNumber(const std::string& Text, int Default, bool* Percent = nullptr) {
  size_t I = 0;
  while (I < Text.size() && Text[I] == ' ') ++I;
  bool Negative = false;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
  int64_t V = 0;
  const size_t First = I;
  while (I < Text.size() && Text[I] >= '0' && Text[I] <= '9') {
    V = std::min<int64_t>(V * 10 + (Text[I] - '0'), 1000000000);
    ++I;
  }
  if (Percent) *Percent = Text.find('%', I) != std::string::npos;
  if (I == First) return Default;
  return static_cast<int>(Negative ? -V : V);
}

int Clamp(int V, int Lo, int Hi) { return std::max(Lo, std::min(V, Hi)); }

bool IsBlankText(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; });
}

std::string RemoveLineBreaks(std::string S) {
  S.erase(std::remove_if(S.begin(), S.end(), [](char C) { return C == '\r' || C == '\n'; }), S.end());
  return S;
}

// The style that "b", "strong", "i", "em", "u", "strike", "s" and "del" switch on.
TFontStyle FontStyleOfTag(std::string_view Bare) {
  return Bare == "b" || Bare == "strong" ? fsBold
         : Bare == "u"                   ? fsUnderline
         : Bare == "i" || Bare == "em"   ? fsItalic
                                         : fsStrikeOut;
}

struct TFontState {
  std::string Name;
  int32_t Size = 12;
  TColor Color = clWindowText;
  TFontStyles Style;
  int32_t VShift = 0;  // sub- and superscripts, as the RTF reader makes them
};

struct TIndentEntry {
  int IndentKind = 0;  // 0 unordered, 1 ordered
  int ListKind = 1;
  int Counter = 1;
};

struct TTableState {
  std::unique_ptr<THtmlTableBuilder> Builder;  // null: cells flow as paragraphs
  int CurRow = -1;
  int CurCol = -1;
  // The table reached its size bound: the cells that follow become paragraphs.
  bool Full = false;
  // Cells past the bounds (columns, cells), and where the first began in the document that
  // holds the table: the table goes there, so that they follow it.
  int64_t CellsPastColumns = 0, CellsPastSize = 0;
  int PastFrom = -1;
  bool Fits(int Rows, int Cols) const { return static_cast<int64_t>(Rows) * Cols <= MaxHtmlTableCells; }
};

// How a block lays out its paragraphs: its alignment, and its reading order, which blocks
// inside inherit.
struct TBlockLook {
  uint8_t Align = 0;        // TRVAlignment
  bool AlignGiven = false;  // else the block's paragraphs start where their reading starts
  TRVBiDiMode Dir = rvbdUnspecified;
};

// The reading order an element sets with dir="rtl"/"ltr" or a style's direction property.
TRVBiDiMode ParseDirection(const THtmlAttributes& A, TRVBiDiMode Default) {
  auto Of = [](std::string_view V) {
    while (!V.empty() && (V.front() == ' ' || V.front() == '\t')) V.remove_prefix(1);
    if (V.substr(0, 3) == "rtl") return rvbdRightToLeft;
    if (V.substr(0, 3) == "ltr") return rvbdLeftToRight;
    return rvbdUnspecified;
  };
  TRVBiDiMode R = Default;
  const std::string Css = AsciiLower(GetAttr(A, "style"));
  for (size_t P = Css.find("direction"); P != std::string::npos; P = Css.find("direction", P + 1)) {
    const size_t Colon = Css.find_first_not_of(" \t", P + 9);
    if (Colon == std::string::npos || Css[Colon] != ':') continue;
    if (const TRVBiDiMode D = Of(std::string_view(Css).substr(Colon + 1)); D != rvbdUnspecified) R = D;
  }
  // The attribute counts where the style says nothing.
  if (R == Default)
    if (const TRVBiDiMode D = Of(AsciiLower(GetAttr(A, "dir"))); D != rvbdUnspecified) R = D;
  return R;
}

struct TContainer {
  int Kind = 0;  // 0 document, 1 table, 2 row, 3 cell
  std::vector<TBlockLook> AlignStack;
  std::vector<int32_t> FontStack;
  std::vector<TIndentEntry> IndentStack;
  int32_t SavedTextStyle = 0;
  int32_t ParaNo = 0;
  int32_t ListNo = -1;
  uint8_t CellVAlign = 1;
  TColor BackColor = clNone;
  int MarkerKind = 0;
  int MarkerNumber = 1;
  bool MarkerPending = false;
  // The open list item has its marker: its further paragraphs go on new lines of the item.
  bool ItemMarked = false;
  std::unique_ptr<TTableState> PendingTable;
  TCustomRVData* TargetData = nullptr;
};

// Elements that never have content or an end tag: "<br/>" is just "<br>".
bool IsVoidElement(const std::string& LowerName) {
  static const char* const Names[] = {"area",  "base",    "basefont", "br",   "col",   "embed",  "frame", "hr", "img",
                                      "input", "isindex", "link",     "meta", "param", "source", "track", "wbr"};
  for (const char* N : Names)
    if (LowerName == N) return true;
  return false;
}

}  // namespace

void SetHtmlTableFactory(THtmlTableFactory Factory) { TableFactory() = std::move(Factory); }
const THtmlTableFactory& GetHtmlTableFactory() { return TableFactory(); }

struct TRvHtmlImporter::TState {
  explicit TState(TRvHtmlImporter& AOwner) : Owner(AOwner) {}
  // A table still being built belongs to a cell of the table around it: on a refusal the
  // inner tables go first, while the cells they refer to are still there.
  ~TState() {
    while (!Stack.empty()) Stack.pop_back();
  }

  TRvHtmlImporter& Owner;
  TRVStyle* Style = nullptr;
  std::unique_ptr<THtmlParser> Parser;
  std::vector<TContainer> Stack;
  TCustomRVData* CurrentData = nullptr;
  TFontState CurrentFont;
  int32_t CurrentTextStyle = 0;
  int32_t DefaultTextStyle = 0;
  int32_t LastParaNo = -1;
  std::string PendingText;
  std::string LinkTarget;
  // The open link's title: the hint of the items inside it.
  std::string LinkHint;
  size_t LinkMark = 0;
  TColor LinkColor = 0xFF0000;
  bool EndPassed = false;
  bool MarkerJustAdded = false;
  // The page's first title is its title, as browsers show it; a later one changes nothing.
  bool TitleRead = false;
  // The text or picture being added opens a new line of the list item (GetParaForText).
  bool ItemLineBreak = false;
  // First text style of each (size, colour, name, style, link); a page with many distinct
  // fonts stays linear.
  std::map<std::tuple<int32_t, TColor, std::string, uint8_t, bool, int32_t>, int32_t> StyleIndex;

  int TablesOpen = 0;

  TContainer& Top() { return Stack.back(); }

  // Text styles.
  void IndexStyles() {
    StyleIndex.clear();
    auto& T = Style->TextStyles();
    for (int I = 0; I < T.Count(); ++I) {
      const TFontInfo* F = T.Items(I);
      if (F->Unicode)
        StyleIndex.emplace(std::make_tuple(F->Size, F->Color, F->FontName, F->Style.Bits(), F->Jump, F->VShift), I);
    }
  }
  int32_t AddTextStyle(const TFontState& F, bool Jump) {
    TFontInfo* N = Style->TextStyles().Add();
    N->FontName = F.Name;
    N->Size = F.Size;
    N->Color = F.Color;
    N->Style = F.Style;
    N->VShift = F.VShift;
    N->Jump = Jump;
    N->Unicode = true;
    N->SetStandard(false);
    const int32_t Index = Style->TextStyles().Count() - 1;
    StyleIndex.emplace(std::make_tuple(F.Size, F.Color, F.Name, F.Style.Bits(), Jump, F.VShift), Index);
    return Index;
  }
  void FontFromStyle(int32_t StyleNo) {
    const TFontInfo* F = Style->TextStyles().Items(StyleNo);
    CurrentFont = {F->FontName, F->Size, F->Color, F->Style, F->VShift};
  }
  void ApplyFont(bool Push) {
    if (!CurrentData) return;
    auto& FS = Top().FontStack;
    if (Push)
      FS.push_back(CurrentTextStyle);
    else if (!FS.empty())
      FS.pop_back();
    const bool IsLink = !LinkTarget.empty();
    auto It = StyleIndex.find(std::make_tuple(CurrentFont.Size, CurrentFont.Color, CurrentFont.Name,
                                              CurrentFont.Style.Bits(), IsLink, CurrentFont.VShift));
    CurrentTextStyle = It != StyleIndex.end() ? It->second : AddTextStyle(CurrentFont, IsLink);
  }
  void RestoreFontTop() {
    auto& FS = Top().FontStack;
    if (FS.empty()) return;
    CurrentTextStyle = FS.back();
    FS.pop_back();
    FontFromStyle(CurrentTextStyle);
  }

  // Paragraph styles and alignment.
  int32_t ParaStyleForAlignment(uint8_t A) {
    auto& P = Style->ParaStyles();
    const int32_t Found = P.FindStyleWithAlignment(0, static_cast<TRVAlignment>(A));
    if (Found >= 0) return Found;
    TParaInfo* N = P.Add();
    N->Assign(P.Items(0));
    N->Alignment = static_cast<TRVAlignment>(A);
    N->SetStandard(false);
    return P.Count() - 1;
  }
  // A right-to-left block without an alignment of its own is right-aligned.
  int32_t ParaStyleFor(const TBlockLook& L) {
    const uint8_t A = L.AlignGiven || L.Dir != rvbdRightToLeft ? L.Align : static_cast<uint8_t>(rvaRight);
    if (L.Dir == rvbdUnspecified) return ParaStyleForAlignment(A);
    auto& P = Style->ParaStyles();
    TParaInfo Want;
    Want.Assign(P.Items(0));
    Want.Alignment = static_cast<TRVAlignment>(A);
    Want.BiDiMode = L.Dir;
    const int32_t Found = P.FindMatchingStyle(0, Want, RVAllParaInfoProperties);
    if (Found >= 0) return Found;
    TParaInfo* N = P.Add();
    N->Assign(&Want);
    N->SetStandard(false);
    return P.Count() - 1;
  }
  // The look of a block element: its own alignment and reading order, else its parent's.
  TBlockLook LookOf(const THtmlAttributes& A) {
    TBlockLook L = Top().AlignStack.back();
    constexpr uint8_t None = 255;
    if (const uint8_t Align = ParseAlign(A, None); Align != None) {
      L.Align = Align;
      L.AlignGiven = true;
    }
    L.Dir = ParseDirection(A, L.Dir);
    return L;
  }
  void PushLook(const TBlockLook& L) {
    Top().AlignStack.push_back(L);
    Top().ParaNo = ParaStyleFor(L);
  }
  void SetLook(const TBlockLook& L) {
    Top().AlignStack.back() = L;
    Top().ParaNo = ParaStyleFor(L);
  }
  void PushAlignment(uint8_t A) {
    TBlockLook L = Top().AlignStack.back();
    L.Align = A;
    L.AlignGiven = true;
    PushLook(L);
  }
  void PopAlignment() {
    auto& AS = Top().AlignStack;
    if (AS.size() > 1) AS.pop_back();
    Top().ParaNo = ParaStyleFor(AS.back());
  }
  uint8_t TopAlignment() { return Top().AlignStack.back().Align; }

  // Containers.
  void PushContainer(int32_t TextStyle, int Kind, uint8_t Alignment) {
    TContainer C;
    // The reading order reaches into tables and their cells.
    const TRVBiDiMode Dir = Stack.empty() ? rvbdUnspecified : Top().AlignStack.back().Dir;
    if (!Stack.empty()) {
      Top().SavedTextStyle = CurrentTextStyle;
      C.BackColor = Top().BackColor;
      C.CellVAlign = (Top().Kind == 1 || Top().Kind == 2) ? Top().CellVAlign : 1;
      C.TargetData = Top().TargetData;
    } else {
      C.BackColor = Owner.DefaultBGColor;
    }
    C.Kind = Kind;
    if (Kind == 1) ++TablesOpen;
    Stack.push_back(std::move(C));
    CurrentTextStyle = TextStyle;
    FontFromStyle(TextStyle);
    LastParaNo = -1;
    PushLook({Alignment, false, Dir});
  }
  void RemoveTop() {
    // A table still waiting in a container that closes goes where it belongs.
    AppendPendingTable(Top());
    if (Top().Kind == 1) --TablesOpen;
    Stack.pop_back();
  }
  void PopContainer(int Kind) {
    while (Stack.size() > 1 && Top().Kind > Kind) RemoveTop();
    if (Stack.size() > 1 && Top().Kind == Kind) RemoveTop();
    LastParaNo = -1;
    CurrentTextStyle = Top().SavedTextStyle;
    FontFromStyle(CurrentTextStyle);
  }
  void AppendPendingTable(TContainer& C) {
    if (!C.PendingTable) return;
    std::unique_ptr<TTableState> T = std::move(C.PendingTable);
    // A row span reaching past the table's last row ends at that row, as browsers show it.
    if (T->Builder && T->CurRow >= 0 && T->Builder->RowCount() > T->CurRow + 1)
      T->Builder->DeleteRowsFrom(T->CurRow + 1);
    if (T->Builder && C.TargetData)
      if (auto Item = T->Builder->TakeItem()) {
        TCustomRVData& Data = *C.TargetData;
        if (T->PastFrom >= 0 && T->PastFrom < Data.GetItemCount())
          InsertTableBefore(Data, T->PastFrom, std::move(Item));
        else
          Data.AddItem(std::string(), std::move(Item));
      }
    if (T->CellsPastColumns > 0)
      Owner.Warn(CellsText(T->CellsPastColumns) + " past the " + std::to_string(MaxHtmlTableColumns) +
                 " columns a table may have follow the table as paragraphs");
    if (T->CellsPastSize > 0)
      Owner.Warn(CellsText(T->CellsPastSize) + " past the " + std::to_string(MaxHtmlTableCells) +
                 " cells a table may have follow the table as paragraphs");
  }
  static std::string CellsText(int64_t N) { return std::to_string(N) + (N == 1 ? " cell" : " cells"); }
  // The table, a line of its own, before the paragraph at Index.
  static void InsertTableBefore(TCustomRVData& Data, int Index, std::unique_ptr<TCustomRVItemInfo> Item) {
    Item->SetContinuesPara(false);
    Item->SetLineBreakBefore(false);
    if (Item->ParaNo == -1) Item->ParaNo = 0;
    TCustomRVItemInfo* After = Data.GetItem(Index);
    if (!After->StartsParagraph()) {
      After->SetContinuesPara(false);
      After->SetLineBreakBefore(false);
    }
    std::string Text;
    TCustomRVItemInfo* Raw = Item.get();
    Raw->NotifyInserting(&Data, Text, false);
    Data.Items().Insert(Index, std::move(Text), std::move(Item));
    Raw->NotifyInserted(&Data, Index);
  }
  // The table whose cells are being filled: the pending table of the container below the
  // innermost table container.
  TTableState* CurrentTable() {
    for (size_t I = Stack.size(); I-- > 1;)
      if (Stack[I].Kind == 1) return Stack[I - 1].PendingTable.get();
    return nullptr;
  }
  int TableDepth() const { return TablesOpen; }

  // Lists.
  void ConfigureListLevel(TRVListLevel& L, int Kind, int N) {
    L.FirstIndent = 0;
    L.MarkerIndent = 24 * N;
    L.LeftIndent = L.MarkerIndent + 24;
    L.FormatString = "%" + std::to_string(L.Index()) + ":s.";
    L.GetFont().SetSize(Owner.DefaultFontSize);
    switch (Kind) {
      case 0:
        L.FormatString.clear();
        break;
      case 1:
        L.ListType = rvlstBullet;
        L.GetFont().SetName("Symbol");
        L.GetFont().SetCharset(2);
        L.FormatString = "\xB7";
        break;
      case 2:
        L.ListType = rvlstBullet;
        L.GetFont().SetName("Courier New");
        L.GetFont().SetCharset(0);
        L.FormatString = "o";
        break;
      case 3:
        L.ListType = rvlstBullet;
        L.GetFont().SetName("Wingdings");
        L.GetFont().SetCharset(2);
        L.FormatString = "\xA7";
        break;
      case 4:
        L.ListType = rvlstDecimal;
        break;
      case 5:
        L.ListType = rvlstLowerAlpha;
        break;
      case 6:
        L.ListType = rvlstUpperAlpha;
        break;
      case 7:
        L.ListType = rvlstLowerRoman;
        break;
      case 8:
        L.ListType = rvlstUpperRoman;
        break;
      default:
        break;
    }
  }
  int32_t NewListStyle() {
    TRVListInfo* L = Style->ListStyles().Add();
    L->SetStandard(false);
    return Style->ListStyles().Count() - 1;
  }
  void PushIndent(int IndentKind, int ListKind, int Start) {
    Top().IndentStack.push_back({IndentKind, ListKind, Start});
    if (Owner.EnforceListLevels) {
      if (Top().ListNo < 0) Top().ListNo = NewListStyle();
      auto& Levels = Style->ListStyles().Items(Top().ListNo)->Levels();
      // One level per depth; deeper nesting than a list style has levels shares the deepest.
      if (Levels.Count() < MaxHtmlListLevels && Levels.Count() < static_cast<int>(Top().IndentStack.size())) {
        TRVListLevel* L = Levels.Add();
        ConfigureListLevel(*L, ListKind, L->Index() + 1);
      }
    } else if (Style->ListStyles().Count() > 0) {
      Top().ListNo = 0;
    }
  }
  void PopIndent(int IndentKind) {
    auto& IS = Top().IndentStack;
    for (size_t I = IS.size(); I-- > 0;)
      if (IS[I].IndentKind == IndentKind) {
        IS.resize(I);
        break;
      }
    if (IS.empty()) Top().ListNo = -1;
    Top().MarkerKind = 0;
  }
  bool LevelFits(const TRVListLevel& L, int Kind, int N) {
    if (L.MarkerIndent != 24 * N) return false;
    switch (Kind) {
      case 0:
        return L.FormatString.empty();
      case 1:
        return L.ListType == rvlstBullet && L.FormatString == "\xB7";
      case 2:
        return L.ListType == rvlstBullet && L.FormatString == "o";
      case 3:
        return L.ListType == rvlstBullet && L.FormatString == "\xA7";
      default:
        return L.ListType == static_cast<TRVListType>(Kind - 1);
    }
  }
  int FindOrAddLevel(int Kind, int N) {
    auto& Levels = Style->ListStyles().Items(Top().ListNo)->Levels();
    if (Owner.EnforceListLevels && N >= 1 && N - 1 < Levels.Count()) {
      if (Kind == 0 || LevelFits(*Levels.Items(N - 1), Kind, N)) return N - 1;
      // A list of another kind at a depth an earlier list already took ("<ol><li><ol>...</ol>
      // <li><ul>") keeps its own markers: a list style of its own, with the levels above copied
      // (every marker restarts at its own number, so the outer items count on).
      const int32_t Own = NewListStyle();
      auto& From = Style->ListStyles().Items(Top().ListNo)->Levels();
      auto& To = Style->ListStyles().Items(Own)->Levels();
      for (int I = 0; I < N - 1; ++I) To.Add()->Assign(From.Items(I));
      ConfigureListLevel(*To.Add(), Kind, N);
      Top().ListNo = Own;
      return N - 1;
    }
    if (Owner.EnforceListLevels && N > Levels.Count() && Levels.Count() >= MaxHtmlListLevels) return Levels.Count() - 1;
    N = Clamp(N, 1, MaxHtmlListLevels);
    for (int I = 0; I < Levels.Count(); ++I)
      if (LevelFits(*Levels.Items(I), Kind, N)) return I;
    if (Levels.Count() >= 64) return Levels.Count() - 1;
    TRVListLevel* L = Levels.Add();
    ConfigureListLevel(*L, Kind, N);
    return L->Index();
  }
  void AddMarker() {
    TContainer& C = Top();
    if (!C.TargetData) return;
    if (C.ListNo < 0) C.ListNo = NewListStyle();
    const int Level = FindOrAddLevel(C.MarkerKind, static_cast<int>(C.IndentStack.size()));
    C.TargetData->SetListMarker(-1, C.ListNo, Level, C.MarkerNumber, C.ParaNo, true);
    C.ItemMarked = true;
  }
  // A later paragraph of a list item that has its marker: continues the item on a new line.
  bool ContinuesItem() { return !Top().IndentStack.empty() && Top().ItemMarked && !Top().MarkerPending; }

  // Text.
  int32_t GetParaForText() {
    ItemLineBreak = false;
    if (LastParaNo == Top().ParaNo) return -1;
    LastParaNo = Top().ParaNo;
    if (Top().IndentStack.empty()) return Top().ParaNo;
    if (ContinuesItem()) {
      ItemLineBreak = Top().TargetData && Top().TargetData->GetItemCount() > 0;
      return -1;
    }
    AddMarker();
    return -1;
  }
  void FlushText() {
    TContainer& C = Top();
    if (C.MarkerPending) {
      AddMarker();
      C.MarkerKind = 0;
      LastParaNo = C.ParaNo;
      C.MarkerPending = false;
      MarkerJustAdded = true;
    }
    if (IsBlankText(PendingText) || !C.TargetData) return;
    const bool Continues = LastParaNo == C.ParaNo;
    const int32_t ParaNo = GetParaForText();
    std::string ItemText = std::move(PendingText);
    PendingText.clear();
    // White space left over from between blocks never indents a new paragraph.
    if (Parser->CollapseSpaces && (!Continues || MarkerJustAdded)) ItemText.erase(0, ItemText.find_first_not_of(' '));
    MarkerJustAdded = false;
    int32_t StyleNo = CurrentTextStyle;
    TRVTag Tag;
    if (!LinkTarget.empty()) {
      LinkTarget = RemoveLineBreaks(LinkTarget);
      if (Owner.Options & rvhtmloBasePathLinks) LinkTarget = Owner.AddBasePath(LinkTarget);
      if ((Owner.Options & rvhtmloAutoHyperlinks) && C.TargetData->TagsArePChars()) {
        Tag = TRVTag(LinkTarget);
      } else {
        std::string Name = ItemText;
        C.TargetData->DoReadHyperlink(LinkTarget, std::string(), rvlfHTML, StyleNo, Tag, Name);
        ItemText = Name;
      }
    }
    if (StyleNo < 0) StyleNo = CurrentTextStyle;
    C.TargetData->AddUnicodeTextTag(Utf16ToRawLE(Utf8ToUtf16(ItemText)), StyleNo, ParaNo, Tag);
    TCustomRVItemInfo* Added = C.TargetData->GetItem(C.TargetData->GetItemCount() - 1);
    if (ItemLineBreak) Added->SetLineBreakBefore(true);
    if (!LinkTarget.empty() && !LinkHint.empty()) Added->SetExtraStrProperty(rvspHint, LinkHint);
    ItemLineBreak = false;
  }
  void AddEmptyLine() {
    if (!CurrentData) return;
    CurrentData->AddUnicodeTextTag(std::string(), CurrentTextStyle, Top().ParaNo, TRVTag());
  }
  void FlushLines() {
    size_t I = 0;
    std::string All = std::move(PendingText);
    PendingText.clear();
    for (;;) {
      const size_t Br = All.find_first_of("\r\n", I);
      if (Br == std::string::npos) break;
      PendingText = All.substr(I, Br - I);
      FlushText();
      PendingText.clear();
      AddEmptyLine();
      I = Br + ((All[Br] == '\r' && Br + 1 < All.size() && All[Br + 1] == '\n') ? 2 : 1);
    }
    PendingText = All.substr(I);
    FlushText();
  }
  void Block() {
    Parser->LastEndedWithSpace = true;
    FlushLines();
  }
  void NewParagraph() { LastParaNo = -1; }
  // A list item whose marker waits for its first text.
  bool ItemOpening() {
    if (!Top().MarkerPending || !IsBlankText(PendingText)) return false;
    PendingText.clear();
    Parser->LastEndedWithSpace = true;
    return true;
  }

  // Pictures.
  std::unique_ptr<TGraphic> Picture(const THtmlAttributes& A, bool Invalid, int Width = 0, int Height = 0) {
    return Owner.LoadImage(GetAttr(A, "src").empty() ? GetAttr(A, "background") : GetAttr(A, "src"), Width, Invalid,
                           Height);
  }

  // Tables.
  void StartTable(const THtmlAttributes& A) {
    if (!CurrentData) return;
    THtmlTableProps P;
    P.BorderWidth = Clamp(ParseNumber(GetAttr(A, "border"), HasAttr(A, "border") ? 1 : 0), 0, MaxHtmlBorder);
    if (P.BorderWidth > 0) P.CellBorderWidth = 1;
    P.CellSpacing = Clamp(ParseNumber(GetAttr(A, "cellspacing"), 2), 0, MaxHtmlSpacing);
    P.CellPadding = Clamp(ParseNumber(GetAttr(A, "cellpadding"), 1), 0, MaxHtmlSpacing);
    if (HasAttr(A, "bordercolor")) {
      P.HasBorderColor = true;
      P.BorderColor = ParseHTMLColor(GetAttr(A, "bordercolor"));
    }
    P.Color = HasAttr(A, "bgcolor") ? ParseHTMLColor(GetAttr(A, "bgcolor")) : clNone;
    if (HasAttr(A, "bordercolorlight"))
      P.BorderLightColor = ParseHTMLColor(GetAttr(A, "bordercolorlight"));
    else
      P.BorderLightColor = P.Color == clBtnHighlight ? clBtnFace : clBtnHighlight;
    if (HasAttr(A, "background")) P.Background = Owner.LoadImage(GetAttr(A, "background"), 0, false, 0);
    P.BestWidth = Width(GetAttr(A, "width"));
    P.ParaNo = ParaStyleFor(LookOf(A));
    auto T = std::make_unique<TTableState>();
    const auto& Factory = GetHtmlTableFactory();
    // Every reader refuses tables nested deeper than the program's limit.
    if (TableDepth() >= MaxHtmlTableDepth) throw EReadError(TablesNestedTooDeeplyText);
    if (Factory) T->Builder = Factory(CurrentData, P);
    Top().PendingTable = std::move(T);
    const TColor Back = P.Color;
    PushContainer(DefaultTextStyle, 1, 0);
    Top().CellVAlign = VAlign(A, Top().CellVAlign);
    Top().BackColor = Back;
    CurrentData = nullptr;
  }
  static int Width(const std::string& W) {
    bool Percent = false;
    const int V = ParseNumber(W, Percent ? 100 : 0, &Percent);
    if (W.empty()) return 0;
    if (Percent) return -Clamp(ParseNumber(W, 100), 1, 100);
    return Clamp(V, 0, MaxHtmlLength);
  }
  static uint8_t VAlign(const THtmlAttributes& A, uint8_t Default) {
    const std::string V = AsciiLower(GetAttr(A, "valign"));
    if (V == "top") return 0;
    if (V == "middle" || V == "center") return 1;
    if (V == "bottom") return 2;
    return Default;
  }
  // The caret leaves the cell being filled (td, th, tr and their ends).
  void LeaveCell() {
    if (!Stack.empty() && Top().Kind == 3) CurrentData = nullptr;
  }
  void StartRow(const THtmlAttributes& A) {
    LeaveCell();
    PopContainer(2);
    if (CurrentData) return;
    if (TTableState* T = CurrentTable()) {
      ++T->CurRow;
      if (T->Builder && !T->Full) {
        if (!T->Fits(T->CurRow + 1, T->Builder->ColCount()))
          T->Full = true;
        else
          while (T->Builder->RowCount() <= T->CurRow) T->Builder->AddRow();
      }
      T->CurCol = -1;
    }
    PushContainer(DefaultTextStyle, 2, 0);
    Top().CellVAlign = VAlign(A, Top().CellVAlign);
    if (HasAttr(A, "bgcolor")) Top().BackColor = ParseHTMLColor(GetAttr(A, "bgcolor"));
  }
  void StartCell(const THtmlAttributes& A, bool Header) {
    LeaveCell();
    PopContainer(3);
    Parser->LastEndedWithSpace = true;
    PendingText.clear();
    if (CurrentData) return;
    TTableState* T = CurrentTable();
    if (!T) return;
    if (Top().Kind == 1) {
      PushContainer(DefaultTextStyle, 2, 0);
      T->CurRow = std::max(T->CurRow, 0);
    }
    const int ColSpan = Clamp(ParseNumber(GetAttr(A, "colspan"), 1), 1, MaxHtmlColSpan);
    int RowSpan = Clamp(ParseNumber(GetAttr(A, "rowspan"), 1), 1, MaxHtmlRowSpan);
    TCustomRVData* Cell = nullptr;
    if (T->Builder && !T->Full) {
      THtmlTableBuilder& B = *T->Builder;
      for (;;) {
        ++T->CurCol;
        if (T->CurCol >= MaxHtmlTableColumns || !T->Fits(B.RowCount(), T->CurCol + 1)) break;
        while (B.ColCount() <= T->CurCol) B.AddColumn();
        if ((Cell = B.Cell(T->CurRow, T->CurCol))) break;
      }
    }
    const TColor Back = Top().BackColor;
    PushContainer(DefaultTextStyle, 3, TopAlignment());
    if (const TRVBiDiMode Dir = ParseDirection(A, Top().AlignStack.back().Dir); Dir != Top().AlignStack.back().Dir) {
      TBlockLook L = Top().AlignStack.back();
      L.Dir = Dir;
      SetLook(L);
    }
    if (Cell) {
      // The span never reaches past the column bound; the rows grow as needed.
      THtmlTableBuilder& B = *T->Builder;
      int Cols = std::min(ColSpan, MaxHtmlTableColumns - T->CurCol);
      while (Cols > 1 && !T->Fits(B.RowCount(), T->CurCol + Cols)) --Cols;
      const int Wide = std::max(B.ColCount(), T->CurCol + Cols);
      while (RowSpan > 1 && !T->Fits(T->CurRow + RowSpan, Wide)) --RowSpan;
      THtmlCellProps P;
      P.VAlign = VAlign(A, Top().CellVAlign);
      P.Color = HasAttr(A, "bgcolor") ? ParseHTMLColor(GetAttr(A, "bgcolor")) : Back;
      if (HasAttr(A, "bordercolor")) P.BorderColor = ParseHTMLColor(GetAttr(A, "bordercolor"));
      P.BestWidth = Width(GetAttr(A, "width"));
      P.BestHeight = Clamp(ParseNumber(GetAttr(A, "height"), 0), 0, MaxHtmlLength);
      if (HasAttr(A, "background")) P.Background = Owner.LoadImage(GetAttr(A, "background"), 0, false, 0);
      B.SetCellProps(T->CurRow, T->CurCol, P);
      if (Cols > 1 || RowSpan > 1) {
        while (B.RowCount() < T->CurRow + RowSpan) B.AddRow();
        while (B.ColCount() < T->CurCol + Cols) B.AddColumn();
        B.MergeCells(T->CurRow, T->CurCol, Cols, RowSpan);
      }
      Top().TargetData = Cell;
      CurrentData = Cell;
    } else {
      // No table item: the cell is a paragraph of the document that holds the table.
      CurrentData = Top().TargetData;
      if (T->Builder && CurrentData) {
        // A cell past the table's bounds: it follows the table.
        if (T->PastFrom < 0) T->PastFrom = CurrentData->GetItemCount();
        ++(T->Full || T->CurCol < MaxHtmlTableColumns ? T->CellsPastSize : T->CellsPastColumns);
      }
    }
    if (Header) {
      CurrentFont.Style.Include(fsBold);
      ApplyFont(true);
    }
  }
  void EndCell(bool Header) {
    if (Stack.empty() || Top().Kind != 3) return;
    CurrentData = nullptr;
    PopContainer(3);
    Parser->LastEndedWithSpace = true;
    if (Header) RestoreFontTop();
  }
  void EndTable() {
    PopContainer(1);
    CurrentData = Top().TargetData;
    AppendPendingTable(Top());
    NewParagraph();
  }

  // Scripts, style sheets and titles are raw text up to their end tag: "a<b" inside them opens
  // no tag. The position of that end tag ("/title", in any case), or npos when there is none.
  size_t RawTextEnd(const std::string& EndTag) const {
    const std::string Needle = "<" + EndTag;
    const std::string& Source = Parser->Source;
    for (size_t I = Parser->Position;; ++I) {
      I = Source.find('<', I);
      if (I == std::string::npos) return I;
      if (AsciiLower(std::string_view(Source).substr(I, Needle.size())) == Needle) return I;
    }
  }
  void SkipTo(const std::string& EndTag) {
    const size_t I = RawTextEnd(EndTag);
    if (I == std::string::npos) {
      Parser->Position = Parser->Source.size();
      return;
    }
    Parser->Position = I;
    Parser->Next();
  }
  // Tags: HandleTag finds the tag's name in its table and takes the step for a start or an end
  // tag. A step gets the name in lower case (with the '/' of an end tag) and the attributes.
  using TTagStep = void (TState::*)(const std::string& Name, const THtmlAttributes& A);
  struct TTagEntry {
    std::string_view Name;  // without the '/'
    TTagStep Open;          // null: the start tag does nothing
    TTagStep Close;         // null: the end tag does nothing
  };
  void HandleTag();
  void ReadTitle(const std::string& Name, const THtmlAttributes& A);
  void OpenBody(const std::string& Name, const THtmlAttributes& A);
  void OpenParagraph(const std::string& Name, const THtmlAttributes& A);
  void CloseParagraph(const std::string& Name, const THtmlAttributes& A);
  void OpenDiv(const std::string& Name, const THtmlAttributes& A);
  void OpenCenter(const std::string& Name, const THtmlAttributes& A);
  void CloseAlignedBlock(const std::string& Name, const THtmlAttributes& A);
  void LineBreak(const std::string& Name, const THtmlAttributes& A);
  void OpenHeading(const std::string& Name, const THtmlAttributes& A);
  void CloseHeading(const std::string& Name, const THtmlAttributes& A);
  void PlainBlock(const std::string& Name, const THtmlAttributes& A);
  void OpenPre(const std::string& Name, const THtmlAttributes& A);
  void ClosePre(const std::string& Name, const THtmlAttributes& A);
  void OpenFontStyle(const std::string& Name, const THtmlAttributes& A);
  void CloseFontStyle(const std::string& Name, const THtmlAttributes& A);
  void OpenShift(const std::string& Name, const THtmlAttributes& A);
  void CloseShift(const std::string& Name, const THtmlAttributes& A);
  void OpenFont(const std::string& Name, const THtmlAttributes& A);
  void OpenSpan(const std::string& Name, const THtmlAttributes& A);
  void CloseFont(const std::string& Name, const THtmlAttributes& A);
  void OpenLink(const std::string& Name, const THtmlAttributes& A);
  void CloseLink(const std::string& Name, const THtmlAttributes& A);
  void AddPicture(const std::string& Name, const THtmlAttributes& A);
  void AddRule(const std::string& Name, const THtmlAttributes& A);
  void OpenNumberedList(const std::string& Name, const THtmlAttributes& A);
  void OpenBulletedList(const std::string& Name, const THtmlAttributes& A);
  void CloseList(const std::string& Name, const THtmlAttributes& A);
  void OpenListItem(const std::string& Name, const THtmlAttributes& A);
  void OpenTable(const std::string& Name, const THtmlAttributes& A);
  void CloseTable(const std::string& Name, const THtmlAttributes& A);
  void OpenRow(const std::string& Name, const THtmlAttributes& A);
  void CloseRow(const std::string& Name, const THtmlAttributes& A);
  void OpenCell(const std::string& Name, const THtmlAttributes& A);
  void CloseCell(const std::string& Name, const THtmlAttributes& A);
  void SkipRawText(const std::string& Name, const THtmlAttributes& A);
};

TRvHtmlImporter::TRvHtmlImporter() = default;
TRvHtmlImporter::~TRvHtmlImporter() = default;

void TRvHtmlImporter::Warn(const std::string& Text) {
  if (Warnings.size() < MaxWarnings)
    Warnings.push_back(Text);
  else if (Warnings.size() == MaxWarnings)
    Warnings.push_back("further warnings left out");
}

std::string TRvHtmlImporter::AddBasePath(const std::string& Src) const {
  // A rooted path ("/etc/hosts") or a network one ("//host/share") names its place already.
  if (Src.find(':') != std::string::npos || (!Src.empty() && (Src[0] == '#' || Src[0] == '/'))) return Src;
  return BasePath + Src;
}

std::unique_ptr<TGraphic> TRvHtmlImporter::LoadImage(const std::string& Src, int Width, bool UseInvalidPicture,
                                                     int Height) {
  if (Src.empty()) return nullptr;
  std::unique_ptr<TGraphic> G;
  if (OnImageRequired2) OnImageRequired2(*this, Src, Width, Height, G);
  // A picture is looked for inside the page's folder only, a rooted source too.
  const std::string Path = !Src.empty() && Src[0] == '/' ? BasePath + Src : AddBasePath(Src);
  if (!G && RVData) RVData->DoImportPicture(Path, Width, Height, G);
  if (!G && !BasePath.empty() && BasePath.find("://") == std::string::npos) {
    // Only a regular file inside the page's folder: never the network, a device or a file
    // that a page from elsewhere names to read it.
    namespace fs = std::filesystem;
    std::string Why;
    for (const std::string& Candidate : {Path, DecodePercentEscapes(Path)}) {
      std::string P = Candidate;
      if (P.rfind("file://", 0) == 0) P.erase(0, 7);
      if (P.find("://") != std::string::npos || P.rfind("//", 0) == 0) {
        if (Why.empty()) Why = "pictures are not fetched from the network";
        continue;
      }
      try {
        auto Loaded = LoadPictureFileInFolder(fs::path(BasePath), P, MaxPictureBytes);
        if (Loaded) {
          G = CopyGraphic(*Loaded);
          break;
        }
        std::error_code Ec;
        if (!fs::exists(P, Ec)) {
          if (Why.empty()) Why = "no such file";
        } else if (!IsInsideFolder(fs::path(BasePath), P)) {
          Why = "outside the page's folder";
        } else if (Why.empty() || Why == "no such file") {
          Why = "not a picture file that can be read";
        }
      } catch (const EInputError& E) {
        // A broken picture file is a missing picture.
        Why = E.Message();
      }
    }
    // What the page showed and its reader left out is said, one line for each picture.
    if (!G) Warn("picture " + Src + " left out: " + Why);
  }
  if (!G && UseInvalidPicture && RVData && RVData->GetRVStyle())
    G = CopyGraphic(RVData->GetRVStyle()->GetInvalidPicture());
  return G;
}

void TRvHtmlImporter::TState::HandleTag() {
  // Sorted by name, each name once. A tag not named here is passed over; its text is read as
  // any other.
  static constexpr TTagEntry Tags[] = {
      {"a", &TState::OpenLink, &TState::CloseLink},
      {"address", &TState::PlainBlock, &TState::PlainBlock},
      {"article", &TState::PlainBlock, &TState::PlainBlock},
      {"aside", &TState::PlainBlock, &TState::PlainBlock},
      {"b", &TState::OpenFontStyle, &TState::CloseFontStyle},
      {"blockquote", &TState::PlainBlock, &TState::PlainBlock},
      {"body", &TState::OpenBody, nullptr},
      {"br", &TState::LineBreak, nullptr},
      {"center", &TState::OpenCenter, &TState::CloseAlignedBlock},
      {"dd", &TState::PlainBlock, &TState::PlainBlock},
      {"del", &TState::OpenFontStyle, &TState::CloseFontStyle},
      {"details", &TState::PlainBlock, &TState::PlainBlock},
      {"div", &TState::OpenDiv, &TState::CloseAlignedBlock},
      {"dl", &TState::PlainBlock, &TState::PlainBlock},
      {"dt", &TState::PlainBlock, &TState::PlainBlock},
      {"em", &TState::OpenFontStyle, &TState::CloseFontStyle},
      {"fieldset", &TState::PlainBlock, &TState::PlainBlock},
      {"figcaption", &TState::PlainBlock, &TState::PlainBlock},
      {"figure", &TState::PlainBlock, &TState::PlainBlock},
      {"font", &TState::OpenFont, &TState::CloseFont},
      {"footer", &TState::PlainBlock, &TState::PlainBlock},
      {"form", &TState::PlainBlock, &TState::PlainBlock},
      {"h1", &TState::OpenHeading, &TState::CloseHeading},
      {"h2", &TState::OpenHeading, &TState::CloseHeading},
      {"h3", &TState::OpenHeading, &TState::CloseHeading},
      {"h4", &TState::OpenHeading, &TState::CloseHeading},
      {"h5", &TState::OpenHeading, &TState::CloseHeading},
      {"h6", &TState::OpenHeading, &TState::CloseHeading},
      {"header", &TState::PlainBlock, &TState::PlainBlock},
      {"hgroup", &TState::PlainBlock, &TState::PlainBlock},
      {"hr", &TState::AddRule, nullptr},
      {"i", &TState::OpenFontStyle, &TState::CloseFontStyle},
      {"img", &TState::AddPicture, nullptr},
      {"li", &TState::OpenListItem, nullptr},
      {"main", &TState::PlainBlock, &TState::PlainBlock},
      {"nav", &TState::PlainBlock, &TState::PlainBlock},
      {"noembed", &TState::SkipRawText, nullptr},
      {"ol", &TState::OpenNumberedList, &TState::CloseList},
      {"p", &TState::OpenParagraph, &TState::CloseParagraph},
      {"pre", &TState::OpenPre, &TState::ClosePre},
      {"s", &TState::OpenFontStyle, &TState::CloseFontStyle},
      {"script", &TState::SkipRawText, nullptr},
      {"section", &TState::PlainBlock, &TState::PlainBlock},
      {"span", &TState::OpenSpan, &TState::CloseFont},
      {"strike", &TState::OpenFontStyle, &TState::CloseFontStyle},
      {"strong", &TState::OpenFontStyle, &TState::CloseFontStyle},
      {"style", &TState::SkipRawText, nullptr},
      {"sub", &TState::OpenShift, &TState::CloseShift},
      {"summary", &TState::PlainBlock, &TState::PlainBlock},
      {"sup", &TState::OpenShift, &TState::CloseShift},
      {"table", &TState::OpenTable, &TState::CloseTable},
      {"td", &TState::OpenCell, &TState::CloseCell},
      {"th", &TState::OpenCell, &TState::CloseCell},
      {"title", &TState::ReadTitle, nullptr},
      {"tr", &TState::OpenRow, &TState::CloseRow},
      {"u", &TState::OpenFontStyle, &TState::CloseFontStyle},
      {"ul", &TState::OpenBulletedList, &TState::CloseList},
  };
  constexpr auto ByName = [](const TTagEntry& L, const TTagEntry& R) { return L.Name < R.Name; };
  static_assert(std::adjacent_find(std::begin(Tags), std::end(Tags), std::not_fn(ByName)) == std::end(Tags),
                "the tag table is sorted by name, each name once");
  const std::string Name = AsciiLower(Parser->Data);
  const bool End = !Name.empty() && Name[0] == '/';
  const std::string_view Bare = std::string_view(Name).substr(End ? 1 : 0);
  const TTagEntry* E = std::lower_bound(std::begin(Tags), std::end(Tags), Bare,
                                        [](const TTagEntry& T, std::string_view N) { return T.Name < N; });
  if (E == std::end(Tags) || E->Name != Bare) return;
  if (const TTagStep Step = End ? E->Close : E->Open) (this->*Step)(Name, Parser->Attributes);
}

namespace {

// The title as a browser shows it: runs of blanks (tabs, line ends) are one space, and none
// stands at either end.
std::string TitleShown(const std::string& Text) {
  std::string R;
  bool Blank = false;
  for (const char C : Text) {
    if (C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f') {
      Blank = !R.empty();
      continue;
    }
    if (Blank) R += ' ';
    Blank = false;
    R += C;
  }
  return R;
}

}  // namespace

void TRvHtmlImporter::TState::ReadTitle(const std::string&, const THtmlAttributes&) {
  if (Parser->SelfClosing) return;
  // Everything up to the end tag is the title's text, tags included ("<i>" is text there); the
  // text ends where the parser's does (at a NUL character).
  const size_t Start = Parser->Position;
  const size_t End = RawTextEnd("/title");
  const size_t Nul = Parser->Source.find('\0', Start);
  if (End == std::string::npos || Nul < End) {
    // A browser would take the rest of the page for the title and show none of it. The text
    // stays the page's: there is no title, and what follows the start tag is read as the page.
    Owner.Warn("the title has no end tag (</title>): its text and all after it are read as the page's text");
    return;
  }
  if (!TitleRead) Owner.Title = TitleShown(THtmlParser::DecodeReferences(Parser->Source.substr(Start, End - Start)));
  TitleRead = true;
  Parser->Position = End;
  Parser->Next();
  Parser->LastEndedWithSpace = true;
}

void TRvHtmlImporter::TState::OpenBody(const std::string&, const THtmlAttributes& A) {
  TRvHtmlImporter& O = Owner;
  SetLook(LookOf(A));
  if (HasAttr(A, "bgcolor")) {
    Top().BackColor = ParseHTMLColor(GetAttr(A, "bgcolor"));
    Style->Color = Top().BackColor;
  }
  if (HasAttr(A, "text")) Style->TextStyles().Items(0)->Color = ParseHTMLColor(GetAttr(A, "text"));
  if (HasAttr(A, "link")) LinkColor = ParseHTMLColor(GetAttr(A, "link"));
  if (HasAttr(A, "background") && O.Background)
    if (auto G = O.LoadImage(GetAttr(A, "background"), 0, false, 0)) {
      O.Background->AssignImage(std::move(G), O.RVData);
      O.Background->Style = bsTiled;
    }
}

// Blocks.

void TRvHtmlImporter::TState::OpenParagraph(const std::string&, const THtmlAttributes& A) {
  // "<li><p>text": the paragraph is the list item's own, not one more after it; a later one
  // goes on a new line of the item, without an empty line that would leave the list.
  if (ContinuesItem()) {
    Block();
  } else if (!ItemOpening()) {
    Block();
    AddEmptyLine();
  }
  PushLook(LookOf(A));
  NewParagraph();
}

void TRvHtmlImporter::TState::CloseParagraph(const std::string&, const THtmlAttributes&) {
  FlushLines();
  PopAlignment();
  NewParagraph();
}

void TRvHtmlImporter::TState::OpenDiv(const std::string&, const THtmlAttributes& A) {
  if (!ItemOpening()) FlushLines();
  PushLook(LookOf(A));
  NewParagraph();
}

void TRvHtmlImporter::TState::OpenCenter(const std::string&, const THtmlAttributes&) {
  FlushLines();
  PushAlignment(2);
}

// "</div>" and "</center>".
void TRvHtmlImporter::TState::CloseAlignedBlock(const std::string&, const THtmlAttributes&) {
  Block();
  PopAlignment();
  NewParagraph();
}

void TRvHtmlImporter::TState::LineBreak(const std::string&, const THtmlAttributes&) {
  Block();
  if (LastParaNo == -1) AddEmptyLine();
  NewParagraph();
}

// "<h1>" to "<h6>".
void TRvHtmlImporter::TState::OpenHeading(const std::string& Name, const THtmlAttributes& A) {
  if (!ItemOpening()) {
    FlushLines();
    AddEmptyLine();
  }
  // A heading opens its own alignment (as a paragraph does), closed again by its end tag.
  PushLook(LookOf(A));
  NewParagraph();
  CurrentFont.Size = HTMLSizeToPoints(8 - (Name[1] - '0'));
  CurrentFont.Style = fsBold;
  ApplyFont(true);
}

void TRvHtmlImporter::TState::CloseHeading(const std::string&, const THtmlAttributes&) {
  FlushLines();
  PopAlignment();
  NewParagraph();
  RestoreFontTop();
}

// Block elements without formatting of their own still start and end a paragraph.
void TRvHtmlImporter::TState::PlainBlock(const std::string&, const THtmlAttributes&) {
  FlushLines();
  NewParagraph();
}

void TRvHtmlImporter::TState::OpenPre(const std::string&, const THtmlAttributes&) {
  FlushLines();
  NewParagraph();
  Parser->CollapseSpaces = false;
  CurrentFont.Name = Owner.DefaultCFontName;
  CurrentFont.Size = Owner.DefaultCFontSize;
  ApplyFont(true);
}

void TRvHtmlImporter::TState::ClosePre(const std::string&, const THtmlAttributes&) {
  FlushLines();
  NewParagraph();
  Parser->CollapseSpaces = true;
  RestoreFontTop();
}

// Text.

void TRvHtmlImporter::TState::OpenFontStyle(const std::string& Name, const THtmlAttributes&) {
  FlushLines();
  CurrentFont.Style.Include(FontStyleOfTag(Name));
  ApplyFont(true);
}

void TRvHtmlImporter::TState::CloseFontStyle(const std::string& Name, const THtmlAttributes&) {
  FlushLines();
  CurrentFont.Style.Exclude(FontStyleOfTag(std::string_view(Name).substr(1)));
  ApplyFont(false);
}

// "<sub>" and "<sup>".
void TRvHtmlImporter::TState::OpenShift(const std::string& Name, const THtmlAttributes&) {
  // Our own pages and other programs' write sub- and superscripts so ("mc<sup>2</sup>").
  FlushLines();
  CurrentFont.VShift = Name == "sub" ? -25 : 45;
  ApplyFont(true);
}

void TRvHtmlImporter::TState::CloseShift(const std::string&, const THtmlAttributes&) {
  FlushLines();
  CurrentFont.VShift = 0;
  ApplyFont(false);
}

void TRvHtmlImporter::TState::OpenFont(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  if (HasAttr(A, "face")) {
    const std::string Face = GetAttr(A, "face");
    CurrentFont.Name = Face.substr(0, Face.find(','));
  }
  if (HasAttr(A, "size")) {
    const std::string S = GetAttr(A, "size");
    if (!S.empty() && (S[0] == '+' || S[0] == '-'))
      CurrentFont.Size = HTMLSizeToPoints(PointsToHTMLSize(CurrentFont.Size) + ParseNumber(S, 0));
    else
      CurrentFont.Size = HTMLSizeToPoints(ParseNumber(S, 3));
  }
  if (HasAttr(A, "color")) CurrentFont.Color = ParseHTMLColor(GetAttr(A, "color"));
  ApplyFont(true);
}

void TRvHtmlImporter::TState::OpenSpan(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  // Our own pages name their text styles "rvts" + number; any other class keeps the font.
  const std::string Class = GetAttr(A, "class");
  int StyleNo = -1;
  if (Class.size() > 4) {
    const std::optional<int> V = TryParseNumber<int>(std::string_view(Class).substr(4));
    if (V && *V >= 0 && *V < Style->TextStyles().Count()) StyleNo = *V;
  }
  if (CurrentData) {
    // Pushed also without a class, so that the end tag restores what came before the span.
    Top().FontStack.push_back(CurrentTextStyle);
    if (StyleNo >= 0) {
      FontFromStyle(StyleNo);
      CurrentTextStyle = StyleNo;
    }
  }
}

// "</font>" and "</span>".
void TRvHtmlImporter::TState::CloseFont(const std::string&, const THtmlAttributes&) {
  FlushLines();
  RestoreFontTop();
}

void TRvHtmlImporter::TState::OpenLink(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  if (HasAttr(A, "href")) {
    if (LinkTarget.empty()) {
      LinkTarget = GetAttr(A, "href");
      if (LinkTarget.empty()) LinkTarget = "#";
      LinkHint = GetAttr(A, "title");
      LinkMark = Top().FontStack.size();
      CurrentFont.Color = LinkColor;
      CurrentFont.Style = Owner.DefaultLinkStyle;
      ApplyFont(true);
    }
  } else if (HasAttr(A, "name") && CurrentData) {
    CurrentData->AddCheckpoint(RemoveLineBreaks(GetAttr(A, "name")), false, TRVTag());
  }
}

void TRvHtmlImporter::TState::CloseLink(const std::string&, const THtmlAttributes&) {
  if (LinkTarget.empty()) return;
  FlushLines();
  LinkTarget.clear();
  LinkHint.clear();
  auto& FS = Top().FontStack;
  CurrentTextStyle = LinkMark < FS.size() ? FS[LinkMark] : DefaultTextStyle;
  if (LinkMark < FS.size()) FS.resize(LinkMark);
  LinkMark = 0;
  FontFromStyle(CurrentTextStyle);
}

// Pictures and rules.

void TRvHtmlImporter::TState::AddPicture(const std::string&, const THtmlAttributes& A) {
  TRvHtmlImporter& O = Owner;
  FlushLines();
  const int W = Clamp(ParseNumber(GetAttr(A, "width"), 0), 0, MaxHtmlLength);
  const int H = Clamp(ParseNumber(GetAttr(A, "height"), 0), 0, MaxHtmlLength);
  auto G = O.LoadImage(GetAttr(A, "src"), W, true, H);
  if (!G || !CurrentData) return;
  int DW = W, DH = H;
  const int GW = G->GetWidth(), GH = G->GetHeight();
  if (W > 0 && H <= 0 && GW > 0) DH = static_cast<int>(static_cast<int64_t>(W) * GH / GW);
  if (H > 0 && W <= 0 && GH > 0) DW = static_cast<int>(static_cast<int64_t>(H) * GW / GH);
  DW = Clamp(DW, 0, MaxHtmlLength);
  DH = Clamp(DH, 0, MaxHtmlLength);
  std::string ItemName;
  if (O.Options & rvhtmloImgSrcToImageName)
    ItemName = (O.Options & rvhtmloBasePathLinks) ? O.AddBasePath(GetAttr(A, "src")) : GetAttr(A, "src");
  int32_t StyleNo = rvsPicture;
  TRVTag Tag;
  TContainer& C = Top();
  if (!LinkTarget.empty()) {
    LinkTarget = RemoveLineBreaks(LinkTarget);
    if (O.Options & rvhtmloBasePathLinks) LinkTarget = O.AddBasePath(LinkTarget);
    if ((O.Options & rvhtmloAutoHyperlinks) && CurrentData->TagsArePChars()) {
      StyleNo = rvsHotPicture;
      Tag = TRVTag(LinkTarget);
    } else {
      CurrentData->DoReadHyperlink(LinkTarget, std::string(), rvlfHTML, StyleNo, Tag, ItemName);
    }
  }
  auto Item = CreateItemForStyleNo(StyleNo, CurrentData);
  auto* GI = dynamic_cast<TRVGraphicItemInfo*>(Item.get());
  if (!GI) return;
  GI->Image = std::move(G);
  GI->Tag = Tag;
  // A picture starts or continues the paragraph as text does; blank text left before a
  // picture that opens a paragraph would only indent it.
  if (LastParaNo != C.ParaNo) PendingText.clear();
  GI->ParaNo = GetParaForText();
  if (ItemLineBreak) GI->SetLineBreakBefore(true);
  ItemLineBreak = false;
  MarkerJustAdded = false;
  if (DW > 0) GI->SetExtraIntProperty(rvipWidth, DW);
  if (DH > 0) GI->SetExtraIntProperty(rvipHeight, DH);
  GI->SetExtraIntProperty(rvipSpacing, 0);
  // The picture's own title is its hint, else the title of the link around it.
  const std::string Hint = HasAttr(A, "title") ? GetAttr(A, "title") : LinkTarget.empty() ? std::string() : LinkHint;
  if (!Hint.empty()) GI->SetExtraStrProperty(rvspHint, Hint);
  C.TargetData->AddItem(ItemName, std::move(Item));
}

void TRvHtmlImporter::TState::AddRule(const std::string&, const THtmlAttributes&) {
  FlushLines();
  if (CurrentData) CurrentData->AddBreak();
}

// Lists.

void TRvHtmlImporter::TState::OpenNumberedList(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  PushIndent(1, ParseListKind(GetAttr(A, "type"), 4), Clamp(ParseNumber(GetAttr(A, "start"), 1), 0, MaxHtmlListNumber));
  NewParagraph();
}

void TRvHtmlImporter::TState::OpenBulletedList(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  const size_t Open = Top().IndentStack.size();
  const int Kind = Open == 0 ? 1 : Open == 1 ? 2 : 3;
  PushIndent(0, ParseListKind(GetAttr(A, "type"), Kind), 1);
  NewParagraph();
}

// "</ol>" and "</ul>".
void TRvHtmlImporter::TState::CloseList(const std::string& Name, const THtmlAttributes&) {
  FlushLines();
  PopIndent(Name == "/ol" ? 1 : 0);
  // Text after a nested list belongs to the enclosing item, which has its marker.
  Top().ItemMarked = !Top().IndentStack.empty();
  NewParagraph();
}

void TRvHtmlImporter::TState::OpenListItem(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  TContainer& C = Top();
  int Kind = 1;
  int Value = Clamp(ParseNumber(GetAttr(A, "value"), 0), 0, MaxHtmlListNumber);
  if (!C.IndentStack.empty()) {
    TIndentEntry& E = C.IndentStack.back();
    Kind = E.ListKind;
    if (Value > 0)
      E.Counter = Value;
    else
      Value = E.Counter;
    if (E.Counter < MaxHtmlListNumber) ++E.Counter;
  }
  Kind = ParseListKind(GetAttr(A, "type"), Kind);
  C.MarkerKind = Kind;
  C.MarkerNumber = std::max(Value, 1);
  C.MarkerPending = true;
  C.ItemMarked = false;
  NewParagraph();
}

// Tables.

void TRvHtmlImporter::TState::OpenTable(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  StartTable(A);
}

void TRvHtmlImporter::TState::CloseTable(const std::string&, const THtmlAttributes&) {
  FlushLines();
  if (CurrentTable() || TableDepth() > 0) EndTable();
}

void TRvHtmlImporter::TState::OpenRow(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  StartRow(A);
}

void TRvHtmlImporter::TState::CloseRow(const std::string&, const THtmlAttributes&) {
  FlushLines();
  LeaveCell();
  PopContainer(2);
}

// "<td>" and "<th>".
void TRvHtmlImporter::TState::OpenCell(const std::string& Name, const THtmlAttributes& A) {
  FlushLines();
  StartCell(A, Name == "th");
}

void TRvHtmlImporter::TState::CloseCell(const std::string& Name, const THtmlAttributes&) {
  FlushLines();
  EndCell(Name == "/th");
}

// "<script>", "<style>" and "<noembed>".
void TRvHtmlImporter::TState::SkipRawText(const std::string& Name, const THtmlAttributes&) {
  // "<script src=.../>" holds nothing: the text after it is the page's.
  if (!Parser->SelfClosing) SkipTo("/" + Name);
}

namespace {

// A link to "#name" finds the anchor of that name as written; failing that, a browser takes
// the name percent-decoded ("#t%D0%B6" finds <a name="t&#1078;">), the form in which pages (ours
// among them) give names beyond ASCII in an address. Settled once the page is read, as an
// anchor may come after its links.
void TakeLinksToDecodedAnchors(TCustomRVData& Data) {
  std::unordered_set<std::string> Names;
  bool Encoded = false;
  int Unused = 0;
  Data.EnumItems(
      [&](TCustomRVData* D, int ItemNo, int&, const std::string&, bool&) {
        const TCustomRVItemInfo* Item = D->GetItem(ItemNo);
        if (Item->Checkpoint && !Item->Checkpoint->Name.empty()) Names.insert(Item->Checkpoint->Name);
        if (Item->Tag.IsString() && Item->Tag.AsString().starts_with('#') &&
            Item->Tag.AsString().find('%') != std::string::npos)
          Encoded = true;
      },
      Unused, std::string());
  if (!Encoded || Names.empty()) return;
  Data.EnumItems(
      [&](TCustomRVData* D, int ItemNo, int&, const std::string&, bool&) {
        TCustomRVItemInfo* Item = D->GetItem(ItemNo);
        if (!Item->Tag.IsString()) return;
        const std::string& Target = Item->Tag.AsString();
        if (!Target.starts_with('#') || Target.find('%') == std::string::npos || Names.contains(Target.substr(1)))
          return;
        if (std::string Decoded = DecodePercentEscapes(Target.substr(1)); Names.contains(Decoded))
          Item->Tag = TRVTag("#" + Decoded);
      },
      Unused, std::string());
}

}  // namespace

void TRvHtmlImporter::Run(const std::string& Utf8Text) {
  FragmentData_ = nullptr;
  FragmentFirst_ = FragmentLast_ = -1;
  FragmentSeen_ = false;
  if (!RVData || !RVData->GetRVStyle()) return;
  S_ = std::make_unique<TState>(*this);
  TState& S = *S_;
  S.Style = RVData->GetRVStyle();
  TRVStyle& St = *S.Style;
  if (ClearDocument) {
    RVData->Clear();
    St.TextStyles().Clear();
    St.ListStyles().Clear();
    St.ParaStyles().Clear();
    St.ParaStyles().Add();
  }
  if (St.ParaStyles().Count() == 0) St.ParaStyles().Add();
  // List numbers are counted once when the page is read, not again for every item: a long
  // nested list would otherwise count back over all its items each time.
  const TRVMarkerUpdate Numbering(RVData);
  St.Color = DefaultBGColor;
  if (Background) {
    Background->FreeImages();
    Background->Style = bsNoBitmap;
  }
  S.LinkColor = DefaultLinkCol;
  S.IndexStyles();
  S.CurrentFont = {DefaultFontName, DefaultFontSize, DefaultColor, TFontStyles()};
  S.AddTextStyle(S.CurrentFont, false);
  S.DefaultTextStyle = 0;
  S.PushContainer(0, 0, 0);
  S.Parser = std::make_unique<THtmlParser>(Utf8Text);
  S.Parser->LastEndedWithSpace = true;
  S.CurrentData = RVData;
  S.Top().TargetData = RVData;
  THtmlParser& P = *S.Parser;
  int LastLine = P.Line;
  TScopeGuard Forget([&] { S_.reset(); });
  while (!P.EndOfText()) {
    P.Next();
    if (S.EndPassed && FragmentLast_ < 0 && S.CurrentData) S.FlushLines();
    if (FragmentStart_ >= 0) {
      const auto Offset = static_cast<int64_t>(P.Offset());
      if (!FragmentSeen_ && Offset >= FragmentStart_) {
        FragmentSeen_ = true;
        // Text read before the fragment stays outside it.
        if (P.TokenKind != htkText) S.FlushLines();
        if (S.CurrentData) {
          FragmentData_ = S.CurrentData;
          FragmentFirst_ = S.CurrentData->GetItemCount();
        } else {
          FragmentData_ = S.Top().TargetData;
          FragmentFirst_ = FragmentData_ ? FragmentData_->GetItemCount() - 1 : -1;
          FragmentLast_ = FragmentFirst_;
        }
      }
      if (FragmentSeen_ && FragmentLast_ < 0) {
        if (S.EndPassed && S.CurrentData) {
          FragmentLast_ = S.CurrentData->GetItemCount() - 1;
          S.EndPassed = false;
        } else if (Offset > FragmentEnd_) {
          S.EndPassed = true;
        }
      }
    }
    if (P.Line != LastLine) {
      LastLine = P.Line;
      if (OnNewLine) OnNewLine(*this);
    }
    switch (P.TokenKind) {
      case htkComment:
        if (OnComment) OnComment(*this, P.Data);
        break;
      case htkText:
        S.PendingText += P.Data;
        if (SeparateLines) S.FlushText();
        break;
      case htkTag:
        S.HandleTag();
        // XHTML's "<span/>" ends where it starts; left open, it would keep its font to the end.
        if (P.SelfClosing && !P.Data.empty() && P.Data[0] != '/' && !IsVoidElement(AsciiLower(P.Data))) {
          P.Data.insert(0, 1, '/');
          P.Attributes.clear();
          S.HandleTag();
        }
        break;
    }
  }
  S.FlushLines();
  // Every table still open is closed, innermost first, and lands where it belongs.
  while (S.Stack.size() > 1) {
    S.PopContainer(1);
    S.AppendPendingTable(S.Top());
  }
  S.AppendPendingTable(S.Top());
  TakeLinksToDecodedAnchors(*RVData);
}

void TRvHtmlImporter::LoadHtml(const std::string& Page) {
  const TRVStyle* St = RVData ? RVData->GetRVStyle() : nullptr;
  Run(HtmlPageToUtf8(Page, St ? St->DefCodePage : 0));
}

void TRvHtmlImporter::LoadHtmlFragment(const std::string& Utf8Text, int64_t FragmentStart, int64_t FragmentEnd) {
  FragmentStart_ = FragmentStart;
  FragmentEnd_ = FragmentEnd;
  TScopeGuard Restore([&] { FragmentStart_ = FragmentEnd_ = -1; });
  Run(Utf8Text);
}

bool TRvHtmlImporter::GetFragmentRange(TCustomRVData*& Data, int& FirstItem, int& LastItem) const {
  if (!FragmentSeen_ || !FragmentData_) return false;
  Data = FragmentData_;
  const int Count = Data->GetItemCount();
  FirstItem = Clamp(FragmentFirst_, 0, std::max(Count - 1, 0));
  LastItem = (FragmentLast_ < 0 || FragmentLast_ >= Count) ? Count - 1 : FragmentLast_;
  return true;
}

void TRvHtmlImporter::ParseHTMLFormat(const std::string& Data) {
  if (Data.compare(0, 8, "Version:") != 0) throw EAbort("");
  auto Value = [&](const char* Key) -> int64_t {
    const size_t K = Data.find(Key);
    if (K == std::string::npos) throw EAbort("");
    size_t I = K + std::char_traits<char>::length(Key);
    int64_t V = 0;
    const size_t First = I;
    while (I < Data.size() && Data[I] >= '0' && Data[I] <= '9') {
      V = std::min<int64_t>(V * 10 + (Data[I] - '0'), INT64_C(1) << 40);
      ++I;
    }
    if (I == First) throw EInput<EConvertError>("'' is not a valid integer value");
    return V;
  };
  const int64_t StartHTML = Value("StartHTML:");
  const int64_t EndHTML = Value("EndHTML:");
  const int64_t StartFragment = Value("StartFragment:");
  const int64_t EndFragment = Value("EndFragment:");
  const auto Size = static_cast<int64_t>(Data.size());
  // Offsets written by another program are checked before any byte is cut.
  if (!(StartHTML <= StartFragment && StartFragment <= EndFragment && EndFragment <= EndHTML && EndHTML <= Size))
    throw EAbort("");
  const size_t U = Data.find("SourceURL:");
  if (U != std::string::npos) {
    std::string Url = Data.substr(U + 10, Data.find_first_of("\r\n", U) - U - 10);
    if (Url.rfind("file://", 0) == 0) Url.erase(0, 7);
    const size_t Slash = Url.find_last_of("/:\\");
    BasePath = Slash == std::string::npos ? std::string() : Url.substr(0, Slash + 1);
  }
  auto Part = [&](int64_t From, int64_t To) {
    std::string P = Utf16ToUtf8(Utf8ToUtf16(Data.substr(static_cast<size_t>(From), static_cast<size_t>(To - From))));
    P.erase(std::remove(P.begin(), P.end(), '\0'), P.end());
    return P;
  };
  const std::string P1 = Part(StartHTML, StartFragment);
  const std::string P2 = Part(StartFragment, EndFragment);
  const std::string P3 = Part(EndFragment, EndHTML);
  LoadHtmlFragment(P1 + P2 + P3, static_cast<int64_t>(P1.size()) - 1, static_cast<int64_t>(P1.size() + P2.size()) - 1);
}

void TRvHtmlImporter::ImportFromClipboard(const TClipboardHost& Clipboard) {
  if (!Clipboard.HasFormat(RVClipboardFormatHTML)) return;
  const TDataObject Data = Clipboard.GetData();
  if (const std::string* Html = Data.Get(RVClipboardFormatHTML)) ParseHTMLFormat(*Html);
}

}  // namespace quillamy
