/*
 * Fills the cells of both pages from style sheets and turns the chosen cell back into a list style
 * for the caller. Styles exist in three layers: Templates_ stays as built, the process-wide copies
 * carry customised cells from one gallery to the next, and the dialog's own two sheets also take
 * in lists found in the document. The constructor copies the second layer into the third and draws
 * the cells; ScanSelection then puts document lists into cells and records their numbers in
 * CellLists, and GetResult reads the choice back. CellLists and CellStarts run from 0 while cell
 * numbers run from 1, with 0 for "None".
 */
#include "commands/list_gallery_dialog.h"

#include <algorithm>

#include "commands/list_customize_dialog.h"
#include "commands/list_pictures.h"
#include "commands/list_preview.h"
#include "commands/picture_dialog_helpers.h"
#include "editing/rv_editor.h"
#include "layout/rv_document_face.h"
#include "layout/rv_report_helper.h"
#include "model/rv_style.h"
#include "platform/base/arith.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/png_image.h"

namespace quillamy {

namespace {

// Turns a position and a size into edges: R(8, 8, 324, 280) ends at 332 and 288.
TRect R(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  return TRect{Left, Top, Left + Width, Top + Height};
}

// The one text style and paragraph style the gallery's sheets share.
void SetGalleryStyles(TRVStyle& Sheet) {
  // Deletes from the end until one style is left, so item 0 stays valid and is restyled in place;
  // the previews use text style 0 and paragraph style 0.
  TFontInfos& Texts = Sheet.TextStyles();
  while (Texts.Count() > 1) Texts.Delete(Texts.Count() - 1);
  TFontInfo& T = *Texts.Items(0);
  T.SetStyleName("Normal text");
  T.FontName = "Arial";
  T.Size = 6;
  T.Style = TFontStyles(fsBold);
  T.Color = clBtnShadow;
  T.BackColor = clBtnFace;
  T.CharSpacing = -1;
  TParaInfos& Paras = Sheet.ParaStyles();
  while (Paras.Count() > 1) Paras.Delete(Paras.Count() - 1);
  TParaInfo& P = *Paras.Items(0);
  P.LineSpacingType = rvlsSpaceBetween;
  P.LineSpacing = 2;
  P.Options = rvpaoNoWrap;
}

// The two symbol faces need charset 2 (SYMBOL_CHARSET) for their bytes to select symbols; other
// faces get 0 (ANSI_CHARSET). A negative height is the character height without internal leading,
// as in a Windows LOGFONT.
void SetLevelFont(TRVListLevel& L, const char* Face, int Height) {
  L.GetFont().SetName(Face);
  L.GetFont().SetHeight(Height);
  const std::string F = Face;
  L.GetFont().SetCharset(F == "Wingdings" || F == "Symbol" ? 2 : 0);
}

std::shared_ptr<TGraphic> StoredPicture(int Index) {
  const std::string_view Bytes = StoredListPicture(Index);
  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  // Writing leaves the position at the end of the stream, so it has to go back to 0 before the PNG
  // is read.
  Stream.SetPosition(0);
  auto Png = std::make_shared<TPNGObject>();
  Png->LoadFromStream(Stream);
  return Png;
}

void AddBulletTemplates(TRVListInfos& Lists) {
  struct TB {
    char Char;
    const char* Face;
  };
  // Each Char is a byte in its own face, not a readable character: the same byte in another font
  // shows something else, so the pair must stay together.
  const TB V{'v', "Wingdings"}, Arrow{'\xD8', "Wingdings"}, Square{'\xA7', "Wingdings"}, Dot{'\xB7', "Symbol"},
      Diamond{'\xA8', "Symbol"}, O{'o', "Courier New"};
  const std::vector<std::vector<TB>> Cells = {
      {V, Arrow, Square, Dot, Diamond, Arrow, Square, Dot, Diamond},
      {Dot, O, Square, Dot, O, Square, Dot, O, Square},
      {{'q', "Wingdings"}, Square, Dot, O, Square, Dot, O, Square, Dot},
      {{'\xFC', "Wingdings"}, Square, Dot, O, Square, Dot, O, Square, Dot},
      {Arrow, Square, Dot, O, Square, Dot, {'o', "Courier"}, Square, Dot},
  };
  for (size_t C = 0; C < Cells.size(); ++C) {
    TRVListInfo& List = *Lists.Add();
    // The name is the cell number as text, "1" to "5" here. RegisterList uses such a name to find
    // the cell of a list met in a document.
    List.SetStyleName(std::to_string(C + 1));
    List.OneLevelPreview = true;
    for (int I = 0; I < 9; ++I) {
      TRVListLevel& L = *List.Levels().Add();
      L.ListType = rvlstBullet;
      // The text starts 24 to the right of its marker and each level moves 48 further: level index
      // 2 has its marker at 96 and its text at 120.
      L.LeftIndent = 24 + 48 * I;
      L.MarkerIndent = 48 * I;
      L.FirstIndent = 0;
      L.FormatString = std::string(1, Cells[C][static_cast<size_t>(I)].Char);
      SetLevelFont(L, Cells[C][static_cast<size_t>(I)].Face, -16);
    }
    if (C == 4) List.Levels().Items(1)->Options = rvloContinuous | rvloLevelReset | rvloLegalStyleNumbering;
  }
  const std::vector<std::pair<int32_t, int32_t>> Three = {{24, 0}, {72, 48}, {120, 96}};
  // Some neighbouring levels share their indents on purpose of the table, and this list has eight
  // levels while the other picture list has three, so code that walks levels must ask for their
  // count and not assume nine.
  const std::vector<std::pair<int32_t, int32_t>> Eight = {{24, 0},   {72, 48},   {72, 48},   {120, 96},
                                                          {120, 96}, {168, 144}, {168, 144}, {216, 192}};
  int PictureNo = 0;
  for (const auto* Indents : {&Three, &Eight}) {
    TRVListInfo& List = *Lists.Add();
    // The count already includes the list just added, so after the five bullet lists these two are
    // named "6" and "7".
    List.SetStyleName(std::to_string(Lists.Count()));
    List.OneLevelPreview = true;
    const std::shared_ptr<TGraphic> Picture = StoredPicture(PictureNo++);
    for (const auto& [Left, Marker] : *Indents) {
      TRVListLevel& L = *List.Levels().Add();
      L.ListType = rvlstPicture;
      L.LeftIndent = Left;
      L.MarkerIndent = Marker;
      L.FirstIndent = 0;
      L.SetPicture(Picture);
    }
  }
}

void AddNumberTemplates(TRVListInfos& Lists) {
  // Builds the placeholder of one level, counted from 0: the doubled percent sign gives a literal
  // one, so Own(2) is "%2:s".
  auto Own = [](int I) { return Format("%%%d:s", {int64_t{I}}); };
  for (int C = 1; C <= 7; ++C) {
    TRVListInfo& List = *Lists.Add();
    List.SetStyleName(std::to_string(C));
    // Lists without this flag, 1, 4 and 5, show successive levels in their cell; the others repeat
    // the first level on all three sample items.
    List.OneLevelPreview = C == 2 || C == 3 || C == 6 || C == 7;
    for (int I = 0; I < 9; ++I) {
      TRVListLevel& L = *List.Levels().Add();
      L.GetFont().SetHeight(-13);
      const bool SchemeB = C == 3 || C == 5;
      L.LeftIndent = SchemeB ? 48 * I : 24 + 48 * I;
      L.FirstIndent = SchemeB ? 24 : 0;
      L.MarkerIndent = 48 * I;
      L.ListType = rvlstDecimal;
      switch (C) {
        case 1:
          // Each level repeats the numbers of the levels above it: level index 2 becomes
          // "%0:s.%1:s.%2:s.", shown for example as 1.1.1.
          L.FormatString.clear();
          for (int K = 0; K <= I; ++K) L.FormatString += Own(K) + ".";
          break;
        case 2:
        case 3:
          L.FormatString = Own(I) + ".";
          break;
        case 4: {
          static const TRVListType Types[3] = {rvlstDecimal, rvlstLowerAlpha, rvlstLowerRoman};
          L.ListType = Types[I % 3];
          // The three number types repeat every three levels while the punctuation changes per
          // group: index 1 gives "%1:s)", index 4 "(%4:s)" and index 7 "%7:s.".
          L.FormatString = I < 3 ? Own(I) + ")" : I < 6 ? "(" + Own(I) + ")" : Own(I) + ".";
          break;
        }
        case 5: {
          static const TRVListType Types[9] = {rvlstUpperRoman, rvlstUpperAlpha, rvlstDecimal,
                                               rvlstLowerAlpha, rvlstDecimal,    rvlstLowerAlpha,
                                               rvlstLowerRoman, rvlstLowerAlpha, rvlstLowerRoman};
          L.ListType = Types[I];
          L.FormatString = I < 3 ? Own(I) + "." : I == 3 ? Own(I) + ")" : "(" + Own(I) + ")";
          break;
        }
        case 6:
          L.ListType = rvlstLowerAlpha;
          L.FormatString = Own(I) + ")";
          if (I == 1) L.Options = rvloContinuous | rvloLevelReset | rvloLegalStyleNumbering;
          break;
        default:
          L.FormatString = Own(I) + ")";
          break;
      }
    }
  }
}

// Index 0 holds the bulleted sheet and index 1 the numbered one; a null entry has not been asked
// for yet.
struct TTemplateCopies {
  std::unique_ptr<TRVStyle> Sheets[2];
};

// A function-local static is built on the first call and then lives until the program ends.
TTemplateCopies& Copies() {
  static TTemplateCopies C;
  return C;
}

// Replaces the whole set and keeps the order, because a cell finds its style by position. The name
// is set explicitly so that it is right whatever Assign does with names.
void CopyListStyles(TRVStyle& To, const TRVStyle& From) {
  To.ListStyles().Clear();
  for (int I = 0; I < From.ListStyles().Count(); ++I) {
    TRVListInfo& L = *To.ListStyles().Add();
    L.Assign(From.ListStyles().Items(I));
    L.SetStyleName(From.ListStyles().Items(I)->GetStyleName());
  }
}

void CopyListStyle(TRVListInfo& To, const TRVListInfo& From) {
  To.Assign(&From);
  To.SetStyleName(From.GetStyleName());
}

}  // namespace

// Builds a new sheet on every call, owned by the caller, so changes to one result never reach
// another.
std::unique_ptr<TRVStyle> MakeListGalleryTemplates(bool Numbered) {
  auto Sheet = std::make_unique<TRVStyle>();
  SetGalleryStyles(*Sheet);
  if (Numbered)
    AddNumberTemplates(Sheet->ListStyles());
  else
    AddBulletTemplates(Sheet->ListStyles());
  return Sheet;
}

// The reference stays valid until ResetListGalleryTemplates destroys the sheet; the next call then
// builds a fresh one.
TRVStyle& ListGalleryTemplateCopies(bool Numbered) {
  std::unique_ptr<TRVStyle>& Sheet = Copies().Sheets[Numbered ? 1 : 0];
  if (!Sheet) Sheet = MakeListGalleryTemplates(Numbered);
  return *Sheet;
}

void ResetListGalleryTemplates() {
  Copies().Sheets[0].reset();
  Copies().Sheets[1].reset();
}

// ---------------------------------------------------------------------------------------------

TfrmRVListGallery::TfrmRVListGallery() {
  Caption = "Bullets and Numbering";
  HelpContext = 91100;
  ClientWidth = 340;
  ClientHeight = 330;
  pc = &AddControl(ckPageControl, "pc", nullptr, R(8, 8, 324, 280));
  pc->ItemIndex = 0;
  ts1 = &AddControl(ckTabSheet, "ts1", pc, R(4, 24, 316, 252), "Bulleted");
  ts2 = &AddControl(ckTabSheet, "ts2", pc, R(4, 24, 316, 252), "Numbered");
  pc->Items = {ts1->Caption, ts2->Caption};
  // The Reset button is shared by both pages, so a page change has to work out its state again for
  // the page now shown.
  pc->OnChange = [this] { Page() == 0 ? rg1Click() : rg2Click(); };
  for (int Page = 0; Page < 2; ++Page) {
    TRVDlgControl* Sheet = Page == 0 ? ts1 : ts2;
    TRVDlgControl& G = AddControl(ckImageRadioGroup, Page == 0 ? "rg1" : "rg2", Sheet, R(4, 4, 308, 210),
                                  Page == 0 ? "Bulleted lists" : "Numbered lists");
    // Eight empty items, "None" and seven cells, make two rows of four. Because "None" is item 0,
    // an item index equals its cell number.
    G.Items.assign(CellCount + 1, std::string());
    G.Columns = 4;
    G.ItemIndex = 0;
    // Page is captured by value: the handler runs long after the loop variable is gone.
    G.OnDrawItem = [this, Page](TCanvas& Canvas, const TRect& Rect, int Index, bool) {
      DrawCell(Page, Canvas, Rect, Index);
    };
    G.OnChange = [this, Page] { Page == 0 ? rg1Click() : rg2Click(); };
    G.OnDblClick = [this] { rgDblClickItem(); };
    (Page == 0 ? rg1 : rg2) = &G;
    TRVDlgControl& Edit =
        AddControl(ckButton, Page == 0 ? "btnEdit1" : "btnEdit2", Sheet, R(4, 220, 90, 25), "Customize...");
    Edit.Enabled = false;
    Edit.OnClick = [this, Page] { Page == 0 ? btnEdit1Click() : btnEdit2Click(); };
    (Page == 0 ? btnEdit1 : btnEdit2) = &Edit;
  }
  cmbNumbering = &AddControl(ckComboBox, "cmbNumbering", ts2, R(100, 222, 150, 22));
  cmbNumbering->OnChange = [this] { cmbNumberingClick(); };
  seStartFrom = &AddSpinEdit(*this, "seStartFrom", ts2, R(256, 222, 56, 22), 0, 1000, 1);
  seStartFrom->Enabled = false;
  btnReset = &AddControl(ckButton, "btnReset", nullptr, R(8, 298, 75, 25), "Reset");
  btnReset->Enabled = false;
  btnReset->OnClick = [this] { btnResetClick(); };
  AddOkCancel(*this, ClientWidth, 298, btnOk, btnCancel);

  // In CellLists -1 means that the cell stands for no list of the document, in CellStarts that no
  // explicit start value is known.
  CellLists[0].fill(-1);
  CellLists[1].fill(-1);
  CellStarts.fill(-1);
  // Kept apart from the process-wide copies, so Reset can still restore a cell that was customised
  // in an earlier gallery.
  for (int Page = 0; Page < 2; ++Page) Templates_[Page] = MakeListGalleryTemplates(Page == 1);
  RVStyle1_ = std::make_unique<TRVStyle>();
  RVStyle2_ = std::make_unique<TRVStyle>();
  SetGalleryStyles(*RVStyle1_);
  SetGalleryStyles(*RVStyle2_);
  // The dialog edits its own copies, so document lists that ScanSelection puts into cells do not
  // show up in the next gallery.
  CopyListStyles(*RVStyle1_, ListGalleryTemplateCopies(false));
  CopyListStyles(*RVStyle2_, ListGalleryTemplateCopies(true));
  FormCreate();
  // The cells are drawn last because RenderCell reads the filled sheets. Until the resize
  // Pictures_ is empty, which Localize tests before it redraws "None".
  for (int Page = 0; Page < 2; ++Page) {
    Pictures_[Page].resize(CellCount + 1);
    for (int Cell = 0; Cell <= CellCount; ++Cell) RenderCell(Page, Cell);
  }
}

TfrmRVListGallery::~TfrmRVListGallery() = default;

void TfrmRVListGallery::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(437);
  LocalizeOkCancel(*btnOk, *btnCancel);
  ts1->Caption = LanguageMessagePadded(438);
  ts2->Caption = LanguageMessagePadded(439);
  // The page control keeps its own list of tab titles, so it is filled again after the sheets'
  // captions change.
  pc->Items = {ts1->Caption, ts2->Caption};
  rg1->Caption = LanguageMessagePadded(440);
  rg2->Caption = LanguageMessagePadded(441);
  btnEdit1->Caption = LanguageMessage(442);
  btnEdit2->Caption = LanguageMessage(442);
  btnReset->Caption = LanguageMessage(443);
  // The "None" pictures carry the language's word.
  for (int Page = 0; Page < 2; ++Page)
    if (Pictures_[Page].size() > 0) RenderCell(Page, 0);
}

