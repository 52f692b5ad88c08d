// edit-script: runs a script of editing calls on a native document in a window without a screen
// and saves the result.
//   edit-script [--string-tags] IN.rvf SCRIPT OUT.rvf
// With --string-tags the document keeps its items' tags as text, as the desktop's documents do
// (hyperlink targets live there, so the hyperlink command needs it); without, tags are numbers.
// One command a line; a line whose first character (after blanks) is "#" is a comment, and so
// is the rest of a line after " #" for every command but insert (whose text runs to the end of
// the line). Positions are the document's own: an item index and an offset in the item (1 to
// length + 1 in text, 0 or 1 around anything else).
//   insert ITEM OFFSET TEXT          TEXT (UTF-8) goes in before OFFSET, one undo step
//   caret ITEM OFFSET                the caret goes to that position
//   picture WIDTH HEIGHT             a blank picture of that size goes in at the caret, one step
//   break                            a horizontal line goes in at the caret, one step
//   delete ITEM1 OFFSET1 ITEM2 OFFSET2  deletes what lies between the two positions, one step
//   undo [N], redo [N]               the editor's Undo (Redo) N times (1 by default), as Ctrl+Z
//                                    (Shift+Ctrl+Z) does: an open cell editor undoes its own
//                                    typing first; "all" until nothing is left
//   limit N                          the undo limit: -1 unlimited, 0 nothing is recorded
// Table operations (each one undo step; ITEM is the table's item index):
//   table ITEM OPERATION ARGUMENTS...  see table_commands.cpp; readonly on|off
// The editor's commands, at the caret or on the selection, each one undo step:
//   caret ITEM OFFSET                the caret goes there (no selection)
//   select ITEM1 OFFSET1 ITEM2 OFFSET2  selects from the first position to the second
//   text TEXT                        TEXT (UTF-8; \n a line end, \t a tab, \\ a backslash)
//                                    replaces the selection
//   text-file FILE, text-file-w FILE 8-bit or UTF-16 text from a file
//   rtf FILE, rvf FILE               a document read at the caret (RTF as the desktop's
//                                    document window reads it: every script's letters kept,
//                                    the styles it needs added)
//   delete-selection                 deletes the selection
//   style N                          the selection (or the current style) takes text style N
// The keys and paragraph commands:
//   key NAME                         a key as the window gives it to the editor that has the
//                                    focus (an open cell editor's too): enter, backspace,
//                                    delete, tab, insert, escape, left, right, up, down, home,
//                                    end, pageup, pagedown or a letter a to z, with optional
//                                    shift-, ctrl- and alt- prefixes (in that order), so ctrl-z
//                                    undoes and shift-ctrl-z redoes; a refused key changes nothing
//   type TEXT                        TEXT (UTF-8) typed character by character, as key does
//   pagebreak                        a page break at the caret
//   list apply LIST LEVEL            the caret's paragraphs (or the selection's) become items of
//                                    list style LIST (LEVEL -1 keeps a paragraph's level)
//   list remove                      they stop being list items
//   list level DELTA                 their list level changes by DELTA
//   parastyle N                      they take paragraph style N
// Items and their properties (ITEM an item index of the document):
//   tab                              a tab goes in at the caret, one step
//   remove-pagebreak                 the caret's paragraph no longer starts a page
//   picture-size ITEM WIDTH HEIGHT   the picture at ITEM gets a new blank picture of that size
//   break-line ITEM WIDTH STYLE      the horizontal line at ITEM gets that width and style
//                                    (0 line, 1 rectangle, 2 3D)
//   hot-picture ITEM, plain-picture ITEM  the picture becomes a hypertext picture or back
//   item-text ITEM TEXT              the text item's text becomes TEXT (UTF-8)
//   item-tag ITEM N                  the item's tag becomes N (with --string-tags: the text N)
// The editor's commands by class name, with their dialogs answered from the script:
//   run CLASS, state CLASS, answer ..., answer-message, answer-file, answer-color, language,
//   log: see action_commands.cpp
// A command that cannot run stops the script with the line number and the reason, exit 1, and
// OUT is not written. An empty script saves the document as the writer writes it.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/document_session.h"
#include "app/engine_registration.h"
#include "editing/rv_edit_face.h"
#include "model/rv_break_item.h"
#include "model/rv_graphic_item.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rvf_options.h"
#include "platform/base/number_text.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/headless_window_host.h"
#include "tools/edit_document.h"
#include "tools/edit_script/action_commands.h"
#include "tools/edit_script/table_commands.h"
#include "tools/tool_help.h"

