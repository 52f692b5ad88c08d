// Partial reformatting after edits: over generated documents, every edit reformatted in place
// must give exactly the draw items, first draw items, hyperlink numbers and document height
// that a whole pass over the edited document gives; and the repainted band, the renumbering
// and the document height follow the change.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "layout_test_doc.h"
#include "model/rv_item.h"
#include "model/rv_list_info.h"

namespace quillamy::test {
namespace {

enum TStart { stContinue, stPara, stLineBreak };

struct TSpecItem {
  bool Break = false;
  bool Marker = false;  // a bullet of list 0 starting the paragraph
  std::string Text;     // ASCII letters, spaces and 'e' with an acute accent as '~'
  int Style = 0;
  int Para = 0;
  TStart Start = stPara;
};
using TSpec = std::vector<TSpecItem>;

// Paragraph styles: 0 plain, 1 justified with space around, 2 centred at 150 %, 3 right with
// indents, 4 left with 4 pixels between lines, 5 lines at 80 %.
void AddParaStyles(TRVStyle& S) {
  TParaInfo* P = S.ParaStyles().Add();
  P->Alignment = rvaJustify;
  P->SpaceBefore = 7;
  P->SpaceAfter = 5;
  P = S.ParaStyles().Add();
  P->Alignment = rvaCenter;
  P->LineSpacingType = rvlsPercent;
  P->LineSpacing = 150;
  P = S.ParaStyles().Add();
  P->Alignment = rvaRight;
  P->FirstIndent = 20;
  P->LeftIndent = 10;
  P->RightIndent = 6;
  P->SpaceAfter = 3;
  P = S.ParaStyles().Add();
  P->LineSpacingType = rvlsSpaceBetween;
  P->LineSpacing = 4;
  P->SpaceBefore = 2;
  P = S.ParaStyles().Add();
  P->LineSpacingType = rvlsPercent;
  P->LineSpacing = 80;
  P->SpaceAfter = 1;
}

std::string RawText(const TSpecItem& I) {
  if (I.Style != 1) return I.Text;
  std::u16string W;
  for (char C : I.Text) W += C == '~' ? u'\u00E9' : static_cast<char16_t>(C);
  return U(W);
}

// Gives the item the paragraph and start kind of its description.
void Shape(TCustomRVItemInfo* Item, const TSpecItem& I) {
  Item->ParaNo = I.Para;
  Item->ItemOptions &= ~(rvifContinuePara | rvifLineBreakBefore);
  if (I.Start == stContinue) Item->ItemOptions |= rvifContinuePara;
  if (I.Start == stLineBreak) Item->ItemOptions |= rvifLineBreakBefore;
}

void Build(TCustomRVData& Data, const TSpec& Spec) {
  for (size_t K = 0; K < Spec.size(); ++K) {
    const TSpecItem& I = Spec[K];
    if (I.Marker) continue;
    if (I.Break)
      Data.AddBreak();
    else
      Data.AddTextRaw(RawText(I), I.Style, 0, 0);
    // The text after a marker starts the paragraph until the marker goes in front of it.
    TSpecItem Start = I;
    if (K > 0 && Spec[K - 1].Marker) Start.Start = stPara;
    Shape(Data.GetItem(Data.GetItemCount() - 1), Start);
  }
  for (size_t K = 0; K < Spec.size(); ++K)
    if (Spec[K].Marker) Data.SetListMarker(static_cast<int>(K), 0, 0, 1, Spec[K].Para, false);
  for (size_t K = 0; K < Spec.size(); ++K) Shape(Data.GetItem(static_cast<int>(K)), Spec[K]);
}

std::string Word(std::mt19937& R) {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyz~";
  std::string W(1 + R() % 9, 'a');
  for (char& C : W) C = Letters[R() % 27];
  return W;
}

std::string Words(std::mt19937& R) {
  const int N = static_cast<int>(R() % 9);
  std::string S;
  for (int I = 0; I < N; ++I) {
    if (I > 0) S += R() % 8 == 0 ? "  " : " ";
    S += Word(R);
  }
  if (R() % 6 == 0) S += " ";
  return S;
}

// One paragraph (or a break): 1 to 4 items, some after a line break, some after a bullet.
TSpec Paragraph(std::mt19937& R, bool AllowMarker = true) {
  if (R() % 10 == 0) return {TSpecItem{true, false, "", 0, 0, stPara}};
  TSpec P;
  const int Para = static_cast<int>(R() % 6);
  if (AllowMarker && R() % 4 == 0) P.push_back(TSpecItem{false, true, "", 0, Para, stPara});
  const int N = 1 + static_cast<int>(R() % 4);
  for (int I = 0; I < N; ++I) {
    TSpecItem It;
    It.Text = Words(R);
    const int S = static_cast<int>(R() % 10);
    It.Style = S < 6 ? 0 : S < 8 ? 1 : S < 9 ? 2 : 3;
    It.Para = Para;
    It.Start = I == 0 && P.empty() ? stPara : I > 0 && R() % 5 == 0 ? stLineBreak : stContinue;
    P.push_back(It);
  }
  return P;
}

struct TOracleDoc {
  TOracleDoc(int Dpi, int32_t Width) : Doc(Dpi, Width) {
    AddParaStyles(*Doc.Style);
    TRVListLevel* V = Doc.Style->ListStyles().Add()->Levels().Add();
    V->ListType = rvlstBullet;
    V->LeftIndent = 24;
    V->MarkerIndent = 0;
    V->FirstIndent = 0;
  }
  TLayoutDoc Doc;
};

std::string Snapshot(TCustomRVFormattedData& D) {
  std::ostringstream S;
  S << DumpLayout(D) << " first";
  for (int I = 0; I < D.GetItemCount(); ++I) S << " " << D.FirstDrawItemOf(I);
  S << " links";
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (D.GetItem(I)->StyleNo >= 0 && D.GetRVStyle()->TextStyles().GetItem(D.GetItem(I)->StyleNo)->Jump)
      S << " " << D.GetItem(I)->JumpIndex;
  S << " count " << D.JumpCount;
  return S.str();
}

int LastDrawItemOf(TCustomRVFormattedData& D, int ItemNo) {
  return ItemNo + 1 < D.GetItemCount() ? D.FirstDrawItemOf(ItemNo + 1) - 1 : D.DrawItems.Count() - 1;
}

// Paragraph bounds [First, Last] of item K of a description.
void ParaOf(const TSpec& S, int K, int& First, int& Last) {
  First = K;
  while (First > 0 && S[static_cast<size_t>(First)].Start != stPara) --First;
  Last = K;
  while (Last + 1 < static_cast<int>(S.size()) && S[static_cast<size_t>(Last + 1)].Start != stPara) ++Last;
}

// An edit changes the description and the laid-out document alike and names the touched
// draw items of the old layout.
struct TEdit {
  const char* Name;
  std::function<void(std::mt19937&, TSpec&, TCustomRVFormattedData&, int& Start, int& End, int& Added)> Apply;
};

void InsertItems(TCustomRVFormattedData& D, int At, const TSpec& New, TRVStyle* Style) {
  TRVFixedWidthData Donor(Style);
  Build(Donor, New);
  for (int I = 0; I < static_cast<int>(New.size()); ++I)
    D.Items().Insert(At + I, Donor.Items().Text(I), Donor.Items().ReleaseItem(I));
}

const std::vector<TEdit>& Edits() {
  static const std::vector<TEdit> List = {
      {"retype an item's text",
       [](std::mt19937& R, TSpec& S, TCustomRVFormattedData& D, int& Start, int& End, int& Added) {
         const int K = static_cast<int>(R() % S.size());
         if (S[static_cast<size_t>(K)].Break || S[static_cast<size_t>(K)].Marker) return;
         std::string& T = S[static_cast<size_t>(K)].Text;
         if (!T.empty() && R() % 3 == 0)
           T.erase(R() % T.size(), 1);
         else
           T.insert(T.empty() ? 0 : R() % T.size(), R() % 4 == 0 ? " " : "x");
         Start = D.FirstDrawItemOf(K);
         End = LastDrawItemOf(D, K);
         Added = 0;
         D.SetItemTextRaw(K, RawText(S[static_cast<size_t>(K)]));
       }},
      {"insert an item into a paragraph",
       [](std::mt19937& R, TSpec& S, TCustomRVFormattedData& D, int& Start, int& End, int& Added) {
         const int K = static_cast<int>(R() % S.size());
         if (S[static_cast<size_t>(K)].Break) return;
         TSpecItem It = S[static_cast<size_t>(K)];
         It.Marker = false;
         It.Text = Words(R);
         It.Style = static_cast<int>(R() % 4);
         It.Start = R() % 4 == 0 ? stLineBreak : stContinue;
         Start = D.FirstDrawItemOf(K);
         End = LastDrawItemOf(D, K);
         Added = 1;
         S.insert(S.begin() + K + 1, It);
         InsertItems(D, K + 1, {It}, D.GetRVStyle());
       }},
      {"insert a paragraph",
       [](std::mt19937& R, TSpec& S, TCustomRVFormattedData& D, int& Start, int& End, int& Added) {
         int First = 0, Last = 0;
         ParaOf(S, static_cast<int>(R() % S.size()), First, Last);
         // Bullets belong to their document's list: none come from elsewhere.
         const TSpec New = Paragraph(R, false);
         // After the paragraph, or before the first one.
         const bool Before = First == 0 && R() % 3 == 0;
         const int At = Before ? 0 : Last + 1;
         Start = D.FirstDrawItemOf(Before ? 0 : Last);
         End = LastDrawItemOf(D, Before ? 0 : Last);
         Added = static_cast<int>(New.size());
         S.insert(S.begin() + At, New.begin(), New.end());
         InsertItems(D, At, New, D.GetRVStyle());
       }},
      {"delete an item",
       [](std::mt19937& R, TSpec& S, TCustomRVFormattedData& D, int& Start, int& End, int& Added) {
         const int K = static_cast<int>(R() % S.size());
         if (S[static_cast<size_t>(K)].Start == stPara) return;  // only items inside a paragraph
         Start = D.FirstDrawItemOf(K - 1);
         End = LastDrawItemOf(D, K);
         Added = -1;
         S.erase(S.begin() + K);
         D.DeleteItems(K, 1);
       }},
      {"delete a paragraph",
       [](std::mt19937& R, TSpec& S, TCustomRVFormattedData& D, int& Start, int& End, int& Added) {
         int First = 0, Last = 0;
         ParaOf(S, static_cast<int>(R() % S.size()), First, Last);
         if (Last - First + 1 == static_cast<int>(S.size())) return;
         // The range names a surviving item on one side: the one before, or else the one after.
         Start = D.FirstDrawItemOf(First > 0 ? First - 1 : 0);
         End = LastDrawItemOf(D, First > 0 ? Last : Last + 1);
         Added = -(Last - First + 1);
         S.erase(S.begin() + First, S.begin() + Last + 1);
         D.DeleteItems(First, Last - First + 1);
       }},
      {"change a paragraph's style",
       [](std::mt19937& R, TSpec& S, TCustomRVFormattedData& D, int& Start, int& End, int& Added) {
         int First = 0, Last = 0;
         ParaOf(S, static_cast<int>(R() % S.size()), First, Last);
         if (S[static_cast<size_t>(First)].Break) return;
         const int Para = static_cast<int>(R() % 6);
         Start = D.FirstDrawItemOf(First);
         End = LastDrawItemOf(D, Last);
         Added = 0;
         for (int I = First; I <= Last; ++I) {
           S[static_cast<size_t>(I)].Para = Para;
           D.GetItem(I)->ParaNo = Para;
         }
       }},
  };
  return List;
}

// Runs Steps edits over a generated document of Paras paragraphs (0: a few), comparing the
// layout after every Every-th partial reformat with a whole pass; gives the number of checks.
int CheckEditsAgainstWholePasses(unsigned Seed, int Paras, int Steps, int Every = 1, bool LinkAreas = true) {
  int Checked = 0;
  {
    std::mt19937 R(Seed);
    // Seeds 7 and 8 at twice the screen resolution: spacing and indents scale. Seed 9 in a
    // proportional face whose lines take external leading.
    const int Dpi = Seed == 7 || Seed == 8 ? 192 : 96;
    const bool Proportional = Seed == 9;
    const int32_t Width = (150 + static_cast<int32_t>(R() % 5) * 60) * Dpi / 96;
    auto Prepare = [&](TOracleDoc& O) {
      // An editor lays out without hyperlink areas; its links are numbered all the same.
      if (!LinkAreas) O.Doc.Data->Flags &= static_cast<uint16_t>(~rvflUseJumps);
      if (!Proportional) return;
      for (int I = 0; I < O.Doc.Style->TextStyles().Count(); ++I)
        O.Doc.Style->TextStyles().GetItem(I)->FontName = "Arial";
      O.Doc.Data->Flags |= rvflUseExternalLeading;
    };
    TSpec Spec;
    if (Paras == 0) Paras = 4 + static_cast<int>(R() % 6);
    for (int I = 0; I < Paras; ++I) {
      const TSpec P = Paragraph(R);
      Spec.insert(Spec.end(), P.begin(), P.end());
    }
    TOracleDoc Edited(Dpi, Width);
    Prepare(Edited);
    Build(*Edited.Doc.Data, Spec);
    Edited.Doc.Data->FormatAll();
    for (int Step = 0; Step < Steps; ++Step) {
      const TEdit& E = Edits()[static_cast<size_t>(Step) % Edits().size()];
      int Start = -1, End = -1, Added = 0;
      E.Apply(R, Spec, *Edited.Doc.Data, Start, End, Added);
      if (Start < 0) continue;
      Edited.Doc.Data->FormatParas(Start, End, Added);
      if (Step % Every != Every - 1) continue;
      TOracleDoc Fresh(Dpi, Width);
      Prepare(Fresh);
      Build(*Fresh.Doc.Data, Spec);
      Fresh.Doc.Data->FormatAll();
      EXPECT_EQ(Snapshot(*Edited.Doc.Data), Snapshot(*Fresh.Doc.Data))
          << "seed " << Seed << " step " << Step << ": " << E.Name << " (draw items " << Start << ".." << End
          << ", items added " << Added << ", width " << Width << ")";
      if (::testing::Test::HasFailure()) return Checked;
      ++Checked;
    }
  }
  return Checked;
}

TEST(FormatParas, EveryEditGivesWhatAWholePassGives) {
  int Checked = 0;
  for (unsigned Seed = 1; Seed <= 9 && !HasFailure(); ++Seed) Checked += CheckEditsAgainstWholePasses(Seed, 0, 24);
  EXPECT_GT(Checked, 150);
}

// In a long document the lines after an edit take their move lazily, segment by segment, and
// the items' first draw items are renewed on demand: what is read must still be exact.
TEST(FormatParas, EditsInALongDocumentGiveWhatAWholePassGives) {
  int Checked = 0;
  for (unsigned Seed : {3u, 9u}) Checked += CheckEditsAgainstWholePasses(Seed, 400, 36, 3);
  EXPECT_GT(Checked, 12);
}

TEST(FormatParas, EditsWithoutLinkAreasNumberLinksAsAWholePass) {
  int Checked = 0;
  for (unsigned Seed = 1; Seed <= 9 && !HasFailure(); ++Seed)
    Checked += CheckEditsAgainstWholePasses(Seed, 0, 24, 1, false);
  EXPECT_GT(Checked, 150);
}

// Links in an editor's document (no hyperlink areas): after each edit the partial pass must
// leave every link's number and the count of links as a whole pass gives them, whether the
// edit added, removed or moved links, or left them alone.
TEST(FormatParas, LinkNumbersAfterEditsAreThoseOfAWholePass) {
  // Items: 0 "aa" | 1 link "lk" (same paragraph) / 2 "bb" / 3 link "cc" | 4 "dd" / 5 "ee" /
  // 6 link "ff" / 7 "gg"; text style 2 is the link style.
  auto Fill = [](TRVFixedWidthData& D) {
    D.Flags &= static_cast<uint16_t>(~rvflUseJumps);
    D.AddTextRaw("aa", 0, 0, 0);
    D.AddTextRaw("lk", 2, -1, 0);
    D.AddTextRaw("bb", 0, 0, 0);
    D.AddTextRaw("cc", 2, 0, 0);
    D.AddTextRaw("dd", 0, -1, 0);
    D.AddTextRaw("ee", 0, 0, 0);
    D.AddTextRaw("ff", 2, 0, 0);
    D.AddTextRaw("gg", 0, 0, 0);
    D.FormatAll();
  };
  struct TLinkEdit {
    const char* Name;
    // Changes the items and names the touched range as draw items, and the items added.
    std::function<void(TRVFixedWidthData&, int& Start, int& End, int& Added)> Apply;
  };
  const auto Range = [](TRVFixedWidthData& D, int FirstItem, int LastItem, int& Start, int& End) {
    Start = D.FirstDrawItemOf(FirstItem);
    End = LastDrawItemOf(D, LastItem);
  };
  const auto InsertText = [](TRVFixedWidthData& D, int At, const std::string& Text, int Style, bool Continues) {
    TRVFixedWidthData Donor(D.GetRVStyle());
    Donor.AddTextRaw(Text, Style, Continues ? -1 : 0, 0);
    D.Items().Insert(At, Donor.Items().Text(0), Donor.Items().ReleaseItem(0));
  };
  const std::vector<TLinkEdit> Edits = {
      {"type before the links",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 0, 1, S, E);
         D.SetItemTextRaw(0, "aax");
         A = 0;
       }},
      {"type in a link",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 0, 1, S, E);
         D.SetItemTextRaw(1, "lkx");
         A = 0;
       }},
      {"a link emptied",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 3, 4, S, E);
         D.SetItemTextRaw(3, "");
         A = 0;
       }},
      {"plain text made a link",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 5, 5, S, E);
         D.GetItem(5)->StyleNo = 2;
         A = 0;
       }},
      {"a link made plain text",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 0, 1, S, E);
         D.GetItem(1)->StyleNo = 0;
         A = 0;
       }},
      {"a paragraph before the links",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 0, 1, S, E);
         InsertText(D, 2, "new", 0, false);
         A = 1;
       }},
      {"a link before the others",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 0, 1, S, E);
         InsertText(D, 2, "new", 2, false);
         A = 1;
       }},
      {"a link into a paragraph",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 5, 5, S, E);
         InsertText(D, 6, "in", 2, true);
         A = 1;
       }},
      {"a paragraph after the links",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 7, 7, S, E);
         InsertText(D, 8, "end", 0, false);
         A = 1;
       }},
      {"a paragraph with a link deleted",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 2, 4, S, E);
         D.DeleteItems(3, 2);
         A = -2;
       }},
      {"a link item deleted from its paragraph",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 0, 1, S, E);
         D.DeleteItems(1, 1);
         A = -1;
       }},
      {"the last link deleted",
       [&](TRVFixedWidthData& D, int& S, int& E, int& A) {
         Range(D, 5, 6, S, E);
         D.DeleteItems(6, 1);
         A = -1;
       }},
  };
  // Each edit alone, then all of them one after another on one document.
  for (const TLinkEdit& Edit : Edits) {
    TLayoutDoc Doc(96, 60);
    Fill(*Doc.Data);
    int Start = 0, End = 0, Added = 0;
    Edit.Apply(*Doc.Data, Start, End, Added);
    Doc.Data->FormatParas(Start, End, Added);
    const std::string Partial = Snapshot(*Doc.Data);
    Doc.Data->FormatAll();
    EXPECT_EQ(Partial, Snapshot(*Doc.Data)) << Edit.Name;
  }
  TLayoutDoc Doc(96, 60);
  Fill(*Doc.Data);
  for (const TLinkEdit& Edit : Edits) {
    int Start = 0, End = 0, Added = 0;
    Edit.Apply(*Doc.Data, Start, End, Added);
    Doc.Data->FormatParas(Start, End, Added);
    TLayoutDoc Fresh(96, 60);
    Fresh.Data->Flags &= static_cast<uint16_t>(~rvflUseJumps);
    for (int I = 0; I < Doc.Data->GetItemCount(); ++I) {
      const TCustomRVItemInfo* It = Doc.Data->GetItem(I);
      Fresh.Data->AddTextRaw(Doc.Data->GetItemTextRaw(I), It->StyleNo, It->GetContinuesPara() ? -1 : 0, 0);
    }
    Fresh.Data->FormatAll();
    EXPECT_EQ(Snapshot(*Doc.Data), Snapshot(*Fresh.Data)) << "in sequence: " << Edit.Name;
  }
}

