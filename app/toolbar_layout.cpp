/*
 * Rebuilds a toolbar from an ordered list of entry names and reads its caption mode and image size
 * back. A rebuild sets the look, hides all items, destroys the copies no longer listed, and then
 * walks the list, finding or creating an item for each entry and moving it to its place. The fonts
 * come last, so new copies get them too. Wishes and image lists come from the customizer state;
 * its owner form supplies the item lookup, the names in use and the host to be told of new items.
 */
#include "app/toolbar_layout.h"

#include <algorithm>
#include <memory>

#include "platform/base/string_list.h"

namespace quillamy {

namespace {

bool Contains(const std::string& S, const std::string& Part) { return S.find(Part) != std::string::npos; }
bool StartsWith(const std::string& S, const std::string& Prefix) { return S.rfind(Prefix, 0) == 0; }

bool Listed(const std::vector<std::string>& Names, const std::string& Name) {
  return std::any_of(Names.begin(), Names.end(), [&](const std::string& N) { return SameText(N, Name); });
}

// The smallest K from 1 whose name is not taken yet; the name is taken then.
std::string FreeName(std::vector<std::string>& Taken, const std::string& Before, const std::string& After) {
  // Gaps are filled first: with 1 and 3 taken the result carries 2. Recording the name in Taken
  // lets the caller reuse one list for several new items.
  for (int K = 1;; ++K) {
    std::string Name = Before + std::to_string(K) + After;
    if (std::find(Taken.begin(), Taken.end(), Name) == Taken.end()) {
      Taken.push_back(Name);
      return Name;
    }
  }
}

bool TakesHint(TToolbarItemKind Kind) {
  switch (Kind) {
    case tikItem:
    case tikSubmenu:
    case tikSeparator:
    case tikEdit:
    case tikSpinEdit:
    case tikComboBox:
    case tikVisibilityToggle:
      return true;
    default:
      return false;
  }
}

bool TakesCaptionFont(TToolbarItemKind Kind) {
  switch (Kind) {
    case tikItem:
    case tikSubmenu:
    case tikVisibilityToggle:
    case tikLabel:
    case tikColor:
    case tikMDIWindow:
      return true;
    default:
      return false;
  }
}

// None of these kinds is in TakesCaptionFont, so the last loop of ApplyToolbarLayout has to ask
// both.
bool TakesEditFont(TToolbarItemKind Kind) {
  return Kind == tikEdit || Kind == tikSpinEdit || Kind == tikDropDown || Kind == tikComboBox;
}

// The copy of Source by its kind: what a user sees of the source and what clicking it does. A
// copy never takes the source's shortcut: two actions with one key make the key ambiguous.
std::unique_ptr<TToolbarItem> MakeCopy(const TToolbarItem& Source) {
  // The result has no name yet; the caller sets it. Source is a plain pointer, so the source item
  // must outlive its use through the copy.
  auto Copy = std::make_unique<TToolbarItem>();
  Copy->Kind = Source.Kind;
  Copy->Source = &Source;
  switch (Source.Kind) {
    case tikSeparator:
      Copy->Source = nullptr;
      Copy->Blank = Source.Blank;
      break;
    // These kinds take over only the kind and the link to the source, no caption or hint.
    case tikMRUList:
    case tikMDIWindow:
    case tikGroup:
      break;
    case tikOther:
      return nullptr;
    default:
      Copy->Caption = Source.Caption;
      Copy->Hint = Source.Hint;
      Copy->ImageIndex = Source.ImageIndex;
      Copy->IconName = Source.IconName;
      Copy->Checkable = Source.Checkable;
      Copy->Checked = Source.Checked;
      Copy->Tag = Source.Tag;
      Copy->ControlHint = Source.ControlHint;
      Copy->CaptionFontSize = Source.CaptionFontSize;
      Copy->CaptionFontColor = Source.CaptionFontColor;
      Copy->EditFontSize = Source.EditFontSize;
      Copy->EditFontColor = Source.EditFontColor;
      break;
  }
  return Copy;
}

// Ends the toolbar's update in every case, also after an error: it is laid out once.
class TToolbarUpdate {
 public:
  // Construction changes nothing; the work is in the destructor. That is noexcept by default, so
  // an exception leaving ToolbarLaidOut would end the program.
  TToolbarUpdate(TToolbarForm& Owner, TToolbar& Toolbar) : Owner_(Owner), Toolbar_(Toolbar) {}
  ~TToolbarUpdate() {
    ++Toolbar_.Layouts;
    if (Owner_.Host) Owner_.Host->ToolbarLaidOut(Toolbar_);
  }
  TToolbarUpdate(const TToolbarUpdate&) = delete;
  TToolbarUpdate& operator=(const TToolbarUpdate&) = delete;