int TfrmRVListGallery::Page() const { return pc->ItemIndex == 1 ? 1 : 0; }

// A group with nothing chosen has a negative index, which counts as cell 0, "None".
int TfrmRVListGallery::Cell(int Page) const { return std::max(Group(Page).ItemIndex, 0); }

// Cell must be 1 to 7: cell 1 is list style 0 of the sheet, and "None" has no style, so callers
// test for 0 first.
TRVListInfo& TfrmRVListGallery::CellStyle(int Page, int Cell) const {
  return *Sheet(Page).ListStyles().Items(Cell - 1);
}

// Draws a cell afresh into a new bitmap and swaps it in at the end, which ends the life of the
// previous picture. A style without levels leaves the cell blank. It must be called after each
// change to a cell's style, since DrawCell only shows the stored picture.
void TfrmRVListGallery::RenderCell(int Page, int Cell) {
  auto Picture = std::make_unique<TBitmap>(CellWidth, CellHeight);
  TCanvas& Canvas = Picture->Canvas();
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clWindow);
  Canvas.FillRect(TRect{0, 0, CellWidth, CellHeight});
  if (Cell == 0) {
    // Drawn as Unicode: the word is in the language's code page, which the font need not have.
    const std::u16string None = LanguageMessageUnicode(444);
    Canvas.Font().SetName("Arial");
    Canvas.Font().SetSize(12);
    Canvas.Font().SetColor(clWindowText);
    Canvas.SetBkMode(TRANSPARENT);
    Canvas.TextOutW((CellWidth - Canvas.TextWidthW(None)) / 2, (CellHeight - Canvas.TextHeight("W")) / 2, None);
  } else if (Cell - 1 < Sheet(Page).ListStyles().Count() && CellStyle(Page, Cell).Levels().Count() > 0) {
    const TRVListInfo& Source = CellStyle(Page, Cell);
    // The indents are halved in a scratch copy, because the cell's own style is what GetResult
    // hands out.
    TRVStyle Scratch;
    SetGalleryStyles(Scratch);
    TRVListInfo& Copy = *Scratch.ListStyles().Add();
    Copy.Assign(&Source);
    HalveListIndents(Copy);
    TRVReportHelper Helper;
    TReportViruZovi& View = Helper.GetViruZovi();
    View.Style = &Scratch;
    View.LeftMargin = View.RightMargin = View.TopMargin = View.BottomMargin = 0;
    TCustomRVData& D = View.RVData();
    // Each of the three sample items is a marker and two rows of dashes, the second after a line
    // break, so that the hanging or first-line indent can be seen.
    const std::string Dashes(104, '-');
    int Level = 0;
    for (int Para = 0; Para < 3; ++Para) {
      AppendListMarker(D, 0, Level);
      AppendText(D, Dashes, 0, 0, false);
      AppendText(D, Dashes, 0, 0, true);
      // With several levels the items show levels 0, 1 and 2; a list of only two levels wraps
      // round to 0, 1, 0.
      if (!Copy.OneLevelPreview && ++Level >= Copy.Levels().Count()) Level = 0;
    }
    DrawReportInto(Helper, Canvas, TRect{0, 0, CellWidth, CellHeight});
  }
  Pictures_[Page][static_cast<size_t>(Cell)] = std::move(Picture);
}