// Three paragraphs of two lines each at 5 characters a line.
void FillThree(TLayoutDoc& D) {
  D.Data->AddTextRaw("aaaa bbbb", 0, 0, 0);
  D.Data->AddTextRaw("cccc dddd", 0, 0, 0);
  D.Data->AddTextRaw("eeee ffff", 0, 0, 0);
  D.Data->FormatAll();
}

TEST(FormatParas, TypingWithinALineRepaintsOnlyItsParagraph) {
  TLayoutDoc D(96, 60);
  D.Data->ClientHeight = 200;
  FillThree(D);
  D.Data->SetItemTextRaw(1, "ccc dddd");
  D.Data->Invalidated.clear();
  D.Data->FormatParas(2, 3, 0);
  ASSERT_EQ(D.Data->Invalidated.size(), 1u);
  // The band from the paragraph's top to the next one's, 10 pixels more on each side.
  EXPECT_EQ(D.Data->Invalidated[0], Rect(0, 46 - 10, 60, 92 + 10));
  EXPECT_EQ(D.Data->DocumentHeight, 138);
}

TEST(FormatParas, ADeletionRenumbersTheRest) {
  auto Fill = [](TLayoutDoc& D, bool WithSecond) {
    D.Data->AddTextRaw("aaaa bbbb", 0, 0, 0);
    if (WithSecond) D.Data->AddTextRaw("cccc dddd", 0, 0, 0);
    D.Data->AddTextRaw("eeee ffff", 0, 0, 0);
    D.Data->AddTextRaw("gg", 0, -1, 0);
    D.Data->AddTextRaw("hh", 0, 0, 0);
    D.Data->FormatAll();
  };
  TLayoutDoc D(96, 60);
  Fill(D, true);
  D.Data->DeleteItems(1, 1);
  D.Data->FormatParas(0, 3, -1);
  TLayoutDoc Fresh(96, 60);
  Fill(Fresh, false);
  EXPECT_EQ(DumpLayout(*D.Data), DumpLayout(*Fresh.Data));
  EXPECT_EQ(DumpLayout(*D.Data),
            "*0:1+4 0,0 48x23 | *0:6+4 0,23 48x23 | *1:1+4 0,46 48x23 | *1:6+4 0,69 48x23 | *2:1+2 0,92 24x23 | "
            "*3:1+2 0,115 24x23 | h=138");
  const int First[] = {0, 2, 4, 5};
  for (int I = 0; I < 4; ++I) EXPECT_EQ(D.Data->FirstDrawItemOf(I), First[I]) << I;
}

