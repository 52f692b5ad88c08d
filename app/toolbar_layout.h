// Rebuilding a toolbar from a list of button entries: the listed items shown in list order at
// the front, everything else hidden, copies of buttons and new separators made, copies no
// longer listed destroyed, and the caption mode, wrapping, images, captions, hints and caption
// font set. The start-up restore calls it with a saved layout and the customisation dialog's
// Apply with the lists the user edited; both share the customizer state.
//
// A button entry is an item's name, "TBXItem_" + a component name for a copy of that
// component, or "TTBXSeparatorItem:NewItem" for a new separator.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/toolbar_model.h"

namespace quillamy {

inline constexpr const char* CopyEntryPrefix = "TBXItem_";
inline constexpr const char* NewSeparatorEntry = "TTBXSeparatorItem:NewItem";
inline constexpr const char* CopyNamePrefix = "TB2KItem";
inline constexpr const char* NewSeparatorPrefix = "NewSep";
inline constexpr const char* UserToolbarPrefix = "UserToolBar_";
inline constexpr const char* NoToolbarKey = "Nil";
inline constexpr int MinCaptionFontSize = 25;
inline constexpr int MaxCaptionFontSize = 1000;

// A caption font size outside 25 to 1000.
class ECaptionFontSize : public std::range_error {
 public:
  ECaptionFontSize() : std::range_error("The caption size must be from 25 to 1000 percent.") {}
};

// What the layout store, the dialog and the layout application share while the program runs.
struct TToolbarCustomizerState {
  TToolbarForm* Owner = nullptr;
  std::vector<TToolbar*> Toolbars;
  std::vector<TToolbar*> SourceToolbars;
  // A visibility toggle goes right after each of these items for every toolbar the user makes.
  std::vector<TToolbarItem*> ToggleAnchors;
  std::string RegistryPath;
  bool SaveCaptions = false;
  bool SaveHints = false;
  bool AllowRename = false;
  bool HideTaggedItems = false;
  TImageList* NormalImages = nullptr;
  TImageList* LargeImages = nullptr;
  int GeneratedWidth = 0;
  int GeneratedHeight = 0;
  std::string CurrentToolbarKey;
  std::string CurrentCaption;
  TToolbar* CurrentToolbar = nullptr;
  int CaptionFontSize = 100;
  TColor CaptionFontColor = 0;
  bool BlankSeparators = false;
};

// Raises ECaptionFontSize before anything changes when the state's caption size is out of range.
void ApplyToolbarLayout(TToolbarCustomizerState& State, TToolbar& Toolbar, const std::vector<std::string>& Names,
                        const std::vector<std::string>& Captions, const std::vector<std::string>& Hints, int Mode,
                        bool Wrap, bool Large, int Width, int Height);

// Gives the toolbar the generated image list "ILOnFly1", made once per process at the size of
// the first call.
void UseGeneratedImages(TToolbarCustomizerState& State, TToolbar& Toolbar, const TImageList& Source, int Width,
                        int Height);
// Index of the item of that exact name, searching from the last item; -1 when none.
int FindToolbarItem(const TToolbar& Toolbar, const std::string& Name);
// The owner's component names, in order, that contain Text.
std::vector<std::string> ComponentNamesContaining(const TToolbarForm& Owner, const std::string& Text);

// The caption mode a toolbar shows: 2 without images, 3 with captions under the images, else 1.
int CaptionModeOf(const TToolbar& Toolbar);
// Whether a toolbar shows large images: its list is wider than the normal images (or than the
// generated size when there are none).
bool ShowsLargeImages(const TToolbarCustomizerState& State, const TToolbar& Toolbar);
bool IsUserToolbar(const TToolbar& Toolbar);

}  // namespace quillamy
