// The command tests' documents: window-less editors over a small style sheet, a table with
// text in every cell, and the shared settings and languages reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/engine_registration.h"
#include "commands/color_palette.h"
#include "commands/control_panel.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "tables/rv_table_item.h"
#include "tests/commands/built_in_languages_fixture.h"
#include "tools/edit_document.h"

namespace quillamy::test {

// Settings, palette and languages as the program starts, before and after each test.
class TCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ResetRVASettings();
    ResetRVPalette();
    ResetBuiltInLanguages();
  }
};

struct TCommandDoc {
  TCommandDoc() {
    RegisterEngine();
    Style.TextStyles().Add()->FontName = "Arial";  // 1
    Style.ParaStyles().Add()->SpaceAfter = 6;      // 1
    Doc = std::make_unique<TEditDocument>();
    Doc->SetStyle(&Style);
    // Without the style sheet: styles a command appended stay after Undo, by design.
    Doc->SetRVFOptions(rvfoSaveBinary | rvfoSaveBack | rvfoSaveLayout);
  }
  TRVEditRVData& D() { return Doc->EditData(); }
  // Paragraphs of text items in style 0; "|" continues the paragraph with a new item.
  void Text(std::initializer_list<std::string> Paras) {
    for (const std::string& P : Paras) {
      size_t Start = 0;
      bool First = true;
      while (true) {
        const size_t Bar = P.find('|', Start);
        D().AddTextTag(P.substr(Start, Bar == std::string::npos ? std::string::npos : Bar - Start), 0, 0, 0);
        if (!First) D().GetItem(D().GetItemCount() - 1)->SetContinuesPara(true);
        First = false;
        if (Bar == std::string::npos) break;
        Start = Bar + 1;
      }
    }
    Doc->Format();
  }
  // "before", a Rows x Cols table with "rRcC" in every cell, "after".
  TRVTableItemInfo& Table(int Rows, int Cols) {
    D().AddTextTag("before", 0, 0, 0);
    auto T = TRVTableItemInfo::CreateSized(Rows, Cols, &D());
    T->ParaNo = 0;
    T->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
      Cell.Clear();
      Cell.AddTextTag("r" + std::to_string(R) + "c" + std::to_string(C), 0, 0, 0);
    });
    TRVTableItemInfo& Raw = *T;
    D().AddItem(std::string(), std::move(T));
    D().AddTextTag("after", 0, 0, 0);
    Doc->Format();
    return Raw;
  }
  TRVStyle Style;
  std::unique_ptr<TEditDocument> Doc;
};

}  // namespace quillamy::test