namespace quillamy {
namespace {

const char* const Usage = "usage: edit-script [--string-tags] IN.rvf SCRIPT OUT.rvf";

int Fail(const std::string& Message) {
  std::cerr << "edit-script: " << Message << "\n";
  return 1;
}

// A whole number (an optional minus sign, at most 9 digits).
bool ParseInt(const std::string& S, int& Value) {
  size_t P = S.size() > 1 && S[0] == '-' ? 1 : 0;
  if (S.size() == P || S.size() - P > 9 || S.find_first_not_of("0123456789", P) != std::string::npos) return false;
  Value = TryParseNumber<int>(S).value_or(0);  // nine digits at most: always a number
  return true;
}

class TScriptError : public std::exception {
 public:
  explicit TScriptError(std::string Message) : Message_(std::move(Message)) {}
  const char* what() const noexcept override { return Message_.c_str(); }

 private:
  std::string Message_;
};

class TScriptRunner {
 public:
  TScriptRunner(TEditDocument& Doc, THeadlessWindowHost& Window, TActionScript& Actions)
      : Doc_(Doc), D_(Doc.Document()), Edit_(EditFace(Doc)), Window_(Window), Actions_(Actions) {}

  void Run(const std::string& Line) {
    std::istringstream In(Line);
    std::string Command;
    In >> Command;
    if (Command == "insert") return Insert(In);
    if (Command == "text") return Text(Line);
    if (Command == "type") return Type(Line);
    // Every other command ends where a comment begins.
    const std::string Rest = Line.substr(Line.find(Command) + Command.size());
    std::vector<std::string> Args;
    std::istringstream Words(Rest);
    for (std::string W; Words >> W;) {
      if (W[0] == '#') break;
      Args.push_back(W);
    }
    if (Command == "delete") return Delete(Args);
    if (Command == "undo" || Command == "redo") return UndoRedo(Command == "undo", Args);
    if (Command == "limit") return Limit(Args);
    if (Command == "picture") return Picture(Args);
    if (Command == "break") return Break(Args);
    if (RunTableCommand(Doc_, Command, Args)) return;
    if (Command == "caret" || Command == "select") return Place(Command == "select", Args);
    if (Command == "text-file" || Command == "text-file-w" || Command == "rtf" || Command == "rvf")
      return FromFile(Command, Args);
    if (Command == "delete-selection")
      return Command0(Args, [this] {
        if (!Doc_.CanDeleteSelection()) return false;
        Doc_.DeleteSelection();
        return true;
      });
    if (Command == "style") return Style(Args);
    if (Command == "key") return Key(Args);
    if (Command == "pagebreak") return PageBreak(Args);
    if (Command == "list") return List(Args);
    if (Command == "parastyle") return ParaStyle(Args);
    if (Command == "tab") return Command0(Args, [this] { return Doc_.InsertTab(); });
    if (Command == "remove-pagebreak")
      return Command0(Args, [this] {
        Doc_.RemoveCurrentPageBreak();
        return true;
      });
    if (Command == "picture-size") return PictureSize(Args);
    if (Command == "break-line") return BreakLine(Args);
    if (Command == "hot-picture" || Command == "plain-picture") return HotPicture(Command == "hot-picture", Args);
    if (Command == "item-text") return ItemText(Args);
    if (Command == "item-tag") return ItemTag(Args);
    if (Actions_.Run(Command, Line)) return;
    throw TScriptError("unknown command \"" + Command + "\"");
  }

