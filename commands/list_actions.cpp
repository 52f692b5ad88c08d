/*
 * Puts bullets and numbering on the selected paragraphs and takes them off again. The two toggle
 * commands share a base that holds a set of list levels and tests whether the selection already
 * carries them; a checked command removes the lists, an unchecked one finds or adds a matching
 * style and applies it. The gallery command applies what the user picks and can pass its levels to
 * the toggles under the same owner, which then test for and apply that look.
 */
#include "commands/list_actions.h"

#include "commands/action_registry.h"
#include "commands/control_panel.h"
#include "commands/dialog_runner.h"
#include "commands/list_gallery_dialog.h"
#include "editing/rv_editor.h"
#include "layout/rv_document_face.h"
#include "model/rv_lists.h"
#include "model/rv_style.h"
#include "platform/base/safe_format.h"
#include "platform/base/swallowed.h"

namespace quillamy {

namespace {

// The selection's first and last item of E (the caret item when nothing is selected), widened
// to whole paragraphs.
void SelectedParagraphs(TCustomViruZoviEdit* E, int& First, int& Last) {
  TCustomRVData& D = *E->RVData();
  int StartOffs = 0, EndOffs = 0;
  DocumentFace(*E).GetSelectionBounds(First, StartOffs, Last, EndOffs, true);
  if (First < 0 || Last < 0) First = Last = E->GetCaretItemNo();
  // Still negative means there is no caret either; callers check First for this before they touch
  // any item.
  if (First < 0 || Last < 0) return;
  D.ExpandToPara(First, Last, First, Last);
}

TRVListInfos& ListStylesOf(TCustomViruZoviEdit* E) { return E->GetStyle()->ListStyles(); }

void FireAddStyle(TrvAction* Sender, TCustomRVInfo* Style) {
  if (RVASettings().Events.OnAddStyle) RVASettings().Events.OnAddStyle(Sender, Style);
}

// Every command of class T held by Owner takes Levels.
template <class T>
void SetPartnerLevels(const TRVComponentOwner* Owner, const TRVListLevelCollection& Levels) {
  if (!Owner) return;
  for (int I = 0; I < Owner->ComponentCount(); ++I)
    if (auto* Switch = dynamic_cast<T*>(Owner->Components(I))) Switch->SetListLevels(Levels);
}

}  // namespace

// Returns the first list style that the document does not use and Matches accepts, or -1. Reusing
// such a style keeps the table from growing with every new list, yet never joins the new list to
// one already in the text.
int FindUnusedListStyle(TCustomViruZoviEdit* Editor, const std::function<bool(const TRVListInfo&)>& Matches) {
  TRVStyle& Style = *Editor->GetStyle();
  TRVIntegerList Text = TRVIntegerList::CreateEx(Style.TextStyles().Count(), 1);
  TRVIntegerList Para = TRVIntegerList::CreateEx(Style.ParaStyles().Count(), 1);
  // A slot still 0 after the marking counts as unused. The text and paragraph lists are needed
  // only for the call and are not read afterwards.
  TRVIntegerList Lists = TRVIntegerList::CreateEx(Style.ListStyles().Count(), 0);
  Editor->RVData()->MarkStylesInUse(Text, Para, Lists);
  for (int I = 0; I < Style.ListStyles().Count(); ++I)
    if (Lists[I] == 0 && Matches(*Style.ListStyles().Items(I))) return I;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// The switches

TrvActionCustomParaListSwitcher::TrvActionCustomParaListSwitcher()
    : ListLevels_(std::make_unique<TRVListLevelCollection>(nullptr)) {}

TrvActionCustomParaListSwitcher::~TrvActionCustomParaListSwitcher() = default;

// Clears first because the fill appends its levels. The fill is virtual, so the derived
// constructors call this; from the base constructor their versions would not be reached.
void TrvActionCustomParaListSwitcher::InitListLevels() {
  ListLevels_->Clear();
  FillDefaultListLevels(*ListLevels_);
}

void TrvActionCustomParaListSwitcher::SetListLevels(const TRVListLevelCollection& Value) {
  if (&Value != ListLevels_.get()) ListLevels_->Assign(&Value);
}

// True only when every paragraph in the selection belongs to one list whose levels equal this
// command's. The levels are compared for the first paragraph alone; the others need just the same
// list number. Paragraphs in lists 3 and 5 therefore give false even if both lists have equal
// levels.
bool TrvActionCustomParaListSwitcher::IsChecked(TControl* Target) {
  TCustomViruZoviEdit* Outer = GetControl(Target);
  if (!Outer) return false;
  TCustomViruZoviEdit* I = Outer->GetInnermostEditor();
  int First = -1, Last = -1;
  SelectedParagraphs(I, First, Last);
  if (First < 0) return false;
  TCustomRVData& D = *I->RVData();
  const TRVListInfos& Lists = ListStylesOf(I);
  int32_t Remembered = -1;
  for (int ItemNo = First; ItemNo <= Last; ++ItemNo) {
    // Markers are looked up at paragraph starts; the further items of a paragraph would add
    // nothing.
    if (!D.IsParaStart(ItemNo)) continue;
    int32_t ListNo = -1, Level = 0, StartFrom = 0;
    bool Reset = false;
    if (D.GetListMarkerInfo(ItemNo, ListNo, Level, StartFrom, Reset) < 0 || ListNo < 0 || ListNo >= Lists.Count())
      return false;
    if (Remembered < 0) {
      if (!Lists.Items(ListNo)->Levels().IsEqual(*ListLevels_)) return false;
      Remembered = ListNo;
    } else if (ListNo != Remembered) {
      return false;
    }
  }
  return Remembered >= 0;
}

void TrvActionCustomParaListSwitcher::UpdateTarget(TControl* Target) {
  if (!RVASettings().ActionsEnabled || Disabled) {
    Enabled = false;
    return;
  }
  // An error while examining the document is reported and disables the command, so it does not
  // escape into the code that updates the commands.
  try {
    TrvAction::UpdateTarget(Target);
    Checked = IsChecked(Target);
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "command update");
    Enabled = false;
  }
}

TrvActionParaBullets::TrvActionParaBullets() {
  MessageID = 68;
  InitListLevels();
}

void TrvActionParaBullets::FillDefaultListLevels(TRVListLevelCollection& Levels) const {
  struct TBullet {
    const char* Font;
    uint8_t Charset;
    const char* Char;
  };
  static const TBullet Bullets[3] = {{"Symbol", 2, "\xB7"}, {"Courier New", 0, "o"}, {"Wingdings", 2, "\xA7"}};
  // Nine levels share three bullets in turn, so levels 0, 3 and 6 look alike. Each level moves 48
  // further in: level 2 has its marker at 96 and its left indent at 120.
  for (int I = 0; I < 9; ++I) {
    TRVListLevel* L = Levels.Add();
    const TBullet& B = Bullets[I % 3];
    L->ListType = rvlstBullet;
    L->FirstIndent = 0;
    L->LeftIndent = 24 + 48 * I;
    L->MarkerIndent = 48 * I;
    L->GetFont().SetName(B.Font);
    L->GetFont().SetSize(12);
    L->GetFont().SetCharset(B.Charset);
    L->FormatString = B.Char;
  }
}

void TrvActionParaBullets::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  if (IsChecked(Target)) {
    E->RemoveLists(false);
    return;
  }
  // Unlike numbering, this looks for no neighbouring list and does not ask whether the style is in
  // use, since bullets have no count that sharing a style could disturb.
  const int ListNo = ListStylesOf(E).FindOrAddListByLevels(ListLevels(), "2", true);
  E->ApplyListStyle(ListNo, -1, 1, false, false);
}