void TfrmRVListGallery::DrawCell(int Page, TCanvas& Canvas, const TRect& Rect, int Index) {
  if (Index < 0 || Index > CellCount || !Pictures_[Page][static_cast<size_t>(Index)]) return;
  const TBitmap& Picture = *Pictures_[Page][static_cast<size_t>(Index)];
  // A cell large enough shows the picture unscaled and centred: in 87 by 113 it starts 10 from the
  // left and 10 from the top.
  if (Rect.Width() >= CellWidth && Rect.Height() >= CellHeight) {
    Canvas.Draw(Rect.Left + (Rect.Width() - CellWidth) / 2, Rect.Top + (Rect.Height() - CellHeight) / 2, Picture);
    return;
  }
  // A smaller cell (a desktop's square picture button) gets the whole preview scaled down:
  // centred, the picture cut would lose its first and last lines.
  const int32_t W = std::max(std::min<int32_t>(Rect.Width(), MulDiv(Rect.Height(), CellWidth, CellHeight)), 1);
  // In a 50 by 50 cell W is 36 (50 * 67 / 93, rounded) and H becomes 50, so the picture starts 7
  // from the left. The lower limit of 1 keeps both sizes positive in a tiny cell.
  const int32_t H = std::max(std::min<int32_t>(Rect.Height(), MulDiv(W, CellHeight, CellWidth)), 1);
  const int32_t X = Rect.Left + (Rect.Width() - W) / 2, Y = Rect.Top + (Rect.Height() - H) / 2;
  Canvas.StretchDraw(TRect{X, Y, X + W, Y + H}, Picture);
}