 private:
  int Number(const std::string& S, const char* What) {
    int V = 0;
    if (!ParseInt(S, V)) throw TScriptError(std::string("bad ") + What + " \"" + S + "\"");
    return V;
  }
  void CheckPosition(int ItemNo, int Offs) {
    if (ItemNo < 0 || ItemNo >= D_.GetItemCount())
      throw TScriptError("item " + std::to_string(ItemNo) + " is outside the document (" +
                         std::to_string(D_.GetItemCount()) + " items)");
    if (Offs < D_.GetOffsBeforeItem(ItemNo) || Offs > D_.GetOffsAfterItem(ItemNo))
      throw TScriptError("offset " + std::to_string(Offs) + " is outside item " + std::to_string(ItemNo) + " (" +
                         std::to_string(D_.GetOffsBeforeItem(ItemNo)) + " to " +
                         std::to_string(D_.GetOffsAfterItem(ItemNo)) + ")");
  }
  bool IsText(int ItemNo) const { return D_.GetItem(ItemNo)->StyleNo >= 0; }
  int Length(int ItemNo) const { return GetItemTextLength(D_.GetItemTextRaw(ItemNo), D_.GetItemOptions(ItemNo)); }
  void Done() {
    Edit_.Change(true);
    Doc_.Format();
  }

  void Insert(std::istringstream& In) {
    std::string Item, Offs;
    In >> Item >> Offs;
    if (Offs.empty()) throw TScriptError("insert needs ITEM OFFSET TEXT");
    const int ItemNo = Number(Item, "item"), Offset = Number(Offs, "offset");
    CheckPosition(ItemNo, Offset);
    if (!IsText(ItemNo)) throw TScriptError("item " + Item + " is not text");
    std::string Text;
    std::getline(In, Text);
    if (!Text.empty() && Text[0] == ' ') Text.erase(0, 1);
    if (Text.empty()) throw TScriptError("insert needs a text");
    const std::u16string Wide = Utf8ToUtf16(Text);
    std::string Raw = WideToRawUnicode(Wide);
    if (!(D_.GetItemOptions(ItemNo) & rvifUnicodeText))
      Raw = RawUnicodeToAnsi(D_.GetStyleCodePage(D_.GetItemStyle(ItemNo)), Raw);
    Edit_.BeginUndoGroup(rvugInsert, true);
    Edit_.InsertSubstringWithUndo(ItemNo, Offset, Raw);
    Done();
  }

  void Delete(const std::vector<std::string>& Args) {
    if (Args.size() != 4) throw TScriptError("delete needs ITEM1 OFFSET1 ITEM2 OFFSET2");
    const int I1 = Number(Args[0], "item"), O1 = Number(Args[1], "offset");
    const int I2 = Number(Args[2], "item"), O2 = Number(Args[3], "offset");
    CheckPosition(I1, O1);
    CheckPosition(I2, O2);
    if (I2 < I1 || (I1 == I2 && O2 < O1)) throw TScriptError("the end comes before the start");
    Edit_.BeginUndoGroup(rvugDelete, true);
    bool Full = false;
    if (I1 == I2) {
      if (IsText(I1))
        Edit_.DeleteSubstringWithUndo(I1, O1, O2 - O1);
      else if (O1 == 0 && O2 == 1)
        DeleteWhole(I1);
      return Done();
    }
    // The head of the first item stays, the tail of the last; what lies between goes, and the
    // rest of the last item's paragraph joins the first item's.
    bool FirstGoes = false;
    if (IsText(I1)) {
      if (O1 <= Length(I1)) Edit_.DeleteSubstringWithUndo(I1, O1, -1);
    } else {
      FirstGoes = O1 == 0;
    }
    Edit_.DeleteItemsWithUndo(I1 + 1, I2 - 1, Full);
    const int Last = I1 + 1;
    bool LastGoes = false;
    if (IsText(Last)) {
      if (O2 > 1) Edit_.DeleteSubstringWithUndo(Last, 1, O2 - 1);
    } else {
      LastGoes = O2 == 1;
    }
    if (LastGoes)
      DeleteWhole(Last);
    else
      Edit_.SetContinuesParaWithUndo(Last, true, -1, Full);
    if (FirstGoes) DeleteWhole(I1);
    Done();
  }

