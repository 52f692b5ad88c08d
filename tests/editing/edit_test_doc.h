// The editing tests' document: a window-less editor over the layout tests' style sheet (every
// character 12 pixels wide), 200 pixels wide so that paragraphs wrap, holding every kind of
// item the primitives touch.
#pragma once

#include <memory>
#include <string>

#include "model/rv_break_item.h"
#include "model/rv_graphic_item.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/message_beep.h"
#include "tests/layout/layout_test_doc.h"
#include "tools/edit_document.h"

namespace quillamy::test {

// Counts the beeps while it lives.
struct TBeeps {
  TBeeps() {
    SetMessageBeepHandler([this](unsigned) { ++Count; });
  }
  ~TBeeps() { SetMessageBeepHandler(nullptr); }
  int Count = 0;
};

struct TEditTestDoc {
  TEditTestDoc() {
    Style = MakeLayoutStyle();
    TParaInfo* P = Style->ParaStyles().Add();  // 1: centred, space after
    P->Alignment = rvaCenter;
    P->SpaceAfter = 4;
    TRVListLevel* L = Style->ListStyles().Add()->Levels().Add();
    L->ListType = rvlstBullet;
    L->LeftIndent = 24;
    Doc = std::make_unique<TEditDocument>(200, 2000);
    Doc->SetStyle(Style.get());
    Doc->LeftMargin = Doc->RightMargin = Doc->TopMargin = Doc->BottomMargin = 0;
  }
  TRVEditRVData& D() { return Doc->EditData(); }

  // Items: 0 "Hello world" (checkpoint "start") + 1 " again"; 2 "second paragraph text" (tag
  // 5); 3 a break; 4 "after the break"; 5 "five" + 6 "six" + 7 a 10x20 picture + 8 "eight";
  // 9 Unicode text; 10 "last" (checkpoint "end").
  void Build() {
    TRVEditRVData& Data = D();
    Data.AddCheckpoint("start", false, 0);
    Data.AddTextTag("Hello world", 0, 0, 0);
    AddContinuing(" again");
    Data.AddTextTag("second paragraph text", 0, 0, 5);
    Data.AddBreak();
    Data.AddTextTag("after the break", 0, 0, 0);
    Data.AddTextTag("five", 0, 0, 0);
    AddContinuing("six");
    auto Pic = TRVGraphicItemInfo::CreateWithGraphic(&Data, std::make_unique<TBitmap>(10, 20), rvvaBaseline);
    Pic->ParaNo = -1;  // continues the paragraph
    Data.AddItem("", std::move(Pic));
    AddContinuing("eight");
    Data.AddTextTag(U(u"unicode \u00FC\u0411"), 1, 0, 0);
    Data.AddCheckpoint("end", false, 0);
    Data.AddTextTag("last", 0, 0, 0);
    Doc->Format();
  }
  void AddContinuing(const std::string& Text) {
    D().AddTextTag(Text, 0, 0, 0);
    D().GetItem(D().GetItemCount() - 1)->SetContinuesPara(true);
  }
  // The layout the partial reformats left, then a whole pass's: they must be equal.
  std::pair<std::string, std::string> PartialAndFull() {
    const std::string Partial = DumpLayout(D());
    Doc->Format();
    return {Partial, DumpLayout(D())};
  }

  std::unique_ptr<TRVStyle> Style;
  std::unique_ptr<TEditDocument> Doc;
};

// What T's document saved and read back, on the same style sheet, saves: equal to T's RVF when
// the edits left a document that a reopen keeps.
inline std::string ReopenedRVF(TEditTestDoc& T) {
  TEditTestDoc Reopened;
  Reopened.Doc->SetOptions(T.Doc->GetOptions());
  Reopened.Doc->SetRVFOptions(T.Doc->GetRVFOptions());
  TMemoryStream M(T.Doc->RVF());
  if (!Reopened.Doc->LoadRVFFromStream(M)) return {};
  return Reopened.Doc->RVF();
}

}  // namespace quillamy::test