// Puts the list of one marker into a cell of the page that suits it and redraws the cell. When
// there is no marker, the list is already shown or no cell is free, it returns early and leaves
// both outputs as they were.
void TfrmRVListGallery::RegisterList(TCustomViruZoviEdit* Editor, int MarkerItemNo, int FirstCounted, int* OutCell,
                                     int* OutPage) {
  TCustomRVData& D = *Editor->RVData();
  int32_t ListNo = -1, Level = 0, StartFrom = 0;
  bool UseStartFrom = false;
  const int Marker = D.GetListMarkerInfo(MarkerItemNo, ListNo, Level, StartFrom, UseStartFrom);
  const TRVListInfos& DocLists = Editor->GetStyle()->ListStyles();
  if (Marker < 0 || ListNo < 0 || ListNo >= DocLists.Count()) return;
  // A start value counts only for a marker at or after FirstCounted; an earlier one is recorded as
  // -1, as if it had none.
  const int32_t Start = UseStartFrom && Marker >= FirstCounted ? StartFrom : -1;
  const TRVListInfo& List = *DocLists.Items(ListNo);
  const int Page = List.AllNumbered() ? 1 : 0;
  auto& Lists = CellLists[static_cast<size_t>(Page)];
  // A list gets one cell at most, so the first call for it decides its cell and its start value.
  if (std::find(Lists.begin(), Lists.end(), ListNo) != Lists.end()) return;
  int Cell = 7;
  const std::string& Name = List.GetStyleName();
  // A list named "3" goes back to cell 3; any other name, such as "10" or an empty one, tries cell
  // 7.
  if (Name.size() == 1 && Name[0] >= '1' && Name[0] <= '7') Cell = Name[0] - '0';
  if (Lists[static_cast<size_t>(Cell - 1)] >= 0) {
    Cell = -1;
    // Searches downwards for a free cell: with 7 and 6 taken it finds 5. With all seven taken the
    // list is not shown.
    for (int C = CellCount; C >= 1 && Cell < 0; --C)
      if (Lists[static_cast<size_t>(C - 1)] < 0) Cell = C;
    if (Cell < 0) return;
  }
  Lists[static_cast<size_t>(Cell - 1)] = ListNo;
  if (Page == 1) CellStarts[static_cast<size_t>(Cell - 1)] = Start;
  CopyListStyle(CellStyle(Page, Cell), List);
  RenderCell(Page, Cell);
  // The result counts from 0, unlike Cell itself; ScanSelection adds the 1 back.
  if (OutCell) *OutCell = Cell - 1;
  if (OutPage) *OutPage = Page;
}