  // Deletes an item; what followed it in its paragraph starts the paragraph instead.
  void DeleteWhole(int ItemNo) {
    bool Full = false;
    const TCustomRVItemInfo* Item = D_.GetItem(ItemNo);
    if (Item->StartsParagraph() && ItemNo + 1 < D_.GetItemCount() && D_.GetItem(ItemNo + 1)->GetContinuesPara())
      Edit_.SetContinuesParaWithUndo(ItemNo + 1, false, Item->ParaNo, Full);
    Edit_.DeleteItemWithUndo(ItemNo, Full);
  }

  // Whether the editor, or a cell editor open inside it, has something to undo (redo).
  bool HasHistory(bool IsUndo) {
    for (TCustomViruZoviEdit* E = &Doc_; E; E = dynamic_cast<TCustomViruZoviEdit*>(TRVScroller::GetInplaceEditor(E)))
      if ((IsUndo ? E->GetUndoGroupType() : E->GetRedoGroupType()) != rvugNone) return true;
    return false;
  }
  // How many groups the histories of the editors hold, and the document's version: a step of
  // Undo or Redo changes it.
  std::vector<uint64_t> HistoryState() {
    std::vector<uint64_t> S;
    for (TCustomViruZoviEdit* E = &Doc_; E; E = dynamic_cast<TCustomViruZoviEdit*>(TRVScroller::GetInplaceEditor(E))) {
      const TRVEditFace ED = EditFace(*E);
      S.push_back(ED.UndoHistory() ? static_cast<uint64_t>(ED.UndoHistory()->Count()) : 0);
      S.push_back(ED.RedoHistory() ? static_cast<uint64_t>(ED.RedoHistory()->Count()) : 0);
      S.push_back(E->Document().Items().Version());
    }
    return S;
  }
  void UndoRedo(bool IsUndo, const std::vector<std::string>& Args) {
    const char* Name = IsUndo ? "undo" : "redo";
    if (Args.size() > 1) throw TScriptError(std::string(Name) + " takes at most one number or all");
    const bool All = Args.size() == 1 && Args[0] == "all";
    const int N = Args.empty() || All ? 1 : Number(Args[0], "count");
    if (N < 1) throw TScriptError("the count must be at least 1");
    Ready();
    for (int I = 0; All || I < N; ++I) {
      if (!HasHistory(IsUndo)) {
        if (All && I > 0) break;
        throw TScriptError(IsUndo ? "nothing to undo" : "nothing to redo");
      }
      const std::vector<uint64_t> Before = HistoryState();
      // Ctrl+Z's road: a cell editor with nothing of its own closes, then the document undoes.
      if (IsUndo)
        Doc_.Undo();
      else
        Doc_.Redo();
      Window_.DispatchDeferredEvents();
      if (HistoryState() == Before) throw TScriptError(std::string(Name) + " changed nothing");
    }
  }

  void Limit(const std::vector<std::string>& Args) {
    if (Args.size() != 1) throw TScriptError("limit needs one number");
    const int N = Number(Args[0], "limit");
    if (N < -1) throw TScriptError("the limit must be -1 or more");
    Edit_.UndoHistory()->SetGroupLimit(N);
  }

  void Picture(const std::vector<std::string>& Args) {
    if (Args.size() != 2) throw TScriptError("picture needs WIDTH HEIGHT");
    const int Width = Number(Args[0], "width"), Height = Number(Args[1], "height");
    if (Width < 1 || Height < 1 || Width > 10000 || Height > 10000)
      throw TScriptError("a picture is 1 to 10000 pixels wide and high");
    if (!Doc_.InsertPicture("", std::make_unique<TBitmap>(Width, Height), rvvaBaseline))
      throw TScriptError("the document refuses an item at the caret");
  }