 private:
  TToolbarForm& Owner_;
  TToolbar& Toolbar_;
};

}  // namespace

int FindToolbarItem(const TToolbar& Toolbar, const std::string& Name) {
  // Searches from the end, so the last of several items with the same name is found.
  for (int I = Toolbar.ItemCount() - 1; I >= 0; --I)
    if (Toolbar.Item(I).Name == Name) return I;
  return -1;
}

std::vector<std::string> ComponentNamesContaining(const TToolbarForm& Owner, const std::string& Text) {
  std::vector<std::string> Result;
  for (std::string& Name : Owner.ComponentNames())
    if (Contains(Name, Text)) Result.push_back(std::move(Name));
  return Result;
}

int CaptionModeOf(const TToolbar& Toolbar) {
  // Images must be tested first: mode 2 also sets ImageAboveCaption, and would otherwise read back
  // as 3.
  if (!Toolbar.Images) return 2;
  return Toolbar.ImageAboveCaption ? 3 : 1;
}

bool ShowsLargeImages(const TToolbarCustomizerState& State, const TToolbar& Toolbar) {
  if (!Toolbar.Images) return false;
  // Without a normal list the generated width is the measure. Against a reference of 16, a width
  // of 24 counts as large and 16 does not.
  const int Reference = State.NormalImages ? State.NormalImages->Width : State.GeneratedWidth;
  return Toolbar.Images->Width > Reference;
}

bool IsUserToolbar(const TToolbar& Toolbar) { return StartsWith(Toolbar.Name, UserToolbarPrefix); }

void UseGeneratedImages(TToolbarCustomizerState& State, TToolbar& Toolbar, const TImageList& Source, int Width,
                        int Height) {
  TToolbarForm& Owner = *State.Owner;
  // The first call fixes the size; later calls share that list and their Width and Height have no
  // effect.
  if (TImageList* Made = Owner.FindImageList("ILOnFly1")) {
    Toolbar.Images = Made;
    return;
  }
  // The host scales the source's images to the new size when it draws them.
  (void)Source;
  auto List = std::make_unique<TImageList>();
  List->Name = "ILOnFly1";
  List->Width = Width;
  List->Height = Height;
  // The pointer is taken before the move, which leaves List null. The form owns the list, the
  // toolbar only refers to it.
  Toolbar.Images = List.get();
  Owner.ImageLists.push_back(std::move(List));
}

// Names, Captions and Hints run parallel by index; entries beyond the end of a shorter Captions or
// Hints keep the text they have.
void ApplyToolbarLayout(TToolbarCustomizerState& State, TToolbar& Toolbar, const std::vector<std::string>& Names,
                        const std::vector<std::string>& Captions, const std::vector<std::string>& Hints, int Mode,
                        bool Wrap, bool Large, int Width, int Height) {
  // Checked first: a size out of range would otherwise stop the rebuild half-way, unsaved.
  if (State.CaptionFontSize < MinCaptionFontSize || State.CaptionFontSize > MaxCaptionFontSize)
    throw ECaptionFontSize();
  TToolbarForm& Owner = *State.Owner;
  TToolbarUpdate Update(Owner, Toolbar);

  Toolbar.Caption = State.CurrentCaption;
  Toolbar.Wrap = Wrap;
  // The wanted size is preferred, and the other list serves as the source for generated images.
  // With neither list the toolbar keeps its present images.
  if (Mode != 2) {
    if (Large) {
      if (State.LargeImages) {
        Toolbar.Images = State.LargeImages;
      } else if (State.NormalImages) {
        UseGeneratedImages(State, Toolbar, *State.NormalImages, Width, Height);
      }
    } else {
      if (State.NormalImages) {
        Toolbar.Images = State.NormalImages;
      } else if (State.LargeImages) {
        UseGeneratedImages(State, Toolbar, *State.LargeImages, Width, Height);
      }
    }
  }
  switch (Mode) {
    case 1:
      Toolbar.ImageAboveCaption = false;
      break;
    case 2:
      Toolbar.ImageAboveCaption = true;
      Toolbar.Images = nullptr;
      break;
    case 3:
      Toolbar.ImageAboveCaption = true;
      break;
    default:
      break;
  }

  // Items that Names leaves out stay on the toolbar hidden, so a later layout can find and show
  // them again.
  for (auto& Item : Toolbar.Items) Item->Visible = false;

  // Runs backwards because destroying an item shifts those after it.
  for (int I = Toolbar.ItemCount() - 1; I >= 0; --I) {
    const std::string& Name = Toolbar.Item(I).Name;
    if (StartsWith(Name, CopyNamePrefix) && !Listed(Names, Name)) Owner.DestroyItem(Toolbar, I);
  }

  // Counts separators on all toolbars of the form, hidden ones included: with four present, the
  // first new one is numbered 5.
  int J = 1;
  for (const auto& T : Owner.Toolbars)
    J += static_cast<int>(
        std::count_if(T->Items.begin(), T->Items.end(), [](const auto& I) { return I->Kind == tikSeparator; }));
  bool CopyNamesTaken = false;
  std::vector<std::string> CopyNames;
  bool ControlNamesTaken = false;
  std::vector<std::string> ControlNames;

  for (size_t P = 0; P < Names.size(); ++P) {
    const std::string& E = Names[P];
    TToolbarItem* R = nullptr;
    if (Contains(E, ":NewItem")) {
      auto Sep = std::make_unique<TToolbarItem>();
      Sep->Kind = tikSeparator;
      Sep->Name = NewSeparatorPrefix + std::to_string(J++);
      Sep->Blank = State.BlankSeparators;
      R = &Toolbar.Append(std::move(Sep));
      if (Owner.Host) Owner.Host->ItemCreated(Toolbar, *R);
    } else if (!Contains(E, CopyEntryPrefix)) {
      const int Index = FindToolbarItem(Toolbar, E);
      if (Index < 0) continue;
      R = &Toolbar.Item(Index);
    } else {
      if (!CopyNamesTaken) {
        CopyNames = ComponentNamesContaining(Owner, CopyNamePrefix);
        CopyNamesTaken = true;
      }
      // The source name is the text after the last underscore: "TBXItem_Open" gives "Open". A
      // source name must therefore hold no underscore itself.
      const std::string SourceName = E.substr(E.rfind('_') + 1);
      const TToolbarItem* S = Owner.FindItem(SourceName);
      if (!S) continue;
      std::unique_ptr<TToolbarItem> Copy = MakeCopy(*S);
      if (!Copy) continue;
      if (S->Kind == tikControl) {
        if (!ControlNamesTaken) {
          ControlNames = ComponentNamesContaining(Owner, "__");
          ControlNamesTaken = true;
        }
        Copy->ControlName = FreeName(ControlNames, S->ControlName + "__", "");
      }
      // For toolbar "Main" and source "Open" the prefix is followed by "Main1_Open", then
      // "Main2_Open". The prefix is what lets the clean-up above recognise copies.
      Copy->Name = FreeName(CopyNames, CopyNamePrefix + Toolbar.Name, "_" + S->Name);
      R = &Toolbar.Append(std::move(Copy));
      if (Owner.Host) Owner.Host->ItemCreated(Toolbar, *R);
    }
    // Looked up afresh, since earlier moves shift items. With items A, B, C and names C, A, the
    // first step gives C, A, B, and the second finds A already at 1.
    const int From = Toolbar.IndexOf(*R);
    // Skipped entries still count in P, so it can pass the end: with two items and P = 2 the
    // target is 1.
    const int To = static_cast<int>(P) < Toolbar.ItemCount() ? static_cast<int>(P) : Toolbar.ItemCount() - 1;
    Toolbar.Move(From, To);
    if (State.SaveCaptions && P < Captions.size()) R->Caption = Captions[P];
    R->Visible = true;
    if (State.SaveHints && P < Hints.size()) {
      // A hosted control keeps its hint in ControlHint; kinds that take no hint ignore the entry.
      if (R->Kind == tikControl) {
        R->ControlHint = Hints[P];
      } else if (TakesHint(R->Kind)) {
        R->Hint = Hints[P];
      }
    }
  }

  // Hidden items are included, so they already have the current font when shown later. Edit kinds
  // get both the caption and the edit font.
  for (int I = Toolbar.ItemCount() - 1; I >= 0; --I) {
    TToolbarItem& Item = Toolbar.Item(I);
    if (TakesCaptionFont(Item.Kind) || TakesEditFont(Item.Kind)) {
      Item.CaptionFontSize = State.CaptionFontSize;
      Item.CaptionFontColor = State.CaptionFontColor;
    }
    if (TakesEditFont(Item.Kind)) {
      Item.EditFontSize = State.CaptionFontSize;
      Item.EditFontColor = State.CaptionFontColor;
    }
  }
}

}  // namespace quillamy