// Works in the innermost editor. Without an editor or a list at the selection, "None" on the
// bulleted page is chosen.
void TfrmRVListGallery::ScanSelection(TCustomViruZoviEdit* Editor) {
  InitialPage = 0;
  InitialCell = -1;
  if (Editor) {
    TCustomViruZoviEdit* E = Editor->GetInnermostEditor();
    TCustomRVData& D = *E->RVData();
    int First = -1, FirstOffs = 0, Last = -1, LastOffs = 0;
    DocumentFace(*E).GetSelectionBounds(First, FirstOffs, Last, LastOffs, true);
    // Without a selection the caret's item serves as both ends.
    if (First < 0 || Last < 0) First = Last = E->GetCaretItemNo();
    if (First >= 0 && Last >= 0 && D.GetItemCount() > 0) {
      // The list at the end of the selection goes first, so it gets its preferred cell before its
      // neighbours do and becomes the initial choice.
      RegisterList(E, Last, First, &InitialCell, &InitialPage);
      const int FirstPara = D.GetFirstParaItem(First);
      // The scan also takes in the paragraph before the selection, so that its list can be
      // continued; at the first paragraph it starts at item 0.
      const int From = FirstPara > 0 ? D.GetFirstParaItem(FirstPara - 1) : 0;
      int To = D.GetItemCount() - 1;
      // Finds the first paragraph start at or after Last. If Last is inside a paragraph, that is
      // the following paragraph, whose list is then offered too; if there is none, the scan runs
      // to the last item.
      for (int I = Last; I < D.GetItemCount(); ++I)
        if (D.IsParaStart(I)) {
          To = I;
          break;
        }
      for (int I = From; I <= To; ++I)
        if (D.IsParaStart(I)) RegisterList(E, I, FirstPara, nullptr, nullptr);
    }
  }
  pc->ItemIndex = InitialPage;
  // An InitialCell of -1 becomes item 0, "None".
  Group(InitialPage).ItemIndex = InitialCell + 1;
  // Both handlers run, so the page not shown also has its buttons and numbering choices ready.
  rg1Click();
  rg2Click();
}