  void Break(const std::vector<std::string>& Args) {
    if (!Args.empty()) throw TScriptError("break takes nothing");
    const TRVBreakItemInfo Default(&D_);
    if (!Doc_.InsertBreak(Default.LineWidth, Default.Style, Default.Color))
      throw TScriptError("the document refuses an item at the caret");
  }

  int ItemArg(const std::string& S) {
    const int ItemNo = Number(S, "item");
    if (ItemNo < 0 || ItemNo >= D_.GetItemCount())
      throw TScriptError("item " + S + " is outside the document (" + std::to_string(D_.GetItemCount()) + " items)");
    Ready();
    return ItemNo;
  }
  void NeedsItemOfStyle(int ItemNo, std::initializer_list<int32_t> Styles, const char* What) {
    for (const int32_t S : Styles)
      if (D_.GetItemStyle(ItemNo) == S) return;
    throw TScriptError("item " + std::to_string(ItemNo) + " is not " + What);
  }

  void PictureSize(const std::vector<std::string>& Args) {
    if (Args.size() != 3) throw TScriptError("picture-size needs ITEM WIDTH HEIGHT");
    const int ItemNo = ItemArg(Args[0]);
    const int Width = Number(Args[1], "width"), Height = Number(Args[2], "height");
    if (Width < 1 || Height < 1 || Width > 10000 || Height > 10000)
      throw TScriptError("a picture is 1 to 10000 pixels wide and high");
    NeedsItemOfStyle(ItemNo, {rvsPicture, rvsHotPicture}, "a picture");
    const auto* Old = static_cast<const TRVGraphicItemInfo*>(D_.GetItem(ItemNo));
    Doc_.SetPictureInfo(ItemNo, D_.GetItemTextA(ItemNo), std::make_unique<TBitmap>(Width, Height), Old->VAlign,
                        Old->Tag);
  }

  void BreakLine(const std::vector<std::string>& Args) {
    if (Args.size() != 3) throw TScriptError("break-line needs ITEM WIDTH STYLE");
    const int ItemNo = ItemArg(Args[0]);
    const int Width = Number(Args[1], "width"), Style = Number(Args[2], "line style");
    if (Width < 1 || Width > 255) throw TScriptError("a line is 1 to 255 pixels wide");
    if (Style < blsLine || Style > bls3D) throw TScriptError("the line style is 0, 1 or 2");
    NeedsItemOfStyle(ItemNo, {rvsBreak}, "a horizontal line");
    const auto* Old = static_cast<const TRVBreakItemInfo*>(D_.GetItem(ItemNo));
    Doc_.SetBreakInfo(ItemNo, static_cast<uint8_t>(Width), static_cast<TRVBreakLineStyle>(Style), Old->Color, Old->Tag);
  }

  void HotPicture(bool Hot, const std::vector<std::string>& Args) {
    if (Args.size() != 1) throw TScriptError(Hot ? "hot-picture needs ITEM" : "plain-picture needs ITEM");
    const int ItemNo = ItemArg(Args[0]);
    NeedsItemOfStyle(ItemNo, {Hot ? rvsPicture : rvsHotPicture}, Hot ? "a plain picture" : "a hypertext picture");
    if (Hot)
      Doc_.ConvertToHotPicture(ItemNo);
    else
      Doc_.ConvertToPicture(ItemNo);
  }

  void ItemText(const std::vector<std::string>& Args) {
    if (Args.size() < 2) throw TScriptError("item-text needs ITEM TEXT");
    const int ItemNo = ItemArg(Args[0]);
    if (D_.GetItemStyle(ItemNo) < 0) throw TScriptError("item " + Args[0] + " is not text");
    std::string Text = Args[1];
    for (size_t I = 2; I < Args.size(); ++I) Text += " " + Args[I];
    const TCustomRVItemInfo* Item = D_.GetItem(ItemNo);
    const std::u16string Wide = Utf8ToUtf16(Text);
    Doc_.ChangeItemText(ItemNo,
                        (Item->ItemOptions & rvifUnicodeText)
                            ? WideToRawUnicode(Wide)
                            : RawUnicodeToAnsi(D_.GetStyleCodePage(D_.GetItemStyle(ItemNo)), WideToRawUnicode(Wide)));
  }