TrvActionParaNumbering::TrvActionParaNumbering() {
  MessageID = 70;
  InitListLevels();
}

void TrvActionParaNumbering::FillDefaultListLevels(TRVListLevelCollection& Levels) const {
  for (int I = 0; I < 9; ++I) {
    TRVListLevel* L = Levels.Add();
    L->ListType = rvlstDecimal;
    L->FirstIndent = 0;
    L->LeftIndent = 24 + 48 * I;
    L->MarkerIndent = 48 * I;
    L->GetFont().SetSize(10);
    // The doubled percent sign leaves a single one, so level 0 gets "%0:s." and level 2 gets
    // "%2:s.", each pattern naming its own level.
    L->FormatString = Format("%%%d:s.", {int64_t{I}});
  }
}

void TrvActionParaNumbering::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* T = GetControl(Target);
  if (!T) return;
  if (IsChecked(Target)) {
    T->RemoveLists(false);
    return;
  }
  // Join the list of the paragraph just above or just below the selection.
  TCustomViruZoviEdit* I = T->GetInnermostEditor();
  int First = -1, Last = -1;
  SelectedParagraphs(I, First, Last);
  int32_t ListNo = -1;
  if (First >= 0) {
    TCustomRVData& D = *I->RVData();
    // One item further on each side lands in the neighbouring paragraphs, and ExpandToPara then
    // takes them in whole. A selection of items 4 to 6 becomes 3 to 7 before widening; at either
    // end of the document that side stays put.
    if (First > 0) --First;
    if (Last < D.GetItemCount() - 1) ++Last;
    D.ExpandToPara(First, Last, First, Last);
    const TRVListInfos& Lists = ListStylesOf(I);
    // The scan runs from the top and stops at the first match, so a list above the selection wins
    // over one below.
    for (int ItemNo = First; ItemNo <= Last && ListNo < 0; ++ItemNo) {
      if (!D.IsParaStart(ItemNo)) continue;
      int32_t No = -1, Level = 0, StartFrom = 0;
      bool Reset = false;
      if (D.GetListMarkerInfo(ItemNo, No, Level, StartFrom, Reset) >= 0 && No >= 0 && No < Lists.Count() &&
          Lists.Items(No)->Levels().IsEqual(ListLevels()))
        ListNo = No;
    }
  }
  // ListNo is an index into one editor's style table, so the editor that applies it changes
  // together with the table it was found in.
  TCustomViruZoviEdit* ApplyTo = I;
  if (ListNo < 0) {
    ApplyTo = T;
    // A style in use would tie these paragraphs to a list elsewhere in the document, so only an
    // unused one is taken; failing that, a new style is appended and its index is the last.
    ListNo = FindUnusedListStyle(T, [this](const TRVListInfo& L) { return L.Levels().IsEqual(ListLevels()); });
    if (ListNo < 0) {
      TRVListInfo* Added = ListStylesOf(T).Add();
      Added->SetLevels(ListLevels());
      Added->SetStyleName("2");
      Added->SetStandard(false);
      Added->OneLevelPreview = true;
      ListNo = ListStylesOf(T).Count() - 1;
      // The style is complete and ListNo already taken when the event fires, so styles added by a
      // handler do not change which one is applied.
      FireAddStyle(this, Added);
    }
  }
  ApplyTo->ApplyListStyle(ListNo, -1, 1, false, false);
}

