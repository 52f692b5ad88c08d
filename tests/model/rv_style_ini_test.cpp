// The INI-like store of styles: key helpers and round trips of every kind of style.
#include <gtest/gtest.h>

#include "model/rv_ini_funcs.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/settings/ini_file.h"

namespace quillamy {
namespace {

TEST(IniKeys, LongStringsInPiecesOfFiveHundred) {
  // The lengths sit on and around the piece size: an empty string writes no key at all, and
  // exactly 1000 characters must not add an empty third piece.
  struct {
    size_t Length;
    std::vector<size_t> Pieces;
  } const Cases[] = {{0, {}}, {500, {500}}, {1000, {500, 500}}, {1001, {500, 500, 1}}};
  for (const auto& C : Cases) {
    TMemIniFile Ini;
    std::string V;
    // The letters run on across the piece borders, so pieces joined in the wrong order would show.
    // The second piece starts at index 500, and 500 % 26 = 6 gives 'g'.
    for (size_t I = 0; I < C.Length; ++I) V += char('a' + I % 26);
    IniWriteLongString(Ini, "S", "K", V);
    std::vector<size_t> Got;
    for (const std::string& Key : Ini.ReadSection("S")) Got.push_back(Ini.ReadString("S", Key, "").size());
    EXPECT_EQ(Got, C.Pieces) << C.Length;
    EXPECT_EQ(IniReadLongString(Ini, "S", "K"), V);
  }
}

TEST(IniKeys, ShorterLongStringLeavesNoOldPieces) {
  TMemIniFile Ini;
  IniWriteLongString(Ini, "S", "K", std::string(1200, 'x'));
  // The first value took three pieces of 500, 500 and 200 characters. The new one needs a single
  // piece, and a leftover K_1 would be appended to it when read.
  IniWriteLongString(Ini, "S", "K", "short");
  EXPECT_EQ(IniReadLongString(Ini, "S", "K"), "short");
  EXPECT_FALSE(Ini.ValueExists("S", "K_1"));
  IniWriteLongString(Ini, "S", "K", "");
  EXPECT_EQ(IniReadLongString(Ini, "S", "K"), "");
  // Reading stops at the first empty piece.
  Ini.WriteString("S", "J_0", "a");
  // J_1 does not exist and reads as empty, so "c" in J_2 is never reached.
  Ini.WriteString("S", "J_2", "c");
  EXPECT_EQ(IniReadLongString(Ini, "S", "J"), "a");
}

TEST(IniKeys, BooleansIntegersAndFonts) {
  TMemIniFile Ini;
  // The last argument is the default. A value equal to it is not stored, which leaves the section
  // empty after both writes.
  IniWriteInteger(Ini, "S", "I", 5, 5);
  IniWriteBool(Ini, "S", "B", true, true);
  EXPECT_TRUE(Ini.ReadSection("S").empty());
  IniWriteBool(Ini, "S", "B", false, true);
  EXPECT_EQ(Ini.ReadString("S", "B", ""), "No");
  EXPECT_FALSE(IniReadBool(Ini, "S", "B", true));
  // The writer spells the value "Yes", while the reader also accepts it in lower case. A missing
  // key gives the default.
  Ini.WriteString("S", "B", "yes");
  EXPECT_TRUE(IniReadBool(Ini, "S", "B", false));
  EXPECT_TRUE(IniReadBool(Ini, "S", "Missing", true));

  // The letters come out in a fixed order, whatever the order of the flags. Reading ignores case
  // and passes over letters it does not know, such as the x in "ubx".
  EXPECT_EQ(FontStyleToIniStr(fsBold | fsStrikeOut | fsItalic), "BIS");
  EXPECT_EQ(IniStrToFontStyle("ubx").Bits(), (fsUnderline | fsBold).Bits());
  TFont F;
  F.SetName("Courier New");
  F.SetHeight(-13);
  F.SetStyle(fsBold | fsUnderline);
  F.SetColor(clRed);
  F.SetCharset(RUSSIAN_CHARSET);
  // The colour is stored by name but the character set by number, 204 for RUSSIAN_CHARSET.
  EXPECT_EQ(FontToIniString(F), "Courier New,-13,BU,0,clRed,204");
  TFont G;
  // A string may stop after the height; the fields that are present are still applied.
  IniStringToFont("Times New Roman,-20", G);
  EXPECT_EQ(G.GetName(), "Times New Roman");
  EXPECT_EQ(G.GetHeight(), -20);
  // Text after the sixth field is ignored, so the font read back equals F.
  IniStringToFont(FontToIniString(F) + ",extra", G);
  EXPECT_EQ(FontToIniString(G), FontToIniString(F));
  // A height that is not a number raises an exception; it is not replaced by a default.
  EXPECT_THROW(IniStringToFont("Arial,big", G), EConvertError);
}

TEST(IniStore, TextStyleRoundTripWithDefaultsLeftOut) {
  TFontInfo F;
  F.SetStyleName("Link");
  F.Jump = true;
  F.JumpCursor = 5;
  F.Size = 14;
  F.Style.Include(fsBold).Include(fsStrikeOut);
  F.StyleEx = rvfsAllCaps;
  F.Protection = rvprDeleteProtect | rvprStickToBottom;
  F.Options = rvteoRTFCode;
  F.HoverColor = clRed;
  F.BiDiMode = rvbdRightToLeft;
  F.NextStyleNo = 3;
  F.Unicode = true;
  F.VShift = -30;
  TMemIniFile Ini;
  // The %s in the template is replaced by the property name, so "Text0%s" gives keys such as
  // "Text0Jump". This lets many styles share one section.
  F.SaveToINI(Ini, "Styles", "Text0%s");
  EXPECT_FALSE(Ini.ValueExists("Styles", "Text0Italic"));
  EXPECT_FALSE(Ini.ValueExists("Styles", "Text0Color"));
  EXPECT_EQ(Ini.ReadString("Styles", "Text0Jump", ""), "Yes");
  TFontInfo G;
  // The last two arguments are the fallbacks for Jump and JumpCursor. They have no effect here,
  // because the store holds a "Jump" key.
  G.LoadFromINI(Ini, "Styles", "Text0%s", false, crDefault);
  EXPECT_TRUE(G.IsEqualStyle(F, false, false));
  EXPECT_EQ(G.GetStyleName(), "Link");

  // No "Jump" key: the caller's defaults; "SingleSymbols" adds two protections.
  TMemIniFile Old;
  Old.WriteString("S", "SingleSymbols", "Yes");
  // G still holds the values of the first load. Properties without a key must go back to their
  // defaults, so the name "Link" and the old protections may not survive.
  G.LoadFromINI(Old, "S", "%s", true, 44);
  EXPECT_TRUE(G.Jump);
  EXPECT_EQ(G.JumpCursor, 44);
  EXPECT_EQ(G.GetStyleName(), "Font Style");
  EXPECT_EQ(G.Protection, rvprStyleProtect | rvprDoNotAutoSwitch);
}

TEST(IniStore, ParagraphStyleRoundTripAndKeyNames) {
  TParaInfo P;
  P.SpaceBefore = 4;
  P.LineSpacing = 20;
  P.LineSpacingType = rvlsSpaceBetween;
  P.Alignment = rvaJustify;
  P.Options = rvpaoReadOnly | rvpaoKeepWithNext;
  P.Border().Style = rvbTriple;
  P.Border().BorderOffsets().Left = 3;
  P.Border().VisibleBorders().Top = false;
  P.Background().Color = clAqua;
  P.Background().BorderOffsets().Bottom = 2;
  P.DefStyleNo = 1;
  P.SetBaseStyleNo(0);
  P.SetStandard(false);
  // The stops are added in descending order, yet after loading the one at 100 comes first.
  for (int32_t Pos : {200, 100}) {
    TRVTabInfo* T = P.Tabs().Add();
    T->SetPosition(Pos);
    T->Leader = "-";
    T->Align = rvtaRight;
  }
  TMemIniFile Ini;
  P.SaveToINI(Ini, "P", "%s");
  // Nested parts have no section of their own; their keys are built by putting prefixes together.
  // The tab collection adds "Tab" to names that already begin with it, hence "TabTabCount".
  for (const char* Key : {"BorderOffsetsLeft", "BorderVisibleTop", "BackgroundColor", "BackgroundOffsetsBottom",
                          "TabTabCount", "TabTabPos0", "TabTabLeader1", "LSType", "KeepWithNext", "Standard"})
    EXPECT_TRUE(Ini.ValueExists("P", Key)) << Key;
  TParaInfo Q;
  Q.LoadFromINI(Ini, "P", "%s");
  EXPECT_TRUE(Q.IsEqualStyle(P, false, false));
  EXPECT_EQ(Q.GetBaseStyleNo(), 0);
  EXPECT_FALSE(Q.GetStandard());
  EXPECT_EQ(Q.Tabs().Items(0)->GetPosition(), 100);

  // A hostile tab count is bounded.
  TMemIniFile Bad;
  Bad.WriteString("P", "TabTabCount", "2000000000");
  Q.LoadFromINI(Bad, "P", "%s");
  EXPECT_LE(Q.Tabs().Count(), 10000);
}

TEST(IniStore, ListStyleKeepsStartFromAndLegalNumbering) {
  TRVListInfo L;
  L.OneLevelPreview = true;
  TRVListLevel* A = L.Levels().Add();
  A->ListType = rvlstUpperRoman;
  A->StartFrom = 4;
  A->FormatString = "%0:s.";
  A->Options = rvloLevelReset | rvloLegalStyleNumbering;
  // Only the first level is given a font. The second must come back without one, which FontOrNull
  // checks below.
  A->GetFont().SetSize(12);
  TRVListLevel* B = L.Levels().Add();
  B->ListType = rvlstUnicodeBullet;
  B->FormatStringW = u"\u2022\u00E9";
  B->LeftIndent = 24;
  TMemIniFile Ini;
  L.SaveToINI(Ini, "L", "List%s");
  // The UTF-16 text is stored as hex digits, low byte first: U+2022 becomes 2220 and U+00E9
  // becomes E900. The 1 that ends the key is the index of the level.
  EXPECT_EQ(Ini.ReadString("L", "ListLvlFormatStringW1", ""), "2220E900");
  EXPECT_TRUE(Ini.ValueExists("L", "OneLevelPreview"));
  TRVListInfo M;
  M.LoadFromINI(Ini, "L", "List%s");
  EXPECT_TRUE(M.IsEqualStyle(L, false, true));
  EXPECT_EQ(M.Levels().Items(0)->StartFrom, 4);
  EXPECT_EQ(M.Levels().Items(0)->Options, rvloLevelReset | rvloLegalStyleNumbering);
  EXPECT_EQ(M.Levels().Items(1)->FontOrNull(), nullptr);

  // A store written without the two new keys loads as before.
  TMemIniFile Old;
  Old.WriteString("L", "LevelsCount", "1");
  Old.WriteString("L", "LvlListType0", "3");
  Old.WriteString("L", "LvlContinuous0", "No");
  // M holds two levels from the load above, the first with StartFrom 4. Loading replaces them, so
  // one level remains and its StartFrom is back at 1.
  M.LoadFromINI(Old, "L", "%s");
  ASSERT_EQ(M.Levels().Count(), 1);
  EXPECT_EQ(M.Levels().Items(0)->StartFrom, 1);
  EXPECT_EQ(M.Levels().Items(0)->Options, rvloLevelReset);
  EXPECT_EQ(M.GetStyleName(), "List Style");
}

}  // namespace
}  // namespace quillamy