  void ItemTag(const std::vector<std::string>& Args) {
    if (Args.size() != 2) throw TScriptError("item-tag needs ITEM N");
    const int ItemNo = ItemArg(Args[0]);
    if (D_.TagsArePChars())
      Doc_.ChangeItemTag(ItemNo, TRVTag(Args[1]));
    else
      Doc_.ChangeItemTag(ItemNo, Number(Args[1], "tag"));
  }

  // ---- The editor's commands ----
  // Laid out once; formatting again would put the caret back at the start.
  void Ready() {
    if (Edit_.HasNoDrawItems()) Doc_.Format();
  }
  void Place(bool Select, const std::vector<std::string>& Args) {
    if (Args.size() != (Select ? 4u : 2u))
      throw TScriptError(Select ? "select needs ITEM1 OFFSET1 ITEM2 OFFSET2" : "caret needs ITEM OFFSET");
    const int I1 = Number(Args[0], "item"), O1 = Number(Args[1], "offset");
    CheckPosition(I1, O1);
    Ready();
    if (!Select) {
      Edit_.Document().Deselect(nullptr, true);
      return Edit_.SetCaretAtItem(I1, O1, false, false);
    }
    const int I2 = Number(Args[2], "item"), O2 = Number(Args[3], "offset");
    CheckPosition(I2, O2);
    Edit_.Document().SetSelectionBounds(I1, O1, I2, O2);
  }
  void Text(const std::string& Line) {
    std::string Rest = Line.substr(Line.find("text") + 4);
    if (!Rest.empty() && Rest[0] == ' ') Rest.erase(0, 1);
    std::string Text;
    for (size_t I = 0; I < Rest.size(); ++I) {
      if (Rest[I] != '\\' || I + 1 == Rest.size()) {
        Text += Rest[I];
        continue;
      }
      const char C = Rest[++I];
      Text += C == 'n' ? '\n' : C == 't' ? '\t' : C;
    }
    if (Text.empty()) throw TScriptError("text needs a text");
    Ready();
    Doc_.InsertTextW(Utf8ToUtf16(Text));
  }
  void Type(const std::string& Line) {
    std::string Rest = Line.substr(Line.find("type") + 4);
    if (!Rest.empty() && Rest[0] == ' ') Rest.erase(0, 1);
    if (Rest.empty()) throw TScriptError("type needs a text");
    Ready();
    for (const char16_t C : Utf8ToUtf16(Rest)) Window_.PressKey(0, 0, std::u16string(1, C));
  }
  void FromFile(const std::string& Command, const std::vector<std::string>& Args) {
    if (Args.size() != 1) throw TScriptError(Command + " needs FILE");
    Ready();
    bool Ok = false;
    if (Command == "text-file" || Command == "text-file-w") {
      Ok = Command == "text-file-w" ? Doc_.InsertTextFromFileW(Args[0]) : Doc_.InsertTextFromFile(Args[0]);
    } else {
      std::ifstream F(Args[0], std::ios::binary);
      if (!F) throw TScriptError("cannot open \"" + Args[0] + "\"");
      TMemoryStream M(std::string(std::istreambuf_iterator<char>(F), {}));
      Ok = Command == "rtf" ? Doc_.InsertRTFFromStream(M) : Doc_.InsertRVFFromStream(M);
    }
    if (!Ok) throw TScriptError("\"" + Args[0] + "\" was not inserted");
  }
  template <typename F>
  void Command0(const std::vector<std::string>& Args, F&& Run) {
    if (!Args.empty()) throw TScriptError("the command takes no arguments");
    Ready();
    if (!Run()) throw TScriptError("refused");
  }
  void Style(const std::vector<std::string>& Args) {
    if (Args.size() != 1) throw TScriptError("style needs N");
    const int N = Number(Args[0], "style");
    const TRVStyle* S = D_.GetRVStyle();
    if (!S || N < 0 || N >= S->TextStyles().Count()) throw TScriptError("no text style " + Args[0]);
    Ready();
    Doc_.OnStyleConversion = [N](TCustomViruZoviEdit*, int32_t, int, bool, int32_t& NewStyleNo) { NewStyleNo = N; };
    Doc_.ApplyStyleConversion(0);
    Doc_.OnStyleConversion = nullptr;
  }

