// The key sequences that the engine's key tests and the Qt widget's key tests both run: what a
// window delivers (a key code with its shift state and the text the key types), the text the
// document shows afterwards, the undo groups made and the Ctrl+Z presses that take them back.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editing/rv_edit_data.h"
#include "editing/rv_editor.h"
#include "model/rv_item.h"
#include "platform/base/unicode_strings.h"

namespace quillamy::test {

// "|" starts a paragraph, "/" a line break; then the text (UTF-8) or [tab], [N] for other items.
inline std::string KeyDump(TRVEditRVData& D) {
  std::ostringstream S;
  // Text items that continue a paragraph add no mark of their own, so the dump shows neither item
  // borders nor styles. A Chinese character put into "abcdef" as an item of another style still
  // reads "|abc", the character, "def".
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    // The paragraph test comes first and the line break test is its else, so an item gets at most
    // one mark. Enter inside "abcdef" gives "|abc|def", Shift+Enter "|abc/def".
    if (It->StartsParagraph())
      S << "|";
    else if (It->GetLineBreakBefore())
      S << "/";
    if (It->StyleNo >= 0)
      S << Utf16ToUtf8(D.GetItemTextW(I));
    else if (It->StyleNo == rvsTab)
      S << "[tab]";
    else
      S << "[" << It->StyleNo << "]";
  }
  return S.str();
}

// The constructor is not explicit and has defaults, so the table can write a press as a bare
// braced list. {VK_LEFT} is a key without text, and {0, 0, u"x"} is text without a key code.
struct TKeyPress {
  TKeyPress(uint16_t AKey = 0, TShiftState AShift = 0, std::u16string AText = {})
      : Key(AKey), Shift(AShift), Text(std::move(AText)) {}
  uint16_t Key;
  TShiftState Shift;
  std::u16string Text;
};

// The presses of typing Text on a keyboard: letters and the space have their key codes.
inline std::vector<TKeyPress> Typed(const std::u16string& Text) {
  std::vector<TKeyPress> Keys;
  // The loop goes by UTF-16 units, so a character outside the basic plane would become two
  // presses. "Hi yo" gives five: 'H' with Shift, 'I', VK_SPACE, 'Y' and 'O'.
  for (const char16_t C : Text) {
    uint16_t Key = 0;
    // Key codes of letters are their capitals: u'x' - u'a' + 'A' is 'X'. The case of the letter
    // survives in the press's text and in its shift state. Characters outside these three tests
    // keep key code 0.
    if (C >= u'a' && C <= u'z') Key = static_cast<uint16_t>(C - u'a' + 'A');
    if (C >= u'A' && C <= u'Z') Key = static_cast<uint16_t>(C);
    if (C == u' ') Key = VK_SPACE;
    Keys.emplace_back(Key, static_cast<TShiftState>(C >= u'A' && C <= u'Z' ? ssShift : 0), std::u16string(1, C));
  }
  return Keys;
}

