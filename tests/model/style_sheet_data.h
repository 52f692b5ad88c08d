// A style sheet with one style of every kind whose properties are all set, and a comparison of
// two style collections, for the stream and RVF tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "model/rv_style.h"
#include "platform/graphics/bitmap.h"

namespace quillamy::test {

// The default sheet plus text style 6, paragraph style 2 and list style 0.
inline std::unique_ptr<TRVStyle> RichSheet() {
  auto S = std::make_unique<TRVStyle>();
  TFontInfo* F = S->TextStyles().Add();
  F->SetStyleName("Every property");
  // Text styles 1 and 2 (NextStyleNo below) already exist in the default sheet, so both links
  // point at real styles and not at this one, which is number 6.
  F->SetBaseStyleNo(1);
  F->SetStandard(false);
  F->SetStyleTemplateId(77);
  F->Charset = 204;
  F->FontName = "Courier New";
  F->Size = 13;
  F->Style = TFontStyles(fsBold) | TFontStyles(fsStrikeOut);
  F->VShift = -30;
  // The three bytes of this colour differ from one another, as do those of BackColor, so a swapped
  // or lost channel would show in a comparison.
  F->Color = 0x123456;
  F->BackColor = 0x654321;
  F->HoverBackColor = 0x111111;
  F->HoverColor = 0x222222;
  F->StyleEx = rvfsOverline | rvfsAllCaps;
  F->Jump = true;
  F->JumpCursor = -21;
  F->CharScale = 80;
  F->CharSpacing = 3;
  F->BiDiMode = rvbdRightToLeft;
  F->Protection = rvprStickToBottom | rvprModifyProtect;
  F->Options = rvteoRTFCode;
  F->NextStyleNo = 2;
  F->Unicode = true;
  // Bits 0 and 25 are set, so a copy that kept just the low 16 bits would lose one of them.
  F->ModifiedProperties = TRVFontInfoProperties::FromBits(0x2000001);

  TParaInfo* P = S->ParaStyles().Add();
  P->SetStyleName("Bordered");
  P->FirstIndent = -10;
  P->LeftIndent = 20;
  P->RightIndent = 5;
  P->SpaceBefore = 6;
  P->SpaceAfter = 7;
  P->Alignment = rvaJustify;
  P->LineSpacing = 12;
  P->LineSpacingType = rvlsSpaceBetween;
  P->Options = rvpaoKeepWithNext | rvpaoNoWrap;
  P->BiDiMode = rvbdLeftToRight;
  P->Border().Style = rvbThickOutside;
  P->Border().Width = 2;
  P->Border().InternalWidth = 3;
  P->Border().Color = 0xFF;
  P->Border().VisibleBorders().SetValues(false, true, false, true);
  P->Border().BorderOffsets().Top = 4;
  P->Background().Color = 0xEEEEEE;
  P->Background().BorderOffsets().SetAll(2);
  // The stops go in out of order, and only the one at 200 gets a leader, so a leader that ended up
  // at another position would be noticed.
  for (int32_t Pos : {300, 100, 200}) {
    TRVTabInfo* T = P->Tabs().Add();
    T->SetPosition(Pos);
    T->Align = rvtaCenter;
    T->Leader = Pos == 200 ? "." : "";
  }
  P->NextParaNo = 0;
  P->DefStyleNo = 3;
  P->ModifiedProperties1 = TRVParaInfoProperties::FromBits(0x5);
  // The cast is needed because shifting a 32-bit int by 33 is undefined. The bit lies above the
  // low 32, so it is lost if the set is narrowed on its way through a stream.
  P->ModifiedProperties2 = TRVParaInfoProperties::FromBits(uint64_t(1) << 33);

  TRVListInfo* L = S->ListStyles().Add();
  L->SetStyleName("Numbered");
  L->OneLevelPreview = true;
  L->SetListID(4242);
  TRVListLevel* L0 = L->Levels().Add();
  L0->ListType = rvlstDecimal;
  L0->StartFrom = 5;
  L0->FormatString = "%0:s.";
  L0->LeftIndent = 24;
  L0->MarkerIndent = 4;
  L0->MarkerAlignment = rvmaRight;
  L0->Options = rvloLegalStyleNumbering;
  L0->GetFont().SetName("Times New Roman");
  L0->GetFont().SetSize(11);
  L0->GetFont().SetStyle(TFontStyles(fsItalic));
  L0->GetFont().SetColor(0x0000FF);
  // Each of the three levels has another list type and fills other fields: level 0 a number format
  // and a font, level 1 a wide string with an empty narrow one, level 2 a picture.
  TRVListLevel* L1 = L->Levels().Add();
  L1->ListType = rvlstUnicodeBullet;
  L1->FormatStringW = u"\u2022\u25E6";
  L1->FormatString = "";
  TRVListLevel* L2 = L->Levels().Add();
  L2->ListType = rvlstPicture;
  // Width and height differ, 3 against 2, so exchanging them would show.
  auto Bmp = std::make_shared<TBitmap>(3, 2);
  L2->SetPicture(Bmp);
  return S;
}

// Compares two collections index by index, so order matters. A difference in count ends the helper
// before Items could be asked for an index that B lacks, but it ends only the helper: the calling
// test runs on. Name, base style and the standard flag get their own checks, so a failure names
// the field as well as the index.
template <class TStyles>
void ExpectSameStyles(const TStyles& A, const TStyles& B) {
  ASSERT_EQ(A.Count(), B.Count());
  for (int I = 0; I < A.Count(); ++I) {
    EXPECT_TRUE(A.Items(I)->IsEqualStyle(*B.Items(I), false, false)) << I;
    EXPECT_EQ(A.Items(I)->GetStyleName(), B.Items(I)->GetStyleName()) << I;
    EXPECT_EQ(A.Items(I)->GetBaseStyleNo(), B.Items(I)->GetBaseStyleNo()) << I;
    EXPECT_EQ(A.Items(I)->GetStandard(), B.Items(I)->GetStandard()) << I;
  }
}

}  // namespace quillamy::test