  // ---- The keys and the paragraph commands ----
  void Key(const std::vector<std::string>& Args) {
    if (Args.size() != 1) throw TScriptError("key needs one key name");
    Ready();
    std::string Name = Args[0];
    const auto Prefix = [&Name](const char* P) {
      const std::string S = P;
      if (Name.compare(0, S.size(), S) != 0) return false;
      Name.erase(0, S.size());
      return true;
    };
    const std::string Whole = Name;
    TShiftState Shift = 0;
    if (Prefix("shift-")) Shift |= ssShift;
    if (Prefix("ctrl-")) Shift |= ssCtrl;
    if (Prefix("alt-")) Shift |= ssAlt;
    struct TNamedKey {
      const char* Name;
      uint16_t Key;
      const char16_t* Text;  // what the key types
    };
    static const TNamedKey Keys[] = {
        {"enter", VK_RETURN, u"\r"}, {"backspace", VK_BACK, u"\b"}, {"delete", VK_DELETE, u"\x7F"},
        {"tab", VK_TAB, u"\t"},      {"insert", VK_INSERT, u""},    {"escape", VK_ESCAPE, u"\x1B"},
        {"left", VK_LEFT, u""},      {"right", VK_RIGHT, u""},      {"up", VK_UP, u""},
        {"down", VK_DOWN, u""},      {"home", VK_HOME, u""},        {"end", VK_END, u""},
        {"pageup", VK_PRIOR, u""},   {"pagedown", VK_NEXT, u""},
    };
    for (const TNamedKey& K : Keys)
      if (Name == K.Name) return (void)Window_.PressKey(K.Key, Shift, K.Text);
    // A letter: its code, typing the letter (nothing with Ctrl: a shortcut).
    if (Name.size() == 1 && Name[0] >= 'a' && Name[0] <= 'z') {
      const char16_t Letter = static_cast<char16_t>((Shift & ssShift) ? Name[0] - 'a' + 'A' : Name[0]);
      return (void)Window_.PressKey(static_cast<uint16_t>(Name[0] - 'a' + 'A'), Shift, std::u16string(1, Letter));
    }
    throw TScriptError("unknown key \"" + Whole + "\"");
  }

  void PageBreak(const std::vector<std::string>& Args) {
    if (!Args.empty()) throw TScriptError("pagebreak takes nothing");
    Ready();
    Doc_.InsertPageBreak();
  }

  void List(const std::vector<std::string>& Args) {
    const std::string Op = Args.empty() ? "" : Args[0];
    if (Op == "apply" && Args.size() == 3) {
      const int ListNo = Number(Args[1], "list"), Level = Number(Args[2], "level");
      if (ListNo < 0 || ListNo >= D_.GetRVStyle()->ListStyles().Count())
        throw TScriptError("list " + Args[1] + " is not in the style sheet (" +
                           std::to_string(D_.GetRVStyle()->ListStyles().Count()) + " lists)");
      if (Level < -1) throw TScriptError("the level must be -1 or more");
      Doc_.ApplyListStyle(ListNo, Level, 1, false, false);
      return;
    }
    if (Op == "remove" && Args.size() == 1) {
      Doc_.RemoveLists(false);
      return;
    }
    if (Op == "level" && Args.size() == 2) {
      const int Delta = Number(Args[1], "level change");
      Doc_.ChangeListLevels(Delta);
      return;
    }
    throw TScriptError("list needs apply LIST LEVEL, remove or level DELTA");
  }

