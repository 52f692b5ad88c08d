#include "import/html_importer.h"

#include "import/html_import_state.h"

namespace quillamy {

using namespace html_import;

void SetHtmlTableFactory(THtmlTableFactory Factory) { TableFactory() = std::move(Factory); }
const THtmlTableFactory& GetHtmlTableFactory() { return TableFactory(); }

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

size_t TRvHtmlImporter::TState::RawTextEnd(const std::string& EndTag) const {
  const std::string Needle = "<" + EndTag;
  const std::string& Source = Parser->Source;
  for (size_t I = Parser->Position;; ++I) {
    I = Source.find('<', I);
    if (I == std::string::npos) return I;
    if (AsciiLower(std::string_view(Source).substr(I, Needle.size())) == Needle) return I;
  }
}

void TRvHtmlImporter::TState::SkipTo(const std::string& EndTag) {
  const size_t I = RawTextEnd(EndTag);
  if (I == std::string::npos) {
    Parser->Position = Parser->Source.size();
    return;
  }
  Parser->Position = I;
  Parser->Next();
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
  S.PushContainer(0, TContainerKind::Document, 0);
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
    S.PopContainer(TContainerKind::Table);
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