// For "None" only ListStyle is set, and for a bulleted cell the two start values stay untouched,
// so the caller must initialise them. ListStyle points into the dialog's own sheet and must not be
// used after the dialog is destroyed.
void TfrmRVListGallery::GetResult(const TRVListInfo*& ListStyle, int32_t& ListNo, bool& UseStartFrom,
                                  int32_t& StartFrom) const {
  const int P = Page(), C = Cell(P);
  ListStyle = nullptr;
  if (C == 0) return;
  ListStyle = &CellStyle(P, C);
  ListNo = CellLists[static_cast<size_t>(P)][static_cast<size_t>(C - 1)];
  if (P == 0) return;
  switch (NumberingChoice()) {
    case ncContinue:
      UseStartFrom = false;
      StartFrom = 1;
      break;
    case ncReset:
      UseStartFrom = true;
      StartFrom = SpinValue(*seStartFrom);
      break;
    case ncNew:
      StartFrom = SpinValue(*seStartFrom);
      // A new list starts at 1 anyway, so only another number is passed on as explicit: 1 gives
      // false, 5 gives true. ListNo -1 means that no list of the document is continued.
      UseStartFrom = StartFrom != 1;
      ListNo = -1;
      break;
  }
}

// The combo box's entries vary with the cell, so its index is looked up in NumberingItems_: index
// 0 is ncContinue for a document list but ncNew for a plain template. An index out of range counts
// as ncContinue.
TfrmRVListGallery::TNumberingChoice TfrmRVListGallery::NumberingChoice() const {
  const int I = cmbNumbering->ItemIndex;
  return I >= 0 && I < static_cast<int>(NumberingItems_.size()) ? NumberingItems_[static_cast<size_t>(I)] : ncContinue;
}

