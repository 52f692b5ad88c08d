// The HTML reader's text and block elements: paragraphs, headings, line breaks, preformatted
// text, font changes and links.
#include "import/html_import_state.h"

namespace quillamy {

using namespace html_import;

int32_t TRvHtmlImporter::TState::GetParaForText() {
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

void TRvHtmlImporter::TState::FlushText() {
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

void TRvHtmlImporter::TState::AddEmptyLine() {
  if (!CurrentData) return;
  CurrentData->AddUnicodeTextTag(std::string(), CurrentTextStyle, Top().ParaNo, TRVTag());
}

void TRvHtmlImporter::TState::FlushLines() {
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

void TRvHtmlImporter::TState::Block() {
  Parser->LastEndedWithSpace = true;
  FlushLines();
}

// A list item whose marker waits for its first text.
bool TRvHtmlImporter::TState::ItemOpening() {
  if (!Top().MarkerPending || !IsBlankText(PendingText)) return false;
  PendingText.clear();
  Parser->LastEndedWithSpace = true;
  return true;
}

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

}  // namespace quillamy
