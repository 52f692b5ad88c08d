/*
 * Holds the table of windows to picture, in which an entry stores functions and builds nothing
 * until one of them is called. An entry fills exactly one of Make, Shoot and ShowWindow: dialogs
 * use Make, whole program windows use Shoot, and the print preview uses ShowWindow. Where an entry
 * also has a Setup, that step works on the form its own Make returned, choosing a page, feeding
 * sample data or running the activation handler. Several entries share a dialog class and differ
 * only in the page or data shown, which is why their names carry a suffix.
 */
#include "tools/ui_shots/ui_shot_entries.h"

#include "app/settings_form.h"
#include "commands/border_dialogs.h"
#include "commands/color_popup.h"
#include "commands/fill_color_dialog.h"
#include "commands/font_dialog.h"
#include "commands/four_sides_dialog.h"
#include "commands/hyperlink_dialogs.h"
#include "commands/item_dialogs.h"
#include "commands/language_registry.h"
#include "commands/list_customize_dialog.h"
#include "commands/list_gallery_dialog.h"
#include "commands/para_dialog.h"
#include "commands/paste_special_dialog.h"
#include "commands/print_actions.h"
#include "commands/search_dialogs.h"
#include "commands/spell_dialogs.h"
#include "commands/symbol_dialog.h"
#include "commands/table_border_dialogs.h"
#include "commands/table_dialogs.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_style.h"
#include "platform/host/window_host.h"
#include "tools/ui_shots/control_sample.h"
#include "tools/ui_shots/document_window_shot.h"
#include "tools/ui_shots/preview_shot.h"
#include "tools/ui_shots/toolbar_shots.h"

