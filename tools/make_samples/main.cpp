// make-samples: writes the sample documents of samples/ (RVF in its text form, readable in an
// editor) into a folder. The documents show what the publisher does: styles, lists, a
// picture, hyperlinks, text in several scripts and tables. With --long it writes instead one
// long document of that kind for the publishing benchmark.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/document_session.h"
#include "app/engine_registration.h"
#include "model/rv_graphic_item.h"
#include "model/rv_list_info.h"
#include "platform/base/number_text.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/png_image.h"
#include "tables/rv_table_item.h"
#include "tools/tool_help.h"

namespace {

using namespace quillamy;

// Builds one sample document. Styles are added first, since the content methods take their
// numbers, then content is appended in reading order and Save writes the whole. The numbers that
// TextStyle, ParaStyle and List return are positions in this sample's own collections.
class TSample {
 public:
  // Add, Link and Cell hand over raw UTF-16 bytes whatever the style, so a style left without the
  // Unicode flag would not match its text. The loop covers the styles a new session already has;
  // TextStyle sets the flag on later ones.
  TSample() : Style_(S_.Style()), Data_(S_.Rich()) {
    // Every run is Unicode, so any script can be written in any style.
    for (int I = 0; I < Style_.TextStyles().Count(); ++I) Style_.TextStyles().Items(I)->Unicode = true;
  }
  // Appends a text style and returns its index, which is the count less one after the addition.
  // Jump marks the style as a hyperlink style.
  int TextStyle(const std::string& Font, int Size, TFontStyles Styles, TColor Color, bool Jump = false) {
    TFontInfo* F = Style_.TextStyles().Add();
    F->FontName = Font;
    F->Size = Size;
    F->Style = Styles;
    F->Color = Color;
    F->Jump = Jump;
    F->Unicode = true;
    return Style_.TextStyles().Count() - 1;
  }
  // The number is read before Add, so it equals the index of the new style: with three styles
  // present, No becomes 3. The caller sets the remaining properties through the returned
  // reference.
  TParaInfo& ParaStyle(int& No) {
    No = Style_.ParaStyles().Count();
    return *Style_.ParaStyles().Add();
  }
  // A list style of one level; its number.
  int List(TRVListType Type, const std::string& Bullet) {
    // Bullet is used only when the type is not rvlstDecimal; a decimal list takes its marker text
    // from the format string, where %0:s stands for the item's number.
    TRVListLevel* L = Style_.ListStyles().Add()->Levels().Add();
    L->ListType = Type;
    if (Type == rvlstDecimal)
      L->FormatString = "%0:s.";
    else
      L->FormatStringW = Utf8ToUtf16(Bullet);
    // The marker stands at 12 and the text at 36, which leaves 24 units for the bullet or number.
    // A zero FirstIndent keeps the first line level with the wrapped ones.
    L->LeftIndent = 36;
    L->FirstIndent = 0;
    L->MarkerIndent = 12;
    return Style_.ListStyles().Count() - 1;
  }
  // Text starting a paragraph of ParaNo, or going on in the current one (ParaNo -1).
  void Add(const std::string& Utf8, int StyleNo, int ParaNo) {
    // The text goes from UTF-8 to UTF-16 and then to little-endian bytes, the form AddTextRaw is
    // given for Unicode styles throughout these samples.
    Data_.AddTextRaw(Utf16ToRawLE(Utf8ToUtf16(Utf8)), StyleNo, ParaNo, 0);
  }
  // The target travels in the item's tag, and StyleNo should be a style made with Jump set. The
  // paragraph number is fixed at -1, so a link continues a paragraph that an earlier Add has
  // opened.
  void Link(const std::string& Utf8, const std::string& Url, int StyleNo) {
    Data_.AddTextRaw(Utf16ToRawLE(Utf8ToUtf16(Utf8)), StyleNo, -1, TRVTag(Url));
  }
  void ListItem(int ListNo, const std::string& Utf8, int StyleNo, int ParaNo) {
    Add(Utf8, StyleNo, ParaNo);
    // The marker is attached to the item just appended, hence the count less one. Adding anything
    // between the two calls would put the marker on the wrong item.
    Data_.SetListMarker(Data_.GetItemCount() - 1, ListNo, 0, 1, ParaNo, false);
  }
  // Takes ownership of the graphic and passes it on to the new item, which the document then owns.
  void Picture(std::unique_ptr<TGraphic> Graphic, int ParaNo) {
    auto P = TRVGraphicItemInfo::CreateWithGraphic(&Data_, std::move(Graphic), rvvaBaseline);
    // Set before the move below, after which P no longer holds the item.
    P->ParaNo = ParaNo;
    Data_.AddItem(std::string(), std::move(P));
  }
  // The samples are RVF in its text form, to be read; Binary saves as the editor does.
  void Save(const std::filesystem::path& File, bool Binary = false) {
    // Clearing the bit changes the session's options for good, so a later binary Save of the same
    // sample would still write text.
    if (!Binary) Data_.RVFOptions &= static_cast<TRVFOptions>(~rvfoSaveBinary);
    // The document is serialised completely in memory before the file is touched, so an exception
    // while saving leaves a previous file as it was.
    TMemoryStream Bytes;
    S_.SaveRVFToStream(Bytes);
    WriteFileAtomically(File, Bytes.DataString());
    std::cout << File.string() << "\n";
  }
  // A table of Rows x Cols at the end of the document (or of a cell), in the sample's look.
  TRVTableItemInfo* Table(int Rows, int Cols, int ParaNo, TCustomRVData* Into = nullptr) {
    // The table is created for the same data it is later added to: the cell given in Into, or the
    // document itself when Into is null.
    TCustomRVData* D = Into ? Into : &Data_;
    auto T = TRVTableItemInfo::CreateSized(Rows, Cols, D);
    // The plain pointer is taken before ownership moves into D. It lets the caller fill the cells
    // but must not be deleted or used once the document is gone.
    TRVTableItemInfo* Raw = T.get();
    T->ParaNo = ParaNo;
    T->Color = clWhite;
    T->BorderWidth = 1;
    T->BorderStyle = rvtbColor;
    T->BorderColor = clGray;
    T->CellBorderWidth = 1;
    T->CellBorderStyle = rvtbColor;
    T->CellBorderColor = static_cast<TColor>(0xC0C0C0);
    T->CellPadding = 3;
    D->AddItem(std::string(), std::move(T));
    return Raw;
  }
  // Replaces the content of a cell; rows and columns count from 0. It is static because it needs
  // only the table, so it serves outer and nested tables alike. More text for the same cell has to
  // be appended directly, as a second call would clear the first text.
  static void Cell(TRVTableItemInfo* T, int Row, int Col, const std::string& Utf8, int StyleNo, int ParaNo) {
    TRVTableCellData* C = T->GetCell(Row, Col);
    C->Clear();
    C->AddTextRaw(Utf16ToRawLE(Utf8ToUtf16(Utf8)), StyleNo, ParaNo, TRVTag());
  }
  TDocumentSession& Session() { return S_; }