void TfrmRVListGallery::UpdateReset(int P) {
  const int C = Cell(P);
  bool Differs = false;
  if (C > 0) {
    const TRVListInfo& Template = *Templates_[P]->ListStyles().Items(C - 1);
    // Compares with the unchanged template, not with the process-wide copy, so a cell customised
    // in an earlier gallery can be reset as well.
    Differs = !CellStyle(P, C).IsEqualStyle(Template, false, true);
  }
  btnReset->Enabled = Differs;
}

void TfrmRVListGallery::rg1Click() {
  btnEdit1->Enabled = Cell(0) > 0;
  if (Page() == 0) UpdateReset(0);
}

void TfrmRVListGallery::rg2Click() {
  if (Page() == 1) UpdateReset(1);
  const int C = Cell(1);
  if (C == 0) {
    cmbNumbering->Enabled = false;
    seStartFrom->Enabled = false;
    seStartFrom->Indeterminate = true;
    btnEdit2->Enabled = false;
    return;
  }
  cmbNumbering->Enabled = true;
  // NumberingItems_ and the combo box's items are cleared and filled in step, since
  // NumberingChoice relies on equal positions.
  NumberingItems_.clear();
  cmbNumbering->Items.clear();
  const int32_t List = CellLists[1][static_cast<size_t>(C - 1)];
  const int32_t Start = CellStarts[static_cast<size_t>(C - 1)];
  if (List >= 0) {
    cmbNumbering->Items.push_back(LanguageMessage(445));
    NumberingItems_.push_back(ncContinue);
    cmbNumbering->Items.push_back(LanguageMessage(446));
    NumberingItems_.push_back(ncReset);
  }
  cmbNumbering->Items.push_back(LanguageMessage(447));
  NumberingItems_.push_back(ncNew);
  // Three cases: without a document list only "new" exists, starting from 1; a list without a
  // start value preselects "continue"; one with a start value, say 5, preselects "restart" and
  // shows the 5.
  if (List < 0) {
    cmbNumbering->ItemIndex = 0;
    SetSpinValue(*seStartFrom, 1);
    seStartFrom->Enabled = true;
  } else if (Start < 0) {
    cmbNumbering->ItemIndex = 0;
    seStartFrom->Indeterminate = true;
    seStartFrom->Enabled = false;
  } else {
    cmbNumbering->ItemIndex = 1;
    SetSpinValue(*seStartFrom, Start);
    seStartFrom->Enabled = true;
  }
  cmbNumbering->Text = cmbNumbering->Items[static_cast<size_t>(cmbNumbering->ItemIndex)];
  btnEdit2->Enabled = true;
}