// ---------------------------------------------------------------------------------------------
// The gallery command

void TrvActionParaList::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  std::unique_ptr<TRVListInfo> Chosen;
  int32_t ListNo = -1, StartFrom = 1;
  bool UseStartFrom = false;
  {
    TfrmRVListGallery Gallery;
    Gallery.ScanSelection(E);
    if (ShowModal(Gallery) != mrOk) return;
    const TRVListInfo* Result = nullptr;
    Gallery.GetResult(Result, ListNo, UseStartFrom, StartFrom);
    if (Result) {
      // Copied while the dialog still exists, because Result is a bare pointer obtained from it.
      Chosen = std::make_unique<TRVListInfo>();
      Chosen->Assign(Result);
    }
  }
  // OK without a chosen style means no list, unlike a cancelled dialog, which returns above and
  // changes nothing.
  if (!Chosen) {
    E->RemoveLists(false);
    return;
  }
  TRVListInfos& Lists = ListStylesOf(E);
  if (Chosen->HasNumbering()) {
    // A number supplied by the gallery is applied as it stands; only a negative one calls for an
    // unused or new style.
    if (ListNo < 0) {
      ListNo = FindUnusedListStyle(E, [&](const TRVListInfo& L) { return L.IsEqualStyle(*Chosen, false, true); });
      if (ListNo < 0) {
        TRVListInfo* Added = Lists.Add();
        Added->Assign(Chosen.get());
        Added->SetStandard(false);
        ListNo = Lists.Count() - 1;
        FireAddStyle(this, Added);
      }
    }
    E->ApplyListStyle(ListNo, -1, StartFrom, UseStartFrom, false);
    const TRVListInfo& Applied = *Lists.Items(ListNo);
    // A style that fails AllNumbered is still applied, but the numbering command keeps its former
    // levels.
    if (Applied.AllNumbered()) SetPartnerLevels<TrvActionParaNumbering>(Owner, Applied.Levels());
    return;
  }
  if (ListNo < 0) {
    const int Before = Lists.Count();
    ListNo = Lists.FindOrAddList(*Chosen, true);
    // An index equal to the old count can only be a style just appended: with 4 styles before, 4
    // is new and 0 to 3 were found. The event is for new ones only.
    if (ListNo == Before) FireAddStyle(this, Lists.Items(ListNo));
  }
  E->ApplyListStyle(ListNo, -1, 1, false, false);
  SetPartnerLevels<TrvActionParaBullets>(Owner, Lists.Items(ListNo)->Levels());
}

void RegisterListActions() {
  RegisterActionClass<TrvActionParaBullets>();
  RegisterActionClass<TrvActionParaNumbering>();
  RegisterActionClass<TrvActionParaList>();
}

}  // namespace quillamy