TEST(FormatParas, AShorterDocumentMovesTheWindowAndRepaintsAll) {
  TLayoutDoc D(96, 60);
  D.Data->ClientHeight = 50;
  FillThree(D);
  D.Data->ScrollTo(88, false);
  ASSERT_EQ(D.Data->VOffs, 88);
  D.Data->SetItemTextRaw(0, "aaaa");
  D.Data->Invalidated.clear();
  D.Data->FormatParas(0, 1, 0);
  EXPECT_EQ(D.Data->DocumentHeight, 115);
  EXPECT_EQ(D.Data->AreaHeight, 115);
  EXPECT_EQ(D.Data->VOffs, 65);
  ASSERT_EQ(D.Data->Invalidated.size(), 1u);
  EXPECT_EQ(D.Data->Invalidated[0], Rect(0, 0, 60, 50));
}

TEST(FormatParas, TheLastParagraphKeepsItsSpaceAfter) {
  TLayoutDoc D(96, 60);
  int P = 0;
  D.AddPara(P).SpaceAfter = 9;
  D.Data->AddTextRaw("aaaa", 0, 0, 0);
  D.Data->AddTextRaw("bbbb", 0, P, 0);
  D.Data->FormatAll();
  ASSERT_EQ(D.Data->DocumentHeight, 23 + 23 + 9);
  D.Data->SetItemTextRaw(1, "bbbb cc");
  D.Data->FormatParas(1, 1, 0);
  EXPECT_EQ(D.Data->DocumentHeight, 23 + 46 + 9);
}