// Continuing takes no number, so the box is blanked and disabled. Restarting offers the start
// value found in the document, or 1 if there was none.
void TfrmRVListGallery::cmbNumberingClick() {
  const int C = Cell(1);
  switch (NumberingChoice()) {
    case ncContinue:
      seStartFrom->Indeterminate = true;
      seStartFrom->Enabled = false;
      return;
    case ncReset: {
      const int32_t Start = C > 0 ? CellStarts[static_cast<size_t>(C - 1)] : -1;
      SetSpinValue(*seStartFrom, Start < 0 ? 1 : Start);
      break;
    }
    case ncNew:
      SetSpinValue(*seStartFrom, 1);
      break;
  }
  seStartFrom->Enabled = true;
}

void TfrmRVListGallery::btnEdit1Click() { Customize(0); }
void TfrmRVListGallery::btnEdit2Click() { Customize(1); }

// Edits a copy of the cell's style in the customising dialog; anything but OK leaves the gallery
// as it was.
void TfrmRVListGallery::Customize(int P) {
  const int C = Cell(P);
  if (C == 0) return;
  TfrmRVParaList Form;
  Form.Init(CellStyle(P, C));
  if (ShowModal(Form) != mrOk) return;
  TRVListInfo Edited;
  Form.GetListStyle(Edited);
  Edited.SetStyleName(CellStyle(P, C).GetStyleName());
  // The edited style may belong on the other page: bulleted cell 3 turned into numbers at all
  // levels goes to numbered cell 3, and the bulleted cell keeps its style.
  const int Target = Edited.AllNumbered() ? 1 : 0;
  pc->ItemIndex = Target;
  Group(Target).ItemIndex = C;
  // The cell no longer matches a list of the document, so its link is cut and GetResult reports
  // list number -1.
  CellLists[static_cast<size_t>(Target)][static_cast<size_t>(C - 1)] = -1;
  // Changing the process-wide copy makes later galleries show the edited style.
  CopyListStyle(*ListGalleryTemplateCopies(Target == 1).ListStyles().Items(C - 1), Edited);
  CopyListStyle(CellStyle(Target, C), Edited);
  RenderCell(Target, C);
  // Accepting the edited style also accepts the gallery.
  ModalResult = mrOk;
}

void TfrmRVListGallery::btnResetClick() {
  const int P = Page(), C = Cell(P);
  if (C == 0) return;
  const TRVListInfo& Template = *Templates_[P]->ListStyles().Items(C - 1);
  CopyListStyle(CellStyle(P, C), Template);
  // The process-wide copy is restored too, or the next gallery would bring the customised style
  // back.
  CopyListStyle(*ListGalleryTemplateCopies(P == 1).ListStyles().Items(C - 1), Template);
  RenderCell(P, C);
  CellLists[static_cast<size_t>(P)][static_cast<size_t>(C - 1)] = -1;
  // Runs the page's handler again, so the Reset button and, for numbers, the numbering choices
  // follow the restored cell.
  P == 0 ? rg1Click() : rg2Click();
}

void TfrmRVListGallery::rgDblClickItem() { ModalResult = mrOk; }

}  // namespace quillamy