 private:
  // Must stay declared before the two references: members are initialised in declaration order,
  // and both references are obtained from this session.
  TDocumentSession S_;
  TRVStyle& Style_;
  TDocumentData& Data_;
};

// Styles of the samples: 0 body, then the ones made here.
struct TLook {
  // The three rows index three different collections: text styles, paragraph styles and list
  // styles. The same number means something else in each, so they must not be mixed.
  int Title, Heading, Body, Bold, Italic, Link, Mono;
  int TitlePara, Para, Quote, Bulleted, Numbered;
  int Bullets, Numbers;
};

// Adds the common styles to a new sample and returns their numbers. Each sample calls it once,
// before its first text; a second call would append another full set.
TLook MakeLook(TSample& S) {
  TLook L{};
  L.Title = S.TextStyle("Arial", 20, fsBold, clNavy);
  L.Heading = S.TextStyle("Arial", 14, fsBold, clMaroon);
  L.Body = S.TextStyle("Times New Roman", 11, TFontStyles(), clBlack);
  L.Bold = S.TextStyle("Times New Roman", 11, fsBold, clBlack);
  L.Italic = S.TextStyle("Times New Roman", 11, fsItalic, clGreen);
  // The only style here with Jump set, so it is the one to pass to Link.
  L.Link = S.TextStyle("Times New Roman", 11, fsUnderline, clBlue, true);
  L.Mono = S.TextStyle("Courier New", 10, TFontStyles(), clBlack);
  // ParaStyle stores the number in L and returns the style, so one call both records and opens it
  // for editing.
  TParaInfo& T = S.ParaStyle(L.TitlePara);
  T.Alignment = rvaCenter;
  T.SpaceAfter = 12;
  TParaInfo& P = S.ParaStyle(L.Para);
  P.SpaceBefore = 4;
  P.SpaceAfter = 4;
  P.Alignment = rvaJustify;
  TParaInfo& Q = S.ParaStyle(L.Quote);
  Q.LeftIndent = 24;
  Q.RightIndent = 24;
  Q.SpaceBefore = 6;
  Q.SpaceAfter = 6;
  // TColor keeps red in the lowest byte: 0xF0F0E0 is blue F0, green F0, red E0, a pale blue-green.
  Q.Background().Color = static_cast<TColor>(0xF0F0E0);
  Q.Border().Style = rvbSingle;
  Q.Border().Color = clGray;
  S.ParaStyle(L.Bulleted).SpaceAfter = 2;
  S.ParaStyle(L.Numbered).SpaceAfter = 2;
  L.Bullets = S.List(rvlstUnicodeBullet, "\u2022");
  L.Numbers = S.List(rvlstDecimal, "");
  return L;
}

// In the mixed paragraph the first Add names a paragraph style and opens it; the runs after it
// pass -1 and stay on the same paragraph, each with its own text style.
void StylesAndLists(const std::filesystem::path& Dir) {
  TSample S;
  const TLook L = MakeLook(S);
  S.Session().Caption = "Styles and lists";
  S.Add("Styles and lists", L.Title, L.TitlePara);
  S.Add("Text styles", L.Heading, L.Para);
  S.Add("A paragraph mixes ", L.Body, L.Para);
  S.Add("bold", L.Bold, -1);
  S.Add(", ", L.Body, -1);
  S.Add("green italic", L.Italic, -1);
  S.Add(" and ", L.Body, -1);
  S.Add("monospaced", L.Mono, -1);
  S.Add(
      " runs. It is justified, so its lines run from margin to margin, and long enough to wrap "
      "over several lines of the page the way a real paragraph of a real document does.",
      L.Body, -1);
  S.Add(
      "A quoted paragraph sits on a shaded background inside a thin border, indented from both "
      "margins.",
      L.Italic, L.Quote);
  S.Add("Lists", L.Heading, L.Para);
  S.ListItem(L.Bullets, "Bulleted items keep their text aligned after the bullet.", L.Body, L.Bulleted);
  S.ListItem(L.Bullets, "A second item, long enough to wrap onto a second line so that the hanging indent shows.",
             L.Body, L.Bulleted);
  S.ListItem(L.Bullets, "A third item.", L.Body, L.Bulleted);
  S.ListItem(L.Numbers, "Numbered items count themselves.", L.Body, L.Numbered);
  S.ListItem(L.Numbers, "Second.", L.Body, L.Numbered);
  S.ListItem(L.Numbers, "Third.", L.Body, L.Numbered);
  S.Save(Dir / "styles-and-lists.rvf");
}

// The sample texts are UTF-8 literals that Add decodes as such, so this source must stay saved and
// compiled as UTF-8.
void ScriptsAndLinks(const std::filesystem::path& Dir) {
  TSample S;
  const TLook L = MakeLook(S);
  S.Add("Scripts and links", L.Title, L.TitlePara);
  S.Add("Several scripts", L.Heading, L.Para);
  S.Add("English: The quick brown fox jumps over the lazy dog.", L.Body, L.Para);
  S.Add("Français : Voix ambiguë d\u2019un cœur qui, au zéphyr, préfère les jattes de kiwis.", L.Body, L.Para);
  S.Add("Deutsch: Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.", L.Body, L.Para);
  S.Add("Русский: Съешь же ещё этих мягких французских булок, да выпей чаю.", L.Body, L.Para);
  S.Add("Ελληνικά: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.", L.Body, L.Para);
  S.Add("Polski: Zażółć gęślą jaźń.", L.Body, L.Para);
  S.Add("Hyperlinks", L.Heading, L.Para);
  S.Add("Links become clickable areas of the PDF: ", L.Body, L.Para);
  S.Link("the project's home page", "https://quillamy.example.org/", L.Link);
  S.Add(" and ", L.Body, -1);
  S.Link("a mail address", "mailto:hello@quillamy.example.org", L.Link);
  S.Add(". A long link wraps with its line and stays clickable on both lines: ", L.Body, -1);
  // The whole phrase is a single run with a single tag, so both lines lead to the same target when
  // it wraps.
  S.Link("the documentation about publishing documents as PDF files", "https://quillamy.example.org/docs/publish",
         L.Link);
  S.Add(".", L.Body, -1);
  S.Save(Dir / "scripts-and-links.rvf");
}

// Paints in order from back to front: a light blue sky over the whole bitmap, then the sun, then
// the house. The maroon pen is set once and outlines both shapes, while FillRect uses the brush
// alone.
std::unique_ptr<TGraphic> DrawnPicture() {
  TBitmap B(160, 100);
  TCanvas& C = B.Canvas();
  C.Brush().SetColor(static_cast<TColor>(0xE0C080));
  C.FillRect(TRect{0, 0, 160, 100});
  C.Brush().SetColor(clYellow);
  C.Pen().SetColor(clMaroon);
  C.Ellipse(20, 15, 80, 75);
  C.Brush().SetColor(clGreen);
  C.Rectangle(90, 40, 145, 90);
  auto P = std::make_unique<TPNGObject>();
  P->Assign(&B);
  return P;
}

void Picture(const std::filesystem::path& Dir) {
  TSample S;
  const TLook L = MakeLook(S);
  S.Add("A picture", L.Title, L.TitlePara);
  S.Add("The picture below is part of the document; the PDF embeds it as an image.", L.Body, L.Para);
  // The title's paragraph style is reused to centre the picture, and its caption below likewise.
  S.Picture(DrawnPicture(), L.TitlePara);
  S.Add("A sun over a green house, drawn by the sample generator.", L.Italic, L.TitlePara);
  S.Save(Dir / "picture.rvf");
}

// The long document: chapters of a heading, justified paragraphs mixing runs of three faces
// and a hyperlink, a bulleted and a numbered list, and paragraphs in Cyrillic, Greek and
// Polish. Words are drawn from fixed lists by a fixed generator, so every run writes the same
// file and the text does not repeat the way a copied paragraph would.
class TWords {
 public:
  // Joins Count random words with spaces and ends them with a full stop. Each word after the first
  // costs two draws, one for the separator, a comma about one time in eight, and one for the word.
  std::string Sentence(const std::vector<const char*>& Words, int Count, bool Capital) {
    std::string S;
    for (int I = 0; I < Count; ++I) {
      if (I > 0) S += Next(8) == 0 ? ", " : " ";
      std::string W = Words[Next(static_cast<uint32_t>(Words.size()))];
      // Only ASCII letters are raised, by the fixed distance of 32 between the cases. Cyrillic,
      // Greek and accented letters begin with a UTF-8 byte outside a to z, so such words keep
      // their small letter instead of being corrupted.
      if (I == 0 && Capital && W[0] >= 'a' && W[0] <= 'z') W[0] = static_cast<char>(W[0] - 32);
      S += W;
    }
    return S + ".";
  }
  // A linear congruential step that wraps modulo 2^32 by unsigned arithmetic. The lowest eight
  // bits are dropped because they repeat with short periods. The result lies in 0 to Bound - 1,
  // and Bound must not be 0.
  uint32_t Next(uint32_t Bound) {
    State_ = State_ * 1103515245u + 12345u;
    return (State_ >> 8) % Bound;
  }