// The spacing of a style is stored in screen pixels: on a 192 dpi canvas the whole pass doubles
// it, and so must a partial one.
TEST(FormatParas, ParagraphSpacingIsScaledLikeAWholePass) {
  auto Make = [](TLayoutDoc& D) {
    int P = 0;
    TParaInfo& Para = D.AddPara(P);
    Para.SpaceBefore = 5;
    Para.SpaceAfter = 7;
    D.Data->AddTextRaw("aaaa", 0, P, 0);
    D.Data->AddTextRaw("bbbb", 0, P, 0);
    D.Data->AddTextRaw("cccc", 0, P, 0);
  };
  TLayoutDoc D(192, 240);
  Make(D);
  D.Data->FormatAll();
  D.Data->SetItemTextRaw(1, "bbbb bb");
  D.Data->FormatParas(1, 1, 0);
  TLayoutDoc Fresh(192, 240);
  Make(Fresh);
  Fresh.Data->SetItemTextRaw(1, "bbbb bb");
  Fresh.Data->FormatAll();
  EXPECT_EQ(DumpLayout(*D.Data), DumpLayout(*Fresh.Data));
}

// A style whose spacing overflows the coordinates makes the pass fail midway: the draw items
// must not keep freed slots or old numbers; the error goes on to the caller.
TEST(FormatParas, AFailureMidwayLeavesAConsistentLayout) {
  TLayoutDoc D(96, 60);
  FillThree(D);
  int P = 0;
  D.AddPara(P).SpaceBefore = 2147483647 - 10;
  D.Data->GetItem(1)->ParaNo = P;
  EXPECT_ANY_THROW(D.Data->FormatParas(2, 3, 0));
  EXPECT_EQ(D.Data->DrawItems.DeletedCount(), 0);
  for (int I = 0; I < D.Data->DrawItems.Count(); ++I) ASSERT_NE(D.Data->DrawItems[I], nullptr);
  // Once the style is sound again, a partial pass lays everything out as a whole one would.
  D.Data->GetItem(1)->ParaNo = 0;
  D.Data->FormatParas(2, std::max(2, D.Data->DrawItems.Count() - 1), 0);
  TLayoutDoc Fresh(96, 60);
  FillThree(Fresh);
  EXPECT_EQ(DumpLayout(*D.Data), DumpLayout(*Fresh.Data));
}