  void ParaStyle(const std::vector<std::string>& Args) {
    if (Args.size() != 1) throw TScriptError("parastyle needs one number");
    const int N = Number(Args[0], "paragraph style");
    if (N < 0 || N >= D_.GetRVStyle()->ParaStyles().Count())
      throw TScriptError("paragraph style " + Args[0] + " is not in the style sheet (" +
                         std::to_string(D_.GetRVStyle()->ParaStyles().Count()) + " styles)");
    Doc_.ApplyParaStyle(N);
  }

  TEditDocument& Doc_;
  TCustomRVData& D_;
  TRVEditFace Edit_;
  THeadlessWindowHost& Window_;
  TActionScript& Actions_;
};

int Main(int Argc, char** Argv) {
  const bool StringTags = Argc == 5 && std::string(Argv[1]) == "--string-tags";
  if (StringTags) {
    --Argc;
    ++Argv;
  }
  if (Argc != 4) return Fail(Usage);
  RegisterEngine();
  TRVStyle Style;
  TEditDocument Doc;
  Doc.SetStyle(&Style);
  if (StringTags) Doc.SetOptions(Doc.GetOptions() | rvoTagsArePChars);
  TDocumentSession::SetEditorRTFReading(Doc.GetRTFReadProperties());
  Doc.SetRVFOptions(rvfoLoadBack | rvfoLoadLayout | rvfoLoadDocProperties | rvfoConvUnknownStylesToZero |
                    rvfoIgnoreUnknownPicFmt | rvfoIgnoreUnknownCtrls | rvfoSavePicturesBody | rvfoSaveControlsBody |
                    rvfoSaveBack | rvfoSaveTextStyles | rvfoSaveParaStyles | rvfoSaveLayout | rvfoSaveDocProperties |
                    rvfoSaveBinary);
  if (!Doc.LoadRVF(Argv[1])) {
    const std::string& Cause = Doc.GetRVData()->GetLastFileError();
    return Fail(std::string("cannot read ") + Argv[1] + (Cause.empty() ? "" : ": " + Cause));
  }
  std::ifstream Script(Argv[2], std::ios::binary);
  if (!Script) return Fail(std::string("cannot read ") + Argv[2]);
  // A window without a screen: what the editor posts to run later (a cell editor closing before
  // Undo goes on in the document) runs after each line, as a window's message loop would.
  THeadlessWindowHost Window(600, 800);
  Window.Attach(&Doc);
  TScopeGuard Detach([&Window] { Window.Attach(nullptr); });
  Doc.Format();
  TActionScript Actions(Doc, std::cout);
  TScriptRunner Runner(Doc, Window, Actions);
  std::string Line;
  for (int LineNo = 1; std::getline(Script, Line); ++LineNo) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const size_t First = Line.find_first_not_of(" \t");
    if (First == std::string::npos || Line[First] == '#') continue;
    try {
      Runner.Run(Line.substr(First));
      Window.DispatchDeferredEvents();
    } catch (const std::exception& E) {
      return Fail(std::string(Argv[2]) + ":" + std::to_string(LineNo) + ": " + E.what());
    }
  }
  try {
    Actions.Finish();
  } catch (const std::exception& E) {
    return Fail(std::string(Argv[2]) + ": " + E.what());
  }
  if (!Doc.SaveRVF(Argv[3], false)) {
    const std::string& Cause = Doc.GetRVData()->GetLastFileError();
    return Fail(std::string("cannot write ") + Argv[3] + (Cause.empty() ? "" : ": " + Cause));
  }
  return 0;
}

}  // namespace
}  // namespace quillamy

int main(int Argc, char** Argv) {
  if (quillamy::AnswersHelp(Argc, Argv, quillamy::Usage)) return 0;
  return quillamy::Main(Argc, Argv);
}
