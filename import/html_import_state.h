// The state of one HTML import, shared by the files that read the page's parts: the
// reader (html_importer.cpp), its text and block elements (html_import_text.cpp), the
// text and paragraph styles (html_import_styles.cpp), lists (html_import_lists.cpp),
// pictures (html_import_pictures.cpp) and the table builder (html_import_tables.cpp).
// Only those files include it.
#pragma once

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
#include "import/html_importer.h"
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

namespace html_import {

inline THtmlTableFactory& TableFactory() {
  static THtmlTableFactory F;
  return F;
}

// A decimal attribute value ("120", "50%", " 7px"); Default when it holds no number.
inline int ParseNumber(const std::string& Text, int Default, bool* Percent = nullptr) {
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

inline int Clamp(int V, int Lo, int Hi) { return std::max(Lo, std::min(V, Hi)); }

inline bool IsBlankText(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; });
}

inline std::string RemoveLineBreaks(std::string S) {
  S.erase(std::remove_if(S.begin(), S.end(), [](char C) { return C == '\r' || C == '\n'; }), S.end());
  return S;
}

// The style that "b", "strong", "i", "em", "u", "strike", "s" and "del" switch on.
inline TFontStyle FontStyleOfTag(std::string_view Bare) {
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
inline TRVBiDiMode ParseDirection(const THtmlAttributes& A, TRVBiDiMode Default) {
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

// What a container is; the order is the nesting: a table holds rows, a row cells.
enum class TContainerKind { Document, Table, Row, Cell };

struct TContainer {
  TContainerKind Kind = TContainerKind::Document;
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
inline bool IsVoidElement(const std::string& LowerName) {
  static const char* const Names[] = {"area",  "base",    "basefont", "br",   "col",   "embed",  "frame", "hr", "img",
                                      "input", "isindex", "link",     "meta", "param", "source", "track", "wbr"};
  for (const char* N : Names)
    if (LowerName == N) return true;
  return false;
}

}  // namespace html_import

struct TRvHtmlImporter::TState {
  using TFontState = html_import::TFontState;
  using TIndentEntry = html_import::TIndentEntry;
  using TTableState = html_import::TTableState;
  using TBlockLook = html_import::TBlockLook;
  using TContainer = html_import::TContainer;
  using TContainerKind = html_import::TContainerKind;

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
  void IndexStyles();
  int32_t AddTextStyle(const TFontState& F, bool Jump);
  void FontFromStyle(int32_t StyleNo);
  void ApplyFont(bool Push);
  void RestoreFontTop();

  // Paragraph styles and alignment.
  int32_t ParaStyleForAlignment(uint8_t A);
  // A right-to-left block without an alignment of its own is right-aligned.
  int32_t ParaStyleFor(const TBlockLook& L);
  // The look of a block element: its own alignment and reading order, else its parent's.
  TBlockLook LookOf(const THtmlAttributes& A);
  void PushLook(const TBlockLook& L);
  void SetLook(const TBlockLook& L);
  void PushAlignment(uint8_t A);
  void PopAlignment();
  uint8_t TopAlignment() { return Top().AlignStack.back().Align; }

  // Containers.
  void PushContainer(int32_t TextStyle, TContainerKind Kind, uint8_t Alignment);
  void RemoveTop();
  void PopContainer(TContainerKind Kind);
  void AppendPendingTable(TContainer& C);
  static std::string CellsText(int64_t N) { return std::to_string(N) + (N == 1 ? " cell" : " cells"); }
  // The table, a line of its own, before the paragraph at Index.
  static void InsertTableBefore(TCustomRVData& Data, int Index, std::unique_ptr<TCustomRVItemInfo> Item);
  // The table whose cells are being filled: the pending table of the container below the
  // innermost table container.
  TTableState* CurrentTable();
  int TableDepth() const { return TablesOpen; }

  // Lists.
  void ConfigureListLevel(TRVListLevel& L, int Kind, int N);
  int32_t NewListStyle();
  void PushIndent(int IndentKind, int ListKind, int Start);
  void PopIndent(int IndentKind);
  bool LevelFits(const TRVListLevel& L, int Kind, int N);
  int FindOrAddLevel(int Kind, int N);
  void AddMarker();
  // A later paragraph of a list item that has its marker: continues the item on a new line.
  bool ContinuesItem() { return !Top().IndentStack.empty() && Top().ItemMarked && !Top().MarkerPending; }

  // Text.
  int32_t GetParaForText();
  void FlushText();
  void AddEmptyLine();
  void FlushLines();
  void Block();
  void NewParagraph() { LastParaNo = -1; }
  // A list item whose marker waits for its first text.
  bool ItemOpening();

  // Pictures.
  std::unique_ptr<TGraphic> Picture(const THtmlAttributes& A, bool Invalid, int Width = 0, int Height = 0);

  // Tables.
  void StartTable(const THtmlAttributes& A);
  static int Width(const std::string& W);
  static uint8_t VAlign(const THtmlAttributes& A, uint8_t Default);
  // The caret leaves the cell being filled (td, th, tr and their ends).
  void LeaveCell();
  void StartRow(const THtmlAttributes& A);
  void StartCell(const THtmlAttributes& A, bool Header);
  void EndCell(bool Header);
  void EndTable();

  // Scripts, style sheets and titles are raw text up to their end tag: "a<b" inside them opens
  // no tag. The position of that end tag ("/title", in any case), or npos when there is none.
  size_t RawTextEnd(const std::string& EndTag) const;
  void SkipTo(const std::string& EndTag);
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

}  // namespace quillamy