 private:
  uint32_t State_ = 20261212u;
};

// The size and order of these lists are part of the output: adding a word changes the bound in
// Sentence and so the text of the generated document.
const std::vector<const char*> EnglishWords = {
    "document", "page",     "publish", "paragraph", "margin",  "letter",   "reader",  "writer",  "style",
    "heading",  "list",     "picture", "border",    "column",  "printer",  "format",  "spacing", "line",
    "word",     "sentence", "chapter", "section",   "number",  "bullet",   "font",    "bold",    "italic",
    "the",      "a",        "of",      "and",       "to",      "in",       "with",    "for",     "on",
    "every",    "quiet",    "careful", "long",      "short",   "clear",    "simple",  "gentle",  "bright",
    "keeps",    "shows",    "turns",   "moves",     "holds",   "carries",  "finds",   "gives",   "makes",
    "river",    "mountain", "village", "harbour",   "morning", "evening",  "window",  "garden",  "bridge",
    "across",   "between",  "before",  "after",     "under",   "over",     "through", "along",   "beside",
    "typeface", "kerning",  "hyphen",  "justified", "indent",  "footnote", "caption", "outline", "index"};
const std::vector<const char*> RussianWords = {"документ", "страница", "текст",   "слово",   "строка", "шрифт",
                                               "печать",   "река",     "город",   "утро",    "вечер",  "окно",
                                               "и",        "в",        "на",      "с",       "по",     "для",
                                               "тихий",    "ясный",    "длинный", "простой", "новый",  "старый"};
const std::vector<const char*> GreekWords = {"έγγραφο", "σελίδα", "κείμενο", "λέξη",   "γραμμή",   "γράμμα",
                                             "ποτάμι",  "πόλη",   "πρωί",    "βράδυ",  "παράθυρο", "και",
                                             "στο",     "με",     "για",     "ήσυχος", "καθαρός",  "νέος"};
const std::vector<const char*> PolishWords = {"dokument", "strona", "tekst", "słowo",   "wiersz", "czcionka",
                                              "rzeka",    "miasto", "ranek", "wieczór", "okno",   "źródło",
                                              "i",        "w",      "na",    "z",       "dla",    "cichy"};

void LongDocument(const std::filesystem::path& File, int Pages) {
  TSample S;
  const TLook L = MakeLook(S);
  // One generator serves the whole document, so the order of the Sentence calls below decides the
  // text. A call inserted early changes every sentence after it.
  TWords W;
  S.Session().Caption = "A long document";
  S.Add("A long document", L.Title, L.TitlePara);
  // A chapter fills about two fifths of an A4 page.
  const int Chapters = Pages * 5 / 2;
  // The count is rounded down: 1 page gives 2 chapters, 2 pages give 5 and 3 give 7. At the upper
  // limit of 100000 pages the product is 500000, well within int.
  for (int Chapter = 1; Chapter <= Chapters; ++Chapter) {
    S.Add(std::to_string(Chapter) + ". " + W.Sentence(EnglishWords, 3, true), L.Heading, L.Para);
    for (int P = 0; P < 3; ++P) {
      S.Add(W.Sentence(EnglishWords, 14, true) + " ", L.Body, L.Para);
      S.Add(W.Sentence(EnglishWords, 2, false), L.Bold, -1);
      S.Add(" " + W.Sentence(EnglishWords, 12, true) + " ", L.Body, -1);
      S.Add(W.Sentence(EnglishWords, 3, false), L.Italic, -1);
      S.Add(" " + W.Sentence(EnglishWords, 10, true) + " ", L.Body, -1);
      // Only the second of the three paragraphs carries a link, so there is one per chapter, with
      // the chapter number in its address.
      if (P == 1) {
        S.Link("the chapter on " + W.Sentence(EnglishWords, 3, false),
               "https://quillamy.example.org/chapters/" + std::to_string(Chapter), L.Link);
        S.Add(" ", L.Body, -1);
      }
      S.Add(W.Sentence(EnglishWords, 2, false), L.Mono, -1);
      S.Add(" " + W.Sentence(EnglishWords, 16, true), L.Body, -1);
    }
    for (int I = 0; I < 3; ++I) S.ListItem(L.Bullets, W.Sentence(EnglishWords, 9, true), L.Body, L.Bulleted);
    for (int I = 0; I < 2; ++I) S.ListItem(L.Numbers, W.Sentence(EnglishWords, 7, true), L.Body, L.Numbered);
    // Chapter 1 ends in Greek, 2 in Polish, 3 in Russian, and so on in turn. A document for one
    // page has two chapters and therefore no Russian.
    switch (Chapter % 3) {
      case 0:
        S.Add(W.Sentence(RussianWords, 30, true), L.Body, L.Para);
        break;
      case 1:
        S.Add(W.Sentence(GreekWords, 30, true), L.Body, L.Para);
        break;
      default:
        S.Add(W.Sentence(PolishWords, 30, true), L.Italic, L.Quote);
        break;
    }
  }
  // Saved as a user's document is, in binary RVF.
  S.Save(File, true);
}

void Tables(const std::filesystem::path& Dir) {
  TSample S;
  const TLook L = MakeLook(S);
  S.Add("Tables", L.Title, L.TitlePara);
  S.Add("Merged cells and a nested table", L.Heading, L.Para);
  // A heading cell over two columns, a cell two rows high, and a table inside a cell.
  TRVTableItemInfo* T = S.Table(4, 3, L.Para);
  TSample::Cell(T, 0, 0, "Fruit", L.Bold, 0);
  TSample::Cell(T, 0, 1, "Sizes and prices", L.Bold, 0);
  // The arguments are row, column, columns spanned and rows spanned: from row 0, column 1, two
  // columns wide and one row high. Column 2 of this row is covered, so it gets no text of its own.
  T->Rows().MergeCells(0, 1, 2, 1, true, false);
  T->GetCell(0, 0)->Color = static_cast<TColor>(0xF0E0D0);
  T->GetCell(0, 1)->Color = static_cast<TColor>(0xF0E0D0);
  TSample::Cell(T, 1, 0, "Apples", L.Body, 0);
  TSample::Cell(T, 1, 1, "Small", L.Body, 0);
  TSample::Cell(T, 1, 2, "1.20", L.Body, 0);
  TSample::Cell(T, 2, 0, "Pears and quinces", L.Body, 0);
  TSample::Cell(T, 2, 1, "Large", L.Body, 0);
  TSample::Cell(T, 2, 2, "2.40", L.Body, 0);
  // One column wide and two rows high, so the cell of row 2 also covers row 3. That is why row 3
  // is filled from column 1 on.
  T->Rows().MergeCells(2, 0, 1, 2, true, false);
  T->GetCell(2, 0)->VAlign = rvcMiddle;
  TRVTableCellData* Nest = T->GetCell(3, 1);
  // Cleared as Cell does, so that the nested table is the cell's first content.
  Nest->Clear();
  TRVTableItemInfo* Inner = S.Table(2, 2, 0, Nest);
  TSample::Cell(Inner, 0, 0, "Lemons", L.Italic, 0);
  TSample::Cell(Inner, 0, 1, "0.80", L.Italic, 0);
  TSample::Cell(Inner, 1, 0, "Oranges", L.Italic, 0);
  TSample::Cell(Inner, 1, 1, "0.95", L.Italic, 0);
  TSample::Cell(T, 3, 2, "Nested, see ", L.Body, 0);
  // Appended directly with paragraph -1, because Cell would clear the words before the link.
  T->GetCell(3, 2)->AddTextRaw(Utf16ToRawLE(Utf8ToUtf16("the notes")), L.Link, -1,
                               TRVTag(std::string("https://quillamy.example.org/tables")));
  S.Add("A long table", L.Heading, L.Para);
  S.Add("The first row is a heading row: every page the table goes on to repeats it.", L.Body, L.Para);
  constexpr int Rows = 70;
  // One row more than Rows, for the heading in row 0; the data rows are then numbered 1 to 70
  // without an offset.
  TRVTableItemInfo* Long = S.Table(Rows + 1, 3, L.Para);
  Long->HeadingRowCount = 1;
  TSample::Cell(Long, 0, 0, "Number", L.Bold, 0);
  TSample::Cell(Long, 0, 1, "Item", L.Bold, 0);
  TSample::Cell(Long, 0, 2, "Quantity", L.Bold, 0);
  for (int C = 0; C < 3; ++C) Long->GetCell(0, C)->Color = static_cast<TColor>(0xF0E0D0);
  for (int R = 1; R <= Rows; ++R) {
    // Pads to two digits, so 7 becomes 07 while 70 stays as it is.
    const std::string N = (R < 10 ? "0" : "") + std::to_string(R);
    TSample::Cell(Long, R, 0, "Row " + N, L.Body, 0);
    TSample::Cell(Long, R, 1, "Article " + N, L.Body, 0);
    TSample::Cell(Long, R, 2, std::to_string(R * 3), L.Body, 0);
  }
  S.Add("The text goes on after the table.", L.Body, L.Para);
  S.Save(Dir / "tables.rvf");
}

}  // namespace

