/*
 * Replaces the items of font combo boxes from the font lists, with ItemData either parallel to
 * Items or empty.
 */
#include "commands/font_combos.h"

#include "commands/dialog_base.h"
#include "platform/fonts/font_lists.h"

namespace quillamy {

void FillFontNameCombo(TRVDlgControl& Combo) {
  Combo.Items = FontFamilyList();
  Combo.ItemData.clear();
}

void FillFontSizeCombo(TRVDlgControl& Combo) {
  Combo.Items.clear();
  Combo.ItemData.clear();
  for (int Size : StandardFontSizes()) {
    Combo.Items.push_back(std::to_string(Size));
    Combo.ItemData.push_back(Size);
  }
}

void FillScriptCombo(TRVDlgControl& Combo, const std::string& FaceName, const std::string& DefaultCaption) {
  Combo.Items = {DefaultCaption};
  Combo.ItemData = {1};
  for (const TFontScript& Script : FaceScripts(FaceName)) {
    Combo.Items.push_back(Script.Name);
    Combo.ItemData.push_back(Script.Charset);
  }
  // An index past the new list is dropped; one still in range may now name another script, so
  // cmbFontClick selects again by charset.
  if (Combo.ItemIndex >= static_cast<int>(Combo.Items.size())) Combo.ItemIndex = -1;
}

}  // namespace quillamy