namespace quillamy {

namespace {

// A dialog that runs its creation sequence itself.
template <class T>
std::unique_ptr<TfrmRVBase> MakeCreated() {
  // Construction is the whole job here. A class whose constructor does not run FormCreate belongs
  // with MakeForm instead, and using MakeForm for one that does would run FormCreate twice.
  return std::make_unique<T>();
}

// The page control's page Index shown.
std::function<void(TfrmRVBase&)> OnPage(int Index) {
  // Index is captured by value because the returned function is stored in the table and runs long
  // after OnPage has returned. The page control is looked up by the name "pc"; a form without one
  // is left on the page it already shows.
  return [Index](TfrmRVBase& F) {
    if (TRVDlgControl* Pc = F.FindControl("pc")) F.CtlSetItemIndex(*Pc, Index);
  };
}

}  // namespace

// The table is built on the first call, and later calls return the same vector, so references to
// its entries stay valid until the program ends. Language-dependent work has to stay inside the
// stored functions, since anything evaluated while the table is built would keep the language of
// that first call.
const std::vector<TUiShotEntry>& UiShotEntries() {
  // Fields are given by position: Name, Make, Setup, Shoot, ShowWindow. A nullptr makes an empty
  // function and keeps the place, so a Shoot entry has two before its function and the ShowWindow
  // entry has three. Calling an empty std::function throws, so a caller must test which one is
  // set.
  static const std::vector<TUiShotEntry> Entries = {
      {"TfrmColor",
       [] {
         auto Form = std::make_unique<TfrmColor>();
         // This entry constructs the form directly because Init needs arguments, so it also has to
         // run FormCreate itself, before Init.
         Form->FormCreate();
         Form->Init(clWindowText, nullptr, clRed);
         return std::unique_ptr<TfrmRVBase>(std::move(Form));
       }},
      {"TfrmControlSample", MakeForm<TfrmControlSample>},
      {"DocumentWindowFontColor", nullptr, nullptr, [] { return ShootColorDropDown(false); }},
      {"DocumentWindowBackColor", nullptr, nullptr, [] { return ShootColorDropDown(true); }},
      // Formatting.
      {"TfrmRVFont", MakeCreated<TfrmRVFont>, [](TfrmRVBase& F) { static_cast<TfrmRVFont&>(F).FormActivate(); }},
      {"TfrmRVFont-Layout", MakeCreated<TfrmRVFont>, OnPage(1)},
      {"TfrmRVPara", MakeCreated<TfrmRVPara>, [](TfrmRVBase& F) { static_cast<TfrmRVPara&>(F).FormActivate(); }},
      {"TfrmRVPara-Tabs", MakeCreated<TfrmRVPara>, OnPage(1)},
      {"TfrmRVFourSides", MakeCreated<TfrmRVFourSides>},
      {"TfrmRVSpacing", MakeCreated<TfrmRVSpacing>},
      {"TfrmRVFillColor", MakeCreated<TfrmRVFillColor>,
       [](TfrmRVBase& F) {
         // The cast is unchecked and holds only because this entry's Make creates a
         // TfrmRVFillColor; the other casts in Setup steps rely on the same pairing, so change
         // both together.
         auto& Fill = static_cast<TfrmRVFillColor&>(F);
         Fill.AddTarget(303, 4);
         Fill.AddTarget(304, 3);
         if (TRVDlgControl* Cmb = Fill.FindControl("cmb")) Fill.CtlSetItemIndex(*Cmb, 1);
         // Activation comes last, so it runs with both targets added and item 1 of "cmb" chosen.
         Fill.FormActivate();
       }},
      {"TfrmRVParaBrdr", MakeCreated<TfrmRVParaBrdr>,
       [](TfrmRVBase& F) { static_cast<TfrmRVParaBrdr&>(F).FormActivate(); }},
      // Tables, objects and the background.
      {"TfrmInsTable", MakeForm<TfrmInsTable>},
      {"TfrmInteger", MakeForm<TfrmInteger>},
      {"TfrmRVSplit", MakeForm<TfrmRVSplit>},
      {"TfrmRVItemProp-Image", MakeForm<TfrmRVItemProp>, OnPage(0)},
      {"TfrmRVItemProp-Layout", MakeForm<TfrmRVItemProp>, OnPage(1)},
      {"TfrmRVItemProp-Line", MakeForm<TfrmRVItemProp>, OnPage(2)},
      {"TfrmRVItemProp-Table", MakeForm<TfrmRVItemProp>, OnPage(3)},
      {"TfrmRVItemProp-Rows", MakeForm<TfrmRVItemProp>, OnPage(4)},
      {"TfrmRVItemProp-Cells", MakeForm<TfrmRVItemProp>, OnPage(5)},
      {"TfrmRVBack", MakeForm<TfrmRVBack>},
      {"TfrmRVTableBrdr", MakeForm<TfrmRVTableBrdr>},
      {"TfrmRVTableBack", MakeForm<TfrmRVTableBack>},
      // Editing, searching and spelling.
      {"TrvaFindDialog", MakeForm<TrvaFindDialog>},
      {"TrvaReplaceDialog", MakeForm<TrvaReplaceDialog>},
      {"TfrmRVSpelling", MakeForm<TfrmRVSpelling>,
       [](TfrmRVBase& F) {
         // The sample is a mistyped word with three candidate replacements.
         static_cast<TfrmRVSpelling&>(F).Init(u"teh", {u"the", u"tea", u"ten"});
       }},
      {"TfrmRVSpellOptions", MakeForm<TfrmRVSpellOptions>,
       [](TfrmRVBase& F) {
         static_cast<TfrmRVSpellOptions&>(F).Init(TRVSpellOptions{}, {"en_US", "de_DE"});
       }},
      // Files, insertion and printing.
      {"TfrmRVInsertSymbol", MakeCreated<TfrmRVInsertSymbol>},
      {"TfrmRVList-PasteSpecial", MakeForm<TfrmRVList>,
       [](TfrmRVBase& F) {
         // A clipboard holding every format the dialog offers.
         TDataObject Clipboard;
         // The list's element type is deduced, which needs every element to have one type, hence
         // the casts beside the CF_ constants. Each format gets the same one-character content,
         // not real data of that format.
         for (const uint32_t Format :
              {static_cast<uint32_t>(RVClipboardFormatRVF), static_cast<uint32_t>(RVClipboardFormatRTF),
               static_cast<uint32_t>(RVClipboardFormatHTML), CF_TEXT, CF_UNICODETEXT, CF_DIB, CF_ENHMETAFILE})
           Clipboard.Set(Format, "x");
         // Clipboard is local to this step, so the form must not refer to it after the call. The
         // message is fetched when the step runs and so follows the language current at that time.
         static_cast<TfrmRVList&>(F).PreparePasteSpecial(LanguageMessage(221), Clipboard, true);
       }},
      {"TfrmRVHyp", MakeCreated<TfrmRVHyp>},
      {"TfrmRVHypProp", MakeCreated<TfrmRVHypProp>},
      {"TfrmRVPageSetup", MakeCreated<TfrmRVPageSetup>},
      {"TfrmRVPreview", nullptr, nullptr, nullptr, ShowPreviewWindow},
      {"TEditorForm-RulerInTableCell", nullptr, nullptr, ShootDocumentWindowWithRulerInCell},
      {"TMainForm-TwoDocuments", nullptr, nullptr, ShootMainWindowWithTwoDocuments},
      {"TWelcomeForm", nullptr, nullptr, ShootWelcomeScreen},
      {"TSplashForm", nullptr, nullptr, ShootAboutBox},
      // Program settings: Main, HTML and the PDF tab's five pages.
      {"TSettingsForm-Main", [] { return MakeSampleSettingsForm(0); }},
      {"TSettingsForm-HTML", [] { return MakeSampleSettingsForm(1); }},
      {"TSettingsForm-PDFDocument", [] { return MakeSampleSettingsForm(2); }},
      {"TSettingsForm-PDFPage", [] { return MakeSampleSettingsForm(3); }},
      {"TSettingsForm-PDFProtection", [] { return MakeSampleSettingsForm(4); }},
      {"TSettingsForm-PDFViewer", [] { return MakeSampleSettingsForm(5); }},
      {"TSettingsForm-PDFFonts", [] { return MakeSampleSettingsForm(6); }},
      // Lists.
      {"TfrmRVListGallery-Bulleted", MakeCreated<TfrmRVListGallery>, OnPage(0)},
      {"TfrmRVListGallery-Numbered", MakeCreated<TfrmRVListGallery>, OnPage(1)},
      {"TfrmRVParaList", MakeCreated<TfrmRVParaList>,
       [](TfrmRVBase& F) {
         static_cast<TfrmRVParaList&>(F).Init(*ListGalleryTemplateCopies(true).ListStyles().Items(0));
       }},
      {"TfrmRVParaList-Bullets", MakeCreated<TfrmRVParaList>,
       [](TfrmRVBase& F) {
         auto& List = static_cast<TfrmRVParaList&>(F);
         List.Init(*ListGalleryTemplateCopies(true).ListStyles().Items(0));
         // The index is set after Init and before the click handler, which is called by hand and
         // so runs with item 0 chosen.
         List.CtlSetItemIndex(*List.cmbNumbers, 0);  // bullets: the preset cells
         List.cmbNumbersClick();
       }},
      {"TToolbarEditForm-Toolbars", [] { return MakeToolbarEditShot(0); }},
      {"TToolbarEditForm-Commands", [] { return MakeToolbarEditShot(1); }},
      {"TToolbarEditForm-Options", [] { return MakeToolbarEditShot(2); }},
      {"TInputForm", MakeToolbarNameShot},
  };
  return Entries;
}

}  // namespace quillamy