// Returns 0 on success or after answering help, 1 when writing fails or PAGES is out of range, and
// 2 when the number of arguments is wrong.
int main(int Argc, char** Argv) {
  if (quillamy::AnswersHelp(Argc, Argv, "usage: make-samples OUTDIR\n       make-samples --long PAGES OUT.rvf"))
    return 0;

  if (Argc == 4 && std::string(Argv[1]) == "--long") {
    try {
      const std::optional<int> Pages = quillamy::TryParseNumber<int>(Argv[2]);
      // The empty case is tested first, so the value is read only when there is one. The exception
      // is caught just below and ends in the same message form as a failed write.
      if (!Pages || *Pages < 1 || *Pages > 100000) throw std::out_of_range("PAGES must be 1 to 100000");
      LongDocument(Argv[3], *Pages);
    } catch (const std::exception& E) {
      std::cerr << "make-samples: " << E.what() << "\n";
      return 1;
    }
    return 0;
  }
  if (Argc != 2) {
    std::cerr << "usage: make-samples OUTDIR\n       make-samples --long PAGES OUT.rvf\n";
    return 2;
  }
  try {
    const std::filesystem::path Dir = Argv[1];
    // Creates missing parent folders too and accepts a folder that already exists. The samples are
    // then written one by one, so those finished before a failure remain.
    std::filesystem::create_directories(Dir);
    StylesAndLists(Dir);
    ScriptsAndLinks(Dir);
    Picture(Dir);
    // Comes before Tables, the one sample of this folder that creates table items.
    RegisterEngine();
    Tables(Dir);
  } catch (const std::exception& E) {
    std::cerr << "make-samples: " << E.what() << "\n";
    return 1;
  }
  return 0;
}