// A is taken by value, so a chain such as Home + "x" + End + "y" appends to a copy and leaves its
// operands alone. A bare braced list cannot be an operand of +, hence the spelled-out vector type
// in the table.
inline std::vector<TKeyPress> operator+(std::vector<TKeyPress> A, const std::vector<TKeyPress>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The table fills this aggregate by position, so a field added or moved here must be added or
// moved in each row too.
struct TKeySequenceCase {
  const char* Name;
  std::vector<const char*> Paragraphs;  // of text style 0
  // The item index counts from 0, the offset from 1. In "abcdef" offset 4 lies between c and d,
  // and offset 7 after the f.
  int CaretItem, CaretOffs;
  TRVEditorOptions Options;
  std::vector<TKeyPress> Keys;
  // In a literal that ends in a hex escape, following text such as "def" must be a separate
  // literal, because d, e and f would be read as further hex digits.
  const char* After;  // KeyDump afterwards
  // Counted after the last key, so a group that the keys themselves undo is not included: Enter
  // followed by Alt+Backspace expects 0.
  int Groups;         // undo groups made
  // This can exceed Groups, since typed characters share a group but are taken back one at a time:
  // "Hi yo" is one group and five presses. A surrogate pair counts as one character here.
  int UndoPresses;    // Ctrl+Z presses that give the document back
  // Enter refused by the options beeps once, while a refused Shift+Enter is silent.
  int Beeps;
};

inline std::vector<TKeySequenceCase> KeySequenceCases() {
  // The default options accept tabs and returns. Rows that refuse returns add a flag to them, but
  // the row that refuses tabs passes rvoCtrlJumps alone.
  const TRVEditorOptions Def = RVDefaultEditorOptions;
  // The press carries both a key code and a "\r", yet must make a single break, so an editor that
  // handled both would fail these rows.
  const TKeyPress Enter{VK_RETURN, 0, u"\r"}, ShiftEnter{VK_RETURN, ssShift, u"\r"};
  const TKeyPress Backspace{VK_BACK, 0, u"\b"}, CtrlBackspace{VK_BACK, ssCtrl, u"\b"};
  // X11 gives Delete the text DEL, which is no text.
  const TKeyPress Delete{VK_DELETE, 0, u"\x7F"}, ShiftDelete{VK_DELETE, ssShift, u"\x7F"};
  const TKeyPress Left{VK_LEFT}, Right{VK_RIGHT}, Up{VK_UP}, Down{VK_DOWN};
  const TKeyPress ShiftLeft{VK_LEFT, ssShift}, ShiftRight{VK_RIGHT, ssShift}, CtrlLeft{VK_LEFT, ssCtrl};
  // From the start of "abc def" this selects the space after the word too, so Delete leaves "def".
  const TKeyPress CtrlShiftRight{VK_RIGHT, ssCtrl | ssShift};
  const TKeyPress Home{VK_HOME}, End{VK_END}, CtrlHome{VK_HOME, ssCtrl}, CtrlEnd{VK_END, ssCtrl};
  // With two short paragraphs the page keys run to the ends of the document ("|yabc|defx"),
  // whereas Down and Up keep the horizontal position ("|abyc|dxef").
  const TKeyPress PageUp{VK_PRIOR}, PageDown{VK_NEXT}, ShiftHome{VK_HOME, ssShift};
  const TKeyPress Tab{VK_TAB, 0, u"\t"}, CtrlTab{VK_TAB, ssCtrl, u"\t"};
  // Ctrl with a letter delivers a control character as text: Z is the 26th letter, hence 0x1A. It
  // must not end up in the document.
  const TKeyPress CtrlZ{'Z', ssCtrl, u"\x1A"}, CtrlShiftZ{'Z', ssCtrl | ssShift, u"\x1A"};
  // Both carry the same key and text as a plain Backspace, so the shift state alone tells undo and
  // redo from deleting.
  const TKeyPress AltShiftBackspace{VK_BACK, ssAlt | ssShift, u"\b"}, AltBackspace{VK_BACK, ssAlt, u"\b"};
  // The Ctrl+Y row presses it after Enter and Ctrl+Z, when there is a step to redo, and still
  // expects "|abcdef": Ctrl+Y is no redo key here.
  const TKeyPress CtrlY{'Y', ssCtrl, u"\x19"}, Insert{VK_INSERT}, Escape{VK_ESCAPE, 0, u"\x1B"};
  // X11 gives a letter with Alt its letter as text; a letter with AltGr (Ctrl+Alt) its character.
  const TKeyPress AltJ{'J', ssAlt, u"j"}, AltShiftQ{'Q', ssAlt | ssShift, u"Q"}, AltGrQ{'Q', ssCtrl | ssAlt, u"@"};
  // Words has a space for the word jumps, and its end is offset 8. Two has a second paragraph for
  // the moves between lines.
  const std::vector<const char*> Word = {"abcdef"}, Words = {"abc def"}, Two = {"abc", "def"};
  return {
      {"characters", {""}, 0, 1, Def, Typed(u"Hi yo"), "|Hi yo", 1, 5, 0},
      {"characters in a word", Word, 0, 4, Def, Typed(u"xy"), "|abcxydef", 1, 2, 0},
      {"enter", Word, 0, 4, Def, {Enter}, "|abc|def", 1, 1, 0},
      {"typing after enter is a new step", Word, 0, 4, Def, std::vector<TKeyPress>{Enter} + Typed(u"x"), "|abc|xdef", 2,
       2, 0},
      {"shift+enter", Word, 0, 4, Def, {ShiftEnter}, "|abc/def", 1, 1, 0},
      {"enter without returns",
       Word,
       0,
       4,
       static_cast<TRVEditorOptions>(Def | rvoDoNotWantReturns),
       {Enter},
       "|abcdef",
       0,
       0,
       1},
      {"shift+enter without shift returns",
       Word,
       0,
       4,
       static_cast<TRVEditorOptions>(Def | rvoDoNotWantShiftReturns),
       {ShiftEnter},
       "|abcdef",
       0,
       0,
       0},
      {"backspace", Word, 0, 4, Def, {Backspace}, "|abdef", 1, 1, 0},
      {"ctrl+backspace", Words, 0, 8, Def, {CtrlBackspace}, "|abc ", 1, 1, 0},
      {"delete types no DEL", Word, 0, 4, Def, {Delete}, "|abcef", 1, 1, 0},
      {"a letter with alt is a menu's and types nothing", Word, 0, 4, Def, {AltJ, AltShiftQ}, "|abcdef", 0, 0, 0},
      {"a letter with altgr types its character", Word, 0, 4, Def, {AltGrQ}, "|abc@def", 1, 1, 0},
      {"delete at the end", Word, 0, 7, Def, {Delete}, "|abcdef", 0, 0, 0},
      {"left then type", Word, 0, 4, Def, std::vector<TKeyPress>{Left} + Typed(u"x"), "|abxcdef", 1, 1, 0},
      {"right then type", Word, 0, 4, Def, std::vector<TKeyPress>{Right} + Typed(u"x"), "|abcdxef", 1, 1, 0},
      {"ctrl+left then type", Words, 0, 8, Def, std::vector<TKeyPress>{CtrlLeft} + Typed(u"x"), "|abc xdef", 1, 1, 0},
      {"shift+right twice, typing replaces", Word, 0, 4, Def,
       std::vector<TKeyPress>{ShiftRight, ShiftRight} + Typed(u"X"), "|abcXf", 2, 2, 0},
      {"shift+left, backspace deletes the selection",
       Word,
       0,
       4,
       Def,
       {ShiftLeft, ShiftLeft, Backspace},
       "|adef",
       1,
       1,
       0},
      {"ctrl+shift+right, delete", Words, 0, 1, Def, {CtrlShiftRight, Delete}, "|def", 1, 1, 0},
      {"shift+home, delete", Word, 0, 4, Def, {ShiftHome, Delete}, "|def", 1, 1, 0},
      {"shift+delete cuts the selection", Word, 0, 4, Def, {ShiftLeft, ShiftDelete}, "|abdef", 1, 1, 0},
      {"home and end", Word, 0, 4, Def,
       std::vector<TKeyPress>{Home} + Typed(u"x") + std::vector<TKeyPress>{End} + Typed(u"y"), "|xabcdefy", 2, 2, 0},
      {"ctrl+home and ctrl+end", Two, 1, 2, Def,
       std::vector<TKeyPress>{CtrlHome} + Typed(u"x") + std::vector<TKeyPress>{CtrlEnd} + Typed(u"y"), "|xabc|defy", 2,
       2, 0},
      {"down and up", Two, 0, 2, Def,
       std::vector<TKeyPress>{Down} + Typed(u"x") + std::vector<TKeyPress>{Up} + Typed(u"y"), "|abyc|dxef", 2, 2, 0},
      {"page down and page up", Two, 0, 2, Def,
       std::vector<TKeyPress>{PageDown} + Typed(u"x") + std::vector<TKeyPress>{PageUp} + Typed(u"y"), "|yabc|defx", 2,
       2, 0},
      {"tab with tabs wanted", Word, 0, 4, Def, {Tab}, "|abc[tab]def", 1, 1, 0},
      {"tab without tabs wanted goes to the window", Word, 0, 4, rvoCtrlJumps, {Tab}, "|abcdef", 0, 0, 0},
      {"ctrl+tab types one tab", Word, 0, 4, Def, {CtrlTab}, "|abc[tab]def", 1, 1, 0},
      {"ctrl+z", Word, 0, 4, Def, Typed(u"xy") + std::vector<TKeyPress>{CtrlZ}, "|abcxdef", 1, 1, 0},
      {"ctrl+shift+z redoes", Word, 0, 4, Def, Typed(u"xy") + std::vector<TKeyPress>{CtrlZ, CtrlZ, CtrlShiftZ},
       "|abcxdef", 1, 1, 0},
      {"alt+shift+backspace redoes", Word, 0, 4, Def, std::vector<TKeyPress>{Enter, CtrlZ, AltShiftBackspace},
       "|abc|def", 1, 1, 0},
      {"alt+backspace undoes", Word, 0, 4, Def, std::vector<TKeyPress>{Enter, AltBackspace}, "|abcdef", 0, 0, 0},
      {"ctrl+y changes nothing", Word, 0, 4, Def, std::vector<TKeyPress>{Enter, CtrlZ, CtrlY}, "|abcdef", 0, 0, 0},
      {"insert changes nothing", Word, 0, 4, Def, {Insert}, "|abcdef", 0, 0, 0},
      {"escape changes nothing", Word, 0, 4, Def, {Escape}, "|abcdef", 0, 0, 0},
      {"control characters are no text", Word, 0, 4, Def, {{0, 0, u"\x01\x7F\x85"}}, "|abcdef", 0, 0, 0},
      {"a surrogate pair in two presses is one character",
       Word,
       0,
       4,
       Def,
       {{0, 0, u"\xD83D"}, {0, 0, u"\xDE00"}, Backspace, {0, 0, u"\xD83D"}, {0, 0, u"\xDE00"}},
       "|abc\xF0\x9F\x98\x80"
       "def",
       3,
       3,
       0},
      {"a lone half of a pair is dropped",
       Word,
       0,
       4,
       Def,
       {{0, 0, u"\xDE00"}, {0, 0, u"\xD83D"}, {'X', 0, u"x"}},
       "|abcxdef",
       1,
       1,
       0},
      {"chinese typed in an 8-bit style switches to the Unicode style",
       Word,
       0,
       4,
       Def,
       {{0, 0, u"\u4E2D"}},
       "|abc\xE4\xB8\xAD"
       "def",
       1,
       1,
       0},
  };
}

}  // namespace quillamy::test