class TNotifiedData : public TRVFixedWidthData {
 public:
  using TRVFixedWidthData::TRVFixedWidthData;
  std::vector<std::string> Calls;
  void DoAfterFormat(int FirstItemNo, int LastItemNo, bool Partial) override {
    Calls.push_back(std::to_string(FirstItemNo) + ".." + std::to_string(LastItemNo) + (Partial ? " partial" : ""));
  }
};

TEST(FormatParas, TheOwnerHearsWhichItemsWereLaidOut) {
  TLayoutDoc D(96, 60);
  TNotifiedData Data(D.Style.get(), D.Canvas.get());
  Data.ClientWidth = 60;
  Data.AddTextRaw("aaaa", 0, 0, 0);
  Data.AddTextRaw("bbbb", 0, 0, 0);
  Data.AddTextRaw("cc", 0, -1, 0);
  Data.AddTextRaw("dddd", 0, 0, 0);
  Data.FormatAll();
  Data.SetItemTextRaw(2, "c");
  Data.FormatParas(2, 2, 0);
  EXPECT_EQ(Data.Calls, (std::vector<std::string>{"0..3", "1..2 partial"}));
}

// Measuring a bullet selects the list level's font, made for the screen; the text measured
// after it must still be sized for the canvas.
TEST(FormatParas, ABulletLeavesTheCanvasResolutionAlone) {
  TOracleDoc With(192, 600), Without(192, 600);
  Build(*With.Doc.Data, {TSpecItem{false, false, "abc", 0, 0, stPara}, TSpecItem{false, true, "", 0, 0, stPara},
                         TSpecItem{false, false, "abc", 0, 0, stContinue}});
  Build(*Without.Doc.Data, {TSpecItem{false, false, "abc", 0, 0, stPara}});
  With.Doc.Data->FormatAll();
  Without.Doc.Data->FormatAll();
  // 24 pixels a character and 45 a line at 192 dpi.
  EXPECT_EQ(DumpLayout(*Without.Doc.Data), "*0:1+3 0,0 72x45 | h=45");
  const TRVDrawLineInfo* First = With.Doc.Data->DrawItems[0];
  const TRVDrawLineInfo* AfterBullet = With.Doc.Data->DrawItems[2];
  EXPECT_EQ(First->Width, 72);
  EXPECT_EQ(First->Height, 45);
  EXPECT_EQ(AfterBullet->Width, 72);
  EXPECT_EQ(AfterBullet->Left, 48);  // the list level's 24-pixel indent, doubled
}

TEST(FormatParas, ExpandDrawItemsToParagraphs) {
  TLayoutDoc D(96, 60);
  FillThree(D);
  D.Data->AddTextRaw("gg", 0, 0, 0);
  D.Data->FormatAll();
  // Draw items: 0-1 paragraph 0, 2-3 paragraph 1, 4-5 paragraph 2, 6 paragraph 3.
  struct {
    int Start, End, NewStart, NewEnd;
  } Cases[] = {{3, 3, 0, 5}, {0, 0, 0, 3}, {5, 5, 2, 6}, {6, 6, 4, 6}, {2, 4, 0, 6}};
  for (const auto& C : Cases) {
    int NewStart = -1, NewEnd = -1;
    D.Data->ExpandDrawItemsToParas(C.Start, C.End, NewEnd, NewStart);
    EXPECT_EQ(NewStart, C.NewStart) << C.Start << ".." << C.End;
    EXPECT_EQ(NewEnd, C.NewEnd) << C.Start << ".." << C.End;
  }
}

}  // namespace
}  // namespace quillamy::test
