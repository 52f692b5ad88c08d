/*
 * Lays out small documents whose characters have fixed widths and compares each result with an
 * expected string. A table holds the cases: each has a name, a client width and a function that
 * fills a fresh document with items and styles. The one test walks the table, formats each
 * document, by a whole pass or by the case's own call, and dumps the draw items as text. Positions
 * and sizes are compared exactly, so a shift of one pixel in wrapping, tabs, justification or
 * bidirectional order fails the case by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/rv_formatted_data.h"
#include "layout_test_doc.h"
#include "model/rv_graphic_item.h"
#include "model/rv_list_info.h"
#include "model/rv_tab_item.h"
#include "platform/graphics/bitmap.h"

namespace quillamy::test {
namespace {

// Paragraph number -1 continues the current paragraph, so a case first adds the item that opens
// it.
void AddTab(TLayoutDoc& D) {
  auto T = std::make_unique<TRVTabItemInfo>(D.Data.get());
  T->ParaNo = -1;
  D.Data->AddItem(std::string(), std::move(T));
}

// The picture takes up two pixels more each way than its bitmap: 10 by 40 appears as 12x42 in the
// dump. It joins the current paragraph and starts a new line only when it does not fit.
void AddPicture(TLayoutDoc& D, int32_t Width, int32_t Height) {
  auto P = TRVGraphicItemInfo::CreateWithGraphic(D.Data.get(), std::make_unique<TBitmap>(Width, Height), rvvaBaseline);
  P->ParaNo = -1;
  D.Data->AddItem(std::string(), std::move(P));
}

// Set changes the new style in place; the number that AddPara writes into No is what the cases
// then pass as an item's paragraph.
int AddParaWith(TLayoutDoc& D, const std::function<void(TParaInfo&)>& Set) {
  int No = 0;
  Set(D.AddPara(No));
  return No;
}

struct TGeometryCase {
  const char* Name;
  // Real pixels, not scaled by Dpi: the 192 dpi case needs 240 to wrap where 120 does at 96 dpi.
  int32_t Width;
  std::function<void(TLayoutDoc&)> Build;
  // Draw items in order, parted by bars: a star on the first of a line, item number, first
  // character (from 1) and length, left and top, width and height. Tabs, pictures, breaks and
  // markers show 0+0. The width already includes sb, the space added by justification; x is the
  // extra line height and h the document's height. After jumps, each hyperlink number is paired
  // with its draw item's index.
  const char* Expected;
  int Dpi = 96;
  // The formatting calls; a whole pass when not given.
  std::function<void(TLayoutDoc&)> Run = nullptr;
};

// Characters are 12 pixels wide, lines 23 high (ascent 17, descent 6); at 192 dpi 24 and 45.
// The list marker is the default bullet: 12 high, 2 below its base line, as wide as its indent.
const std::vector<TGeometryCase>& GeometryCases() {
  // Built once, on the first call, so the returned reference stays valid. A case that leaves out
  // the last members gets 96 dpi and a whole pass.
  static const std::vector<TGeometryCase> Cases = {
      {"a word longer than the line is cut", 120, [](TLayoutDoc& D) { D.Data->AddTextRaw("abcdefghijklmn", 0, 0, 0); },
       "*0:1+10 0,0 120x23 | *0:11+4 0,23 48x23 | h=46"},
      {"the space at a wrap is absorbed", 120, [](TLayoutDoc& D) { D.Data->AddTextRaw("aaaa bbbbbb", 0, 0, 0); },
       "*0:1+4 0,0 48x23 | *0:6+6 0,23 72x23 | h=46"},
      {"a final space that does not fit gets its own line", 120,
       [](TLayoutDoc& D) { D.Data->AddTextRaw("aaaa bbbbbbbbbb ", 0, 0, 0); },
       "*0:1+4 0,0 48x23 | *0:6+10 0,23 120x23 | *0:16+1 0,46 12x23 | h=69"},
      {"an empty paragraph is one space high", 120,
       [](TLayoutDoc& D) {
         // The empty item still gets a draw item of width 0 and a full line of 23, which puts "bb"
         // at 46 instead of 23.
         D.Data->AddTextRaw("aa", 0, 0, 0);
         D.Data->AddTextRaw("", 0, 0, 0);
         D.Data->AddTextRaw("bb", 0, 0, 0);
       },
       "*0:1+2 0,0 24x23 | *1:1+0 0,23 0x23 | *2:1+2 0,46 24x23 | h=69"},
      {"a break is 11 pixels high and adds the first paragraph style's space before", 120,
       [](TLayoutDoc& D) {
         // The 4 pixels count twice above the break: "aa" ends at 27 and the break starts at 27 +
         // 4 + 4 = 35. It ends at 46, and the usual 4 put "bb" at 50.
         D.Style->ParaStyles().GetItem(0)->SpaceBefore = 4;
         D.Data->AddTextRaw("aa", 0, 0, 0);
         D.Data->AddBreak();
         D.Data->AddTextRaw("bb", 0, 0, 0);
       },
       "*0:1+2 0,4 24x23 | *1:0+0 0,35 120x11 | *2:1+2 0,50 24x23 | h=73"},
      {"text after a right tab ends at the stop", 120,
       [](TLayoutDoc& D) {
         // "bc" is 24 wide and must end at 100, so it starts at 76 and the tab fills 12 to 76,
         // which is 64.
         const int P = AddParaWith(D, [](TParaInfo& P) {
           TRVTabInfo* T = P.Tabs().Add();
           T->SetPosition(100);
           T->Align = rvtaRight;
         });
         D.Data->AddTextRaw("a", 0, P, 0);
         AddTab(D);
         D.Data->AddTextRaw("bc", 0, -1, 0);
       },
       "*0:1+1 0,0 12x23 | 1:0+0 12,0 64x23 | 2:1+2 76,0 24x23 | h=23"},
      {"a right tab beyond the line's edge ends its text at the edge", 120,
       [](TLayoutDoc& D) {
         // The stop at 200 would put the text outside the line, so the edge replaces it: the tab
         // gets 120 - 24 = 96 pixels.
         const int P = AddParaWith(D, [](TParaInfo& P) {
           TRVTabInfo* T = P.Tabs().Add();
           T->SetPosition(200);
           T->Align = rvtaRight;
         });
         // Here the tab itself opens the paragraph, so it needs style P instead of the -1 that
         // AddTab sets.
         auto T = std::make_unique<TRVTabItemInfo>(D.Data.get());
         T->ParaNo = P;
         D.Data->AddItem(std::string(), std::move(T));
         D.Data->AddTextRaw("bc", 0, -1, 0);
       },
       "*0:0+0 0,0 96x23 | 1:1+2 96,0 24x23 | h=23"},
      {"text after a right tab past the line's edge stays on the line and ends at the edge", 120,
       [](TLayoutDoc& D) {
         const int P = AddParaWith(D, [](TParaInfo& P) {
           TRVTabInfo* T = P.Tabs().Add();
           // One pixel past the edge is the smallest overshoot. The tab shrinks to 120 - 24 - 12 =
           // 84, so "bc" is not pushed to a second line.
           T->SetPosition(121);
           T->Align = rvtaRight;
         });
         D.Data->AddTextRaw("a", 0, P, 0);
         AddTab(D);
         D.Data->AddTextRaw("bc", 0, -1, 0);
       },
       "*0:1+1 0,0 12x23 | 1:0+0 12,0 84x23 | 2:1+2 96,0 24x23 | h=23"},
      {"text after a right tab that is longer than the gap is not moved back", 120,
       [](TLayoutDoc& D) {
         const int P = AddParaWith(D, [](TParaInfo& P) {
           TRVTabInfo* T = P.Tabs().Add();
           // Between "a" and the stop there are 30 - 12 = 18 pixels, but the text needs 60. The
           // tab drops to width 0 and never goes negative, so the text starts at 12, right after
           // "a".
           T->SetPosition(30);
           T->Align = rvtaRight;
         });
         D.Data->AddTextRaw("a", 0, P, 0);
         AddTab(D);
         D.Data->AddTextRaw("bcdef", 0, -1, 0);
       },
       "*0:1+1 0,0 12x23 | 1:0+0 12,0 0x23 | 2:1+5 12,0 60x23 | h=23"},
      {"text after a centre tab is centred on the stop", 120,
       [](TLayoutDoc& D) {
         const int P = AddParaWith(D, [](TParaInfo& P) {
           TRVTabInfo* T = P.Tabs().Add();
           // Half of "bc" is 12 pixels, so it runs from 48 to 72 around the stop, and the tab
           // covers the 36 before it.
           T->SetPosition(60);
           T->Align = rvtaCenter;
         });
         D.Data->AddTextRaw("a", 0, P, 0);
         AddTab(D);
         D.Data->AddTextRaw("bc", 0, -1, 0);
       },
       "*0:1+1 0,0 12x23 | 1:0+0 12,0 36x23 | 2:1+2 48,0 24x23 | h=23"},
      {"justification spreads 10 pixels over 3 gaps as 3, 3, 4 and leaves the last line", 94,
       [](TLayoutDoc& D) {
         // The four words with their spaces take 12 + 3 * 24 = 84 of 94 pixels. Each gap gets 10 /
         // 3 = 3, and the last one also takes the remainder, so the line ends exactly at the edge.
         const int P = AddParaWith(D, [](TParaInfo& P) { P.Alignment = rvaJustify; });
         D.Data->AddTextRaw("a b c d eeeeeee", 0, P, 0);
       },
       "*0:1+1 0,0 12x23 | 0:2+2 12,0 27x23 sb=3 | 0:4+2 39,0 27x23 sb=3 | 0:6+2 66,0 28x23 sb=4 | "
       "*0:9+7 0,23 84x23 | h=46"},
      {"line spacing 150 percent adds half a line", 60,
       [](TLayoutDoc& D) {
         // Half of 23 is rounded down to 11. The extra also follows the last line, so the height
         // is 2 * (23 + 11) = 68.
         const int P = AddParaWith(D, [](TParaInfo& P) { P.LineSpacing = 150; });
         D.Data->AddTextRaw("aaaa bbbb", 0, P, 0);
       },
       "*0:1+4 0,0 48x23 x=11 | *0:6+4 0,34 48x23 x=11 | h=68"},
      {"line spacing 40 percent adds nothing", 60,
       [](TLayoutDoc& D) {
         // So small a percentage is ignored and the lines stand as at 100 percent, without an x in
         // the dump.
         const int P = AddParaWith(D, [](TParaInfo& P) { P.LineSpacing = 40; });
         D.Data->AddTextRaw("aaaa bbbb", 0, P, 0);
       },
       "*0:1+4 0,0 48x23 | *0:6+4 0,23 48x23 | h=46"},
      {"line spacing 80 percent pulls the next line up by a fifth", 60,
       [](TLayoutDoc& D) {
         // A fifth of 23 is 4.6, cut to 4, so the second line starts at 19. The last line is
         // shortened too: 19 + 23 - 4 = 38.
         const int P = AddParaWith(D, [](TParaInfo& P) { P.LineSpacing = 80; });
         D.Data->AddTextRaw("aaaa bbbb", 0, P, 0);
       },
       "*0:1+4 0,0 48x23 x=-4 | *0:6+4 0,19 48x23 x=-4 | h=38"},
      {"right-to-left words come out reversed", 120,
       [](TLayoutDoc& D) {
         // Only the order is reversed: the alignment stays left, so the 96 pixels of text fill 0
         // to 96 and the first word stands rightmost, at 72.
         const int P = AddParaWith(D, [](TParaInfo& P) { P.BiDiMode = rvbdRightToLeft; });
         D.Data->AddTextRaw(U(u"\u05D0\u05D1"), 1, P, 0);
         D.Data->AddTextRaw(U(u" \u05D2\u05D3"), 1, -1, 0);
         D.Data->AddTextRaw(U(u" \u05D4\u05D5"), 1, -1, 0);
       },
       "*0:1+2 72,0 24x23 | 1:1+3 36,0 36x23 | 2:1+3 0,0 36x23 | h=23"},
      {"a soft hyphen at a wrap is shown with its width", 72,
       [](TLayoutDoc& D) { D.Data->AddTextRaw(U(u"abcde\u00ADfghij"), 1, 0, 0); },
       "*0:1+6 0,0 72x23 | *0:7+5 0,23 60x23 | h=46"},
      {"the pieces of a wrapped hyperlink share its number", 60,
       [](TLayoutDoc& D) {
         // Both pieces of item 0 carry number 0. Items 1 and 2 get numbers of their own, although
         // they share a style and a line.
         D.Data->AddTextRaw("aaaa bbbb", 2, 0, 0);
         D.Data->AddTextRaw("cc", 2, 0, 0);
         D.Data->AddTextRaw("dd", 2, -1, 0);
       },
       "*0:1+4 0,0 48x23 | *0:6+4 0,23 48x23 | *1:1+2 0,46 24x23 | 2:1+2 24,46 24x23 | h=69 jumps 0@0 0@1 1@2 2@3"},
      {"a tall picture raises the text before it", 120,
       [](TLayoutDoc& D) {
         D.Data->AddTextRaw("aa", 0, 0, 0);
         AddPicture(D, 10, 40);
         D.Data->AddTextRaw("bb", 0, -1, 0);
       },
       "*0:1+2 0,24 24x23 | 1:0+0 24,0 12x42 | 2:1+2 36,24 24x23 | h=47"},
      {"at 192 dpi the same document is laid out twice as wide", 240,
       [](TLayoutDoc& D) { D.Data->AddTextRaw("aaaa bbbbbb", 0, 0, 0); },
       "*0:1+4 0,0 96x45 | *0:6+6 0,45 144x45 | h=90", 192},
      {"a scroll bar that appears narrows the lines in a second pass", 144,
       [](TLayoutDoc& D) {
         // At 144 pixels "aaaaa bbbbb" (132) fits on one line, giving two lines and a height of
         // 46. That exceeds the client height of 30, so the bar takes 24 pixels, and at 120 each
         // word needs its own line.
         D.Data->AddTextRaw("aaaaa bbbbb ccccc", 0, 0, 0);
         D.Data->ClientHeight = 30;
         D.Data->VScrollBarWidth = 24;
       },
       "*0:1+5 0,0 60x23 | *0:7+5 0,23 60x23 | *0:13+5 0,46 60x23 | h=69", 96},
      {"a tail-only pass appends the new paragraph below", 120,
       [](TLayoutDoc& D) {
         // The first paragraph is laid out here, as the tail-only pass in Run adds to an existing
         // layout. Only the two items added after FormatAll are new to it.
         D.Data->AddTextRaw("aaaa", 0, 0, 0);
         D.Data->FormatAll();
         D.Data->AddTextRaw("bb cc", 0, 0, 0);
         D.Data->AddTextRaw("dd", 2, -1, 0);
       },
       "*0:1+4 0,0 48x23 | *1:1+5 0,23 60x23 | 2:1+2 60,23 24x23 | h=46 jumps 0@2", 96,
       [](TLayoutDoc& D) { D.Data->Format({.OnlyTail = true}); }},
      {"an item after a list marker stays on the marker's line", 60,
       [](TLayoutDoc& D) {
         // The marker is 100 wide, more than the 40 allowed for a line. The text still begins
         // beside it with one character, "a", and the normal width applies from the next line on:
         // "bc" and then "def".
         D.Data->MaxTextWidth = 40;
         TRVListLevel* V = D.Style->ListStyles().Add()->Levels().Add();
         V->FirstIndent = 100;
         D.Data->AddTextRaw("abc def", 0, 0, 0);
         // The marker becomes item 0 and moves the text to item 1. Its top is 17 + 2 - 12 = 7: 12
         // high and ending 2 below the base line.
         D.Data->SetListMarker(0, 0, 0, 1, 0, false);
       },
       "*0:0+0 0,7 100x12 | 1:1+1 100,0 12x23 | *1:2+2 0,23 24x23 | *1:5+3 0,46 36x23 | h=69"},
      {"a left-to-right justified paragraph is spread as one without a reading order", 94,
       [](TLayoutDoc& D) {
         const int P = AddParaWith(D, [](TParaInfo& P) {
           // Naming a reading order must not change the result, so the expected string equals that
           // of the plain justified case with the same text and width.
           P.Alignment = rvaJustify;
           P.BiDiMode = rvbdLeftToRight;
         });
         D.Data->AddTextRaw("a b c d eeeeeee", 0, P, 0);
       },
       "*0:1+1 0,0 12x23 | 0:2+2 12,0 27x23 sb=3 | 0:4+2 39,0 27x23 sb=3 | 0:6+2 66,0 28x23 sb=4 | "
       "*0:9+7 0,23 84x23 | h=46"},
      {"a right-to-left justified paragraph is not spread", 94,
       [](TLayoutDoc& D) {
         // The words keep their natural 12 + 3 * 24 = 84 pixels, from 0 to 84, and the 10 left
         // over are not shared out.
         const int P = AddParaWith(D, [](TParaInfo& P) {
           P.Alignment = rvaJustify;
           P.BiDiMode = rvbdRightToLeft;
         });
         D.Data->AddTextRaw(U(u"\u05D0 \u05D1 \u05D2 \u05D3 \u05D4\u05D4\u05D4\u05D4\u05D4\u05D4\u05D4"), 1, P, 0);
       },
       "*0:1+1 72,0 12x23 | 0:2+2 48,0 24x23 | 0:4+2 24,0 24x23 | 0:6+2 0,0 24x23 | *0:9+7 0,23 84x23 | h=46"},
      {"a centred line wider than the line stays at the left edge", 120,
       [](TLayoutDoc& D) {
         // The line is 100 wide, not 120: "aa" starts at (100 - 24) / 2 = 38. For the picture the
         // same sum gives -26, which is raised to 0.
         D.Data->MaxTextWidth = 100;
         const int P = AddParaWith(D, [](TParaInfo& P) { P.Alignment = rvaCenter; });
         D.Data->AddTextRaw("aa", 0, P, 0);
         AddPicture(D, 150, 10);
       },
       "*0:1+2 38,0 24x23 | *1:0+0 0,23 152x12 | h=35"},
      {"a right-aligned line wider than the line moves left", 120,
       [](TLayoutDoc& D) {
         // Unlike centring, this has no lower limit: "aa" starts at 100 - 24 = 76 and the picture
         // at 100 - 152 = -52.
         D.Data->MaxTextWidth = 100;
         const int P = AddParaWith(D, [](TParaInfo& P) { P.Alignment = rvaRight; });
         D.Data->AddTextRaw("aa", 0, P, 0);
         AddPicture(D, 150, 10);
       },
       "*0:1+2 76,0 24x23 | *1:0+0 -52,23 152x12 | h=35"},
      {"a soft hyphen inside a line takes no room", 120,
       [](TLayoutDoc& D) { D.Data->AddTextRaw(U(u"abc\u00ADdef"), 1, 0, 0); }, "*0:1+7 0,0 72x23 | h=23"},
      {"a soft hyphen shown as a special character is as wide as a character", 120,
       [](TLayoutDoc& D) {
         // The option makes the soft hyphen a visible character, so seven characters take 84
         // pixels instead of 72.
         D.Data->Options |= rvoShowSpecialCharacters;
         D.Data->AddTextRaw(U(u"abc\u00ADdef"), 1, 0, 0);
       },
       "*0:1+7 0,0 84x23 | h=23"},
      {"a soft hyphen shown as a special character at a wrap adds no hyphen", 72,
       [](TLayoutDoc& D) {
         // The visible sign already counts as the fifth character, 5 * 12 = 60. Adding a wrap
         // hyphen as well would make the piece 72 wide.
         D.Data->Options |= rvoShowSpecialCharacters;
         D.Data->AddTextRaw(U(u"abcd\u00ADfghij"), 1, 0, 0);
       },
       "*0:1+5 0,0 60x23 | *0:6+5 0,23 60x23 | h=46"},
      {"of several spaces at a wrap only one is dropped", 120,
       [](TLayoutDoc& D) { D.Data->AddTextRaw("aaaa   bbbbbb", 0, 0, 0); },
       "*0:1+6 0,0 72x23 | *0:8+6 0,23 72x23 | h=46"},
      {"justification leaves what stands before the line's last tab", 160,
       [](TLayoutDoc& D) {
         // The line takes up 84 of 160 pixels, and all 76 left over go to the single gap after the
         // tab. Stretching the gap between "a" and "b" would shift the tab and the text aligned by
         // it.
         const int P = AddParaWith(D, [](TParaInfo& P) { P.Alignment = rvaJustify; });
         D.Data->AddTextRaw("a b", 0, P, 0);
         AddTab(D);
         D.Data->AddTextRaw("c d eeeeeeeeee", 0, -1, 0);
       },
       "*0:1+1 0,0 12x23 | 0:2+2 12,0 24x23 | 1:0+0 36,0 12x23 | 2:1+1 48,0 12x23 | 2:2+2 60,0 100x23 sb=76 | "
       "*2:5+10 0,23 120x23 | h=46"},
      {"a letter keeps its combining mark at a wrap", 120,
       [](TLayoutDoc& D) { D.Data->AddTextRaw(U(u"abcdefghie\u0301jk"), 1, 0, 0); },
       "*0:1+11 0,0 120x23 | *0:12+2 0,23 24x23 | h=46"},
      {"a letter keeps both its marks at a wrap", 120,
       [](TLayoutDoc& D) { D.Data->AddTextRaw(U(u"abcdefghij\u0301\u0302k"), 1, 0, 0); },
       "*0:1+12 0,0 120x23 | *0:13+1 0,23 12x23 | h=46"},
      // A word that goes on in the next item moves to the next line whole, whatever form the
      // next item's text is stored in.
      {"a word going on in an 8-bit item wraps whole", 120,
       [](TLayoutDoc& D) {
         // "bbbb" alone would fit, ending at 108, but with "cc" the word ends at 132, past 120. So
         // the wrap comes before "bbbb", inside item 0.
         D.Data->AddTextRaw("aaaa bbbb", 0, 0, 0);
         D.Data->AddTextRaw("cc dd", 0, -1, 0);
       },
       "*0:1+4 0,0 48x23 | *0:6+4 0,23 48x23 | 1:1+5 48,23 60x23 | h=46"},
      {"a word going on in a Unicode item wraps whole", 120,
       [](TLayoutDoc& D) {
         // The same text and expected string as in the 8-bit case; only the second item's style
         // differs.
         D.Data->AddTextRaw("aaaa bbbb", 0, 0, 0);
         D.Data->AddTextRaw(U(u"cc dd"), 1, -1, 0);
       },
       "*0:1+4 0,0 48x23 | *0:6+4 0,23 48x23 | 1:1+5 48,23 60x23 | h=46"},
      {"a word going on in a double-byte item wraps whole", 120,
       [](TLayoutDoc& D) {
         // The document comes with styles 0 to 3, so this one is number 4. Its size of 15 points
         // keeps the 12 pixel advance, and the positions stay equal to those of the two cases
         // before.
         TFontInfo* F = D.Style->TextStyles().Add();
         F->FontName = "Courier New";
         F->Size = 15;
         F->Charset = 128;
         D.Data->AddTextRaw("aaaa bbbb", 0, 0, 0);
         D.Data->AddTextRaw("cc dd", 4, -1, 0);
       },
       "*0:1+4 0,0 48x23 | *0:6+4 0,23 48x23 | 1:1+5 48,23 60x23 | h=46"},
      // Text glued to the next item is measured in that item's font; the item itself is laid
      // out in its own font afterwards, whatever width the glued part had.
      {"a word going on in a twice larger item wraps by the larger width", 120,
       [](TLayoutDoc& D) {
         // In its own font "cc" is 48 wide, and 84 + 48 = 132 does not fit. Measured in the first
         // item's font it would end at 108 and wrongly stay on the line.
         D.Data->AddTextRaw("aaaa bb", 0, 0, 0);
         D.Data->AddTextRaw("cc", 3, -1, 0);
       },
       "*0:1+4 0,0 48x23 | *0:6+2 0,39 24x23 | 1:1+2 24,23 48x45 | h=68"},
      {"an item after a combining mark that begins a larger item keeps its own font", 280,
       [](TLayoutDoc& D) {
         // Twice the usual size, so that a wrong font shows: item 1 must be 45 high, with a space
         // and a "c" of 24 each. The mark has no width, and 228 + 48 = 276 fits in 280.
         TFontInfo* F = D.Style->TextStyles().Add();
         F->FontName = "Courier New";
         F->Size = 30;
         F->Unicode = true;
         D.Data->AddTextRaw(U(u"aaaa bbbbbbbbbbbbbb"), 1, 0, 0);
         D.Data->AddTextRaw(U(u"\u0301 c"), 4, -1, 0);
       },
       "*0:1+19 0,16 228x23 | 1:1+3 228,0 48x45 | h=45"},
      // Justified text is placed word by word; the words inside an item that fit take a short
      // way, which must place them as the general one does.
      {"the justified words of a hyperlink share its number", 94,
       [](TLayoutDoc& D) {
         // "aa bb" takes 60 of 94 pixels, so its one gap gets 34, even though it lies where the
         // plain item meets the hyperlink. The four pieces of the hyperlink, draw items 1 to 4,
         // all carry number 0.
         const int P = AddParaWith(D, [](TParaInfo& P) { P.Alignment = rvaJustify; });
         D.Data->AddTextRaw("aa", 0, P, 0);
         D.Data->AddTextRaw(" bb cc dd ee", 2, -1, 0);
         D.Data->AddTextRaw(" ff", 0, -1, 0);
       },
       "*0:1+2 0,0 24x23 | 1:1+3 24,0 70x23 sb=34 | *1:5+2 0,23 24x23 | 1:7+3 24,23 70x23 sb=34 | "
       "*1:11+2 0,46 24x23 | 2:1+3 24,46 36x23 | h=69 jumps 0@1 0@2 0@3 0@4"},
      {"justified Unicode words with a soft hyphen, a hidden space and a surrogate pair", 94,
       [](TLayoutDoc& D) {
         const int P = AddParaWith(D, [](TParaInfo& P) { P.Alignment = rvaJustify; });
         // Lengths count UTF-16 units, so the surrogate pair and "e" give 3. On the first line the
         // soft hyphen and the hidden space have no width, and the 22 pixels left split into 11
         // and 11. The second line's words take 86, and the hyphen shown at its end brings it to
         // 98, past the edge, so nothing is left to spread.
         D.Data->AddTextRaw(U(u"a b\u00AD c\u200Bd \U0001D400e f gg\u00AD hh ii"), 1, P, 0);
       },
       "*0:1+1 0,0 12x23 | 0:2+3 12,0 35x23 sb=11 | 0:5+4 47,0 47x23 sb=11 | *0:10+3 0,23 26x23 | "
       "0:13+2 26,23 24x23 | 0:15+4 50,23 48x23 | *0:20+2 0,46 24x23 | 0:22+3 24,46 36x23 | h=69"},
      {"justified Unicode words measured as printing measures them", 94,
       [](TLayoutDoc& D) {
         // The flag must be set before the pass. It sends "gg" to the next line, so the gap before
         // "f" gets 94 - 50 = 44 and the document grows from three lines to four.
         D.Data->Flags |= rvflPrintingMeasure;
         const int P = AddParaWith(D, [](TParaInfo& P) { P.Alignment = rvaJustify; });
         D.Data->AddTextRaw(U(u"a b\u00AD c\u200Bd \U0001D400e f gg\u00AD hh ii"), 1, P, 0);
       },
       "*0:1+1 0,0 12x23 | 0:2+3 12,0 35x23 sb=11 | 0:5+4 47,0 47x23 sb=11 | *0:10+3 0,23 26x23 | "
       "0:13+2 26,23 68x23 sb=44 | *0:16+3 0,46 24x23 | 0:19+3 24,46 70x23 sb=34 | *0:23+2 0,69 24x23 | "
       "h=92"},
      {"a justified paragraph that may not wrap keeps its words on one line", 94,
       [](TLayoutDoc& D) {
         // The text is still cut into words, but none is stretched, and the last one runs from 84
         // to 180, far past the edge.
         const int P = AddParaWith(D, [](TParaInfo& P) {
           P.Alignment = rvaJustify;
           P.Options |= rvpaoNoWrap;
         });
         D.Data->AddTextRaw("a b c d eeeeeee", 0, P, 0);
       },
       "*0:1+1 0,0 12x23 | 0:2+2 12,0 24x23 | 0:4+2 36,0 24x23 | 0:6+2 60,0 24x23 | 0:8+8 84,0 96x23 | "
       "h=23"},
      {"right-to-left words in a left-to-right justified paragraph after spaces keep their places", 130,
       [](TLayoutDoc& D) {
         // The first line needs 24 + 12 + 24 + 36 = 96 of 130 pixels, and its three gaps get 11,
         // 11 and 12. The last gap belongs to item 2's space, which the wrap absorbed: a draw item
         // of length 0 that is only as wide as its share.
         const int P = AddParaWith(D, [](TParaInfo& P) {
           P.Alignment = rvaJustify;
           P.BiDiMode = rvbdLeftToRight;
         });
         D.Data->AddTextRaw("ab ", 0, P, 0);
         D.Data->AddTextRaw(U(u"\u05D0\u05D1 \u05D2\u05D3"), 1, -1, 0);
         D.Data->AddTextRaw(" cd ee ff gg", 0, -1, 0);
       },
       "*0:1+2 0,0 24x23 | 0:3+1 24,0 23x23 sb=11 | 1:1+2 47,0 24x23 | 1:3+3 71,0 47x23 sb=11 | "
       "2:1+0 118,0 12x23 sb=12 | *2:2+2 0,23 24x23 | 2:4+3 24,23 53x23 sb=17 | 2:7+3 77,23 53x23 sb=17 | "
       "*2:11+2 0,46 24x23 | h=69"},
      {"8-bit Hebrew after Unicode Hebrew in a left-to-right paragraph is reversed", 130,
       [](TLayoutDoc& D) {
         // The first line has 130 - 108 = 22 pixels to share, as 7, 7 and 8. Item 1 comes first in
         // the text but stands rightmost, at 106, with the pieces of item 2 to its left at 43 and
         // 67.
         TFontInfo* F = D.Style->TextStyles().Add();
         F->FontName = "Courier New";
         F->Size = 15;
         F->Charset = 177;
         const int P = AddParaWith(D, [](TParaInfo& P) {
           P.Alignment = rvaJustify;
           P.BiDiMode = rvbdLeftToRight;
         });
         D.Data->AddTextRaw("ab ", 0, P, 0);
         D.Data->AddTextRaw(U(u"\u05D0\u05D1"), 1, -1, 0);
         D.Data->AddTextRaw("\xE2\xE3 \xE4", 4, -1, 0);
         D.Data->AddTextRaw(" cd ee ff gg", 0, -1, 0);
       },
       "*0:1+2 0,0 24x23 | 0:3+1 24,0 19x23 sb=7 | 1:1+2 106,0 24x23 | 2:1+2 43,0 24x23 | "
       "2:3+2 67,0 31x23 sb=7 | 3:1+0 98,0 8x23 sb=8 | *3:2+2 0,23 24x23 | 3:4+3 24,23 53x23 sb=17 | "
       "3:7+3 77,23 53x23 sb=17 | *3:11+2 0,46 24x23 | h=69"},
      {"neutral text of a right-to-left style in a left-to-right paragraph is reversed", 200,
       [](TLayoutDoc& D) {
         // Digits alone do not make a text right-to-left, so the order must come from the style:
         // "34" lands at 36, left of "12 " at 60.
         TFontInfo* F = D.Style->TextStyles().Add();
         F->FontName = "Courier New";
         F->Size = 15;
         F->BiDiMode = rvbdRightToLeft;
         const int P = AddParaWith(D, [](TParaInfo& P) { P.BiDiMode = rvbdLeftToRight; });
         D.Data->AddTextRaw("ab ", 0, P, 0);
         D.Data->AddTextRaw("12 ", 4, -1, 0);
         D.Data->AddTextRaw("34", 4, -1, 0);
       },
       "*0:1+3 0,0 36x23 | 1:1+3 60,0 36x23 | 2:1+2 36,0 24x23 | h=23"},
      {"justified words with character spacing", 188,
       [](TLayoutDoc& D) {
         // At 192 dpi the spacing of 2 becomes 4, so a character takes 28 pixels. "a b c" needs
         // 140 of 188 and its two gaps get 24 each. "d" stays alone and has no gap to stretch; the
         // seven letters after it need 196 and are cut after six.
         D.Style->TextStyles().GetItem(0)->CharSpacing = 2;
         const int P = AddParaWith(D, [](TParaInfo& P) { P.Alignment = rvaJustify; });
         D.Data->AddTextRaw("a b c d eeeeeee", 0, P, 0);
       },
       "*0:1+1 0,0 28x45 | 0:2+2 28,0 80x45 sb=24 | 0:4+2 108,0 80x45 sb=24 | *0:7+1 0,45 28x45 | "
       "*0:9+6 0,90 168x45 | *0:15+1 0,135 28x45 | h=180",
       192},
  };
  return Cases;
}

TEST(FormatGeometry, ExactOnFixedAdvances) {
  for (const TGeometryCase& C : GeometryCases()) {
    // Each case gets its own document, because many of them change styles, options or flags that
    // would otherwise carry over.
    TLayoutDoc D(C.Dpi, C.Width);
    C.Build(D);
    if (C.Run)
      C.Run(D);
    else
      D.Data->FormatAll();
    // A mismatch does not stop the loop, so one run reports every failing case.
    EXPECT_EQ(DumpLayout(*D.Data), C.Expected) << C.Name;
  }
}

}  // namespace
}  // namespace quillamy::test
