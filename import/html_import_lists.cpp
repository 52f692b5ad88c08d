// The HTML reader's lists: numbered and bulleted lists, their levels and markers.
#include "import/html_import_state.h"

namespace quillamy {

using namespace html_import;

// Kind 0 shows no marker, 1 to 3 are bullets and 4 to 8 are numberings. N is the depth counted
// from 1: depth 2 puts the marker at 48 and the text at 72. L must already be in its list of
// levels, because the format string is built from its index.
void TRvHtmlImporter::TState::ConfigureListLevel(TRVListLevel& L, int Kind, int N) {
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

int32_t TRvHtmlImporter::TState::NewListStyle() {
  TRVListInfo* L = Style->ListStyles().Add();
  L->SetStandard(false);
  return Style->ListStyles().Count() - 1;
}

// Expects the caller to have flushed the outer text. When levels are enforced, the first list of a
// container creates a list style and each new depth adds one level to it; otherwise lists share
// style 0 if there is one, and AddMarker creates a style if there is none.
void TRvHtmlImporter::TState::PushIndent(int IndentKind, int ListKind, int Start) {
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

// Closes the innermost list of this kind together with everything opened inside it: with "ol, ul"
// open, "</ol>" removes both. An end tag that matches no open list leaves the stack as it is.
void TRvHtmlImporter::TState::PopIndent(int IndentKind) {
  auto& IS = Top().IndentStack;
  for (size_t I = IS.size(); I-- > 0;)
    if (IS[I].IndentKind == IndentKind) {
      IS.resize(I);
      break;
    }
  // With the last list closed, the next one no longer continues in this list style when levels are
  // enforced.
  if (IS.empty()) Top().ListNo = -1;
  Top().MarkerKind = 0;
}

bool TRvHtmlImporter::TState::LevelFits(const TRVListLevel& L, int Kind, int N) {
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
      // Kinds 4 to 8 are compared with the type value one lower, so rvlstDecimal to
      // rvlstUpperRoman must keep consecutive values in the order ConfigureListLevel assigns them.
      return L.ListType == static_cast<TRVListType>(Kind - 1);
  }
}

// Returns the index of a level in the list style of Top().ListNo, and may switch ListNo to a new
// style on the way. N is the nesting depth; 0, for an item outside any list, is treated as 1
// further down.
int TRvHtmlImporter::TState::FindOrAddLevel(int Kind, int N) {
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
  // Bounds the levels of one style at 64; beyond that the last level is used even if its kind or
  // indent differs.
  if (Levels.Count() >= 64) return Levels.Count() - 1;
  TRVListLevel* L = Levels.Add();
  ConfigureListLevel(*L, Kind, N);
  return L->Index();
}

void TRvHtmlImporter::TState::AddMarker() {
  TContainer& C = Top();
  if (!C.TargetData) return;
  if (C.ListNo < 0) C.ListNo = NewListStyle();
  // This call must come before C.ListNo is passed on below, since FindOrAddLevel can replace it,
  // and the level index is only valid in the style it then names.
  const int Level = FindOrAddLevel(C.MarkerKind, static_cast<int>(C.IndentStack.size()));
  C.TargetData->SetListMarker(-1, C.ListNo, Level, C.MarkerNumber, C.ParaNo, true);
  C.ItemMarked = true;
}

void TRvHtmlImporter::TState::OpenNumberedList(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  PushIndent(1, ParseListKind(GetAttr(A, "type"), 4), Clamp(ParseNumber(GetAttr(A, "start"), 1), 0, MaxHtmlListNumber));
  NewParagraph();
}

void TRvHtmlImporter::TState::OpenBulletedList(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  const size_t Open = Top().IndentStack.size();
  // Open counts numbered lists too and is taken before the push, so a bulleted list directly
  // inside an "ol" gets kind 2.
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

// Only records the marker; MarkerPending leaves it to be added with the item's first text. Outside
// any list the item becomes a bullet.
void TRvHtmlImporter::TState::OpenListItem(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  TContainer& C = Top();
  int Kind = 1;
  int Value = Clamp(ParseNumber(GetAttr(A, "value"), 0), 0, MaxHtmlListNumber);
  if (!C.IndentStack.empty()) {
    TIndentEntry& E = C.IndentStack.back();
    Kind = E.ListKind;
    // A value on the item also resets the count: in a list starting at 5, the items number 5, 6,
    // and after value="10" come 10 and 11.
    if (Value > 0)
      E.Counter = Value;
    else
      Value = E.Counter;
    if (E.Counter < MaxHtmlListNumber) ++E.Counter;
  }
  // A type on the item holds for this item alone, because the list's own ListKind is not changed.
  Kind = ParseListKind(GetAttr(A, "type"), Kind);
  C.MarkerKind = Kind;
  C.MarkerNumber = std::max(Value, 1);
  C.MarkerPending = true;
  C.ItemMarked = false;
  NewParagraph();
}

}  // namespace quillamy
