// The command objects behind the editor's menus and toolbars. A command resolves the candidate
// target it is offered (the focused control) to the editor it works on, decides whether it is
// enabled, and performs its work there. Commands are engine objects: the desktop binds each to
// a toolkit action (commands/qt), tests call Update and Execute directly.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "commands/component_owner.h"
#include "commands/language_registry.h"
#include "platform/base/colors.h"
#include "platform/base/free_notification.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"

namespace quillamy {

class TCanvas;

class TControl;
class TCustomRVData;
class TCustomRVItemInfo;
class TCustomViruZovi;
class TCustomViruZoviEdit;
class TRVTableItemInfo;

// What a walk over selected items carries from item to item (each command derives its own).
class TRVIterationData {
 public:
  virtual ~TRVIterationData() = default;
};

class TrvCustomAction : public TObject {
 public:
  std::string ClassName() const override { return "TrvCustomAction"; }

  // The caption's message (the hint is the next one); 0: not localized.
  TRVAMessageID MessageID = 0;
  // A disabled command stays disabled whatever its target.
  bool Disabled = false;
  // The owner holding this command, where partner commands are looked up (not owned).
  const TRVComponentOwner* Owner = nullptr;

  std::string Name;
  std::string Category;
  std::string Caption;
  // A short text, "|", a long text: the tooltip and the status-bar text.
  std::string Hint;
  bool Enabled = true;
  bool Checked = false;
  bool Visible = true;

  // Caption and hint from the current language (nothing when MessageID is 0).
  virtual void Localize();

  // The platform's side of a command: which candidate targets it handles, refreshing its state
  // for a target, and running on it.
  virtual bool HandlesTarget(TControl* Target);
  virtual void UpdateTarget(TControl* Target);
  virtual void ExecuteTarget(TControl* Target);
  // The periodic update: disabled when no target is handled, else UpdateTarget.
  void Update(TControl* Target);
  // Runs the command on the target when it handles it and is enabled after an update; answers
  // whether it ran.
  bool Execute(TControl* Target);
};

class TrvAction : public TrvCustomAction, public TFreeNotifyClient {
 public:
  TrvAction();
  ~TrvAction() override;
  std::string ClassName() const override { return "TrvAction"; }

  // A fixed target editor; cleared when that editor is destroyed.
  void SetControl(TCustomViruZoviEdit* Value);

  // The editor the command works on: Control, else the panel's DefaultControl, else Target;
  // out of a table-cell editor up to the document editor holding the table. Null when the
  // candidate is no editor.
  virtual TCustomViruZoviEdit* GetControl(TControl* Target);
  // Called by the walker for one item; nothing here.
  virtual void ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit* Editor, TRVIterationData* UserData);
  // The walker goes on while this answers true.
  virtual bool ContinueIteration(TRVIterationData* UserData);

  bool HandlesTarget(TControl* Target) override;
  // Enabled := ActionsEnabled and not Disabled; commands with conditions of their own start
  // from this.
  void UpdateTarget(TControl* Target) override;

  // The item walker over FirstItemNo..LastItemNo of RVData, or over the selected cells of a
  // table whose cells are selected in RVData.
  void IterateRVData(TCustomRVData* RVData, TCustomViruZoviEdit* Editor, int FirstItemNo, int LastItemNo,
                     TRVIterationData* UserData);

  void FreeNotice(TFreeNotifier* Notifier) override { Control_.FreeNotice(Notifier); }

 protected:
  // The candidate before the climb out of a cell editor.
  TControl* Candidate(TControl* Target) const;

 private:
  TNotifiedRef<TCustomViruZoviEdit> Control_;
};

// Localize on every command the owner holds (other components are skipped).
void LocalizeFormActions(const TRVComponentOwner& Form);

// Whether Control is a table-cell editor open inside its parent editor.
bool IsCellEditor(const TControl* Control);

// ---- shared utilities of the commands ----
using TRVStyleConversionHandler = std::function<void(TCustomViruZoviEdit* Sender, int32_t StyleNo, int UserData,
                                                     bool AppliedToText, int32_t& NewStyleNo)>;
// Sets the editor's OnStyleConversion (OnParaStyleConversion) and that of every open cell
// editor below it, down to the innermost one.
void SetStyleConversionHandler(TCustomViruZoviEdit* Editor, const TRVStyleConversionHandler& Handler);
void SetParaStyleConversionHandler(TCustomViruZoviEdit* Editor, const TRVStyleConversionHandler& Handler);
// The selection's items of the viewer's document, normalised; see the .cpp.
void GetSelectedItemRange(TCustomViruZovi* Viewer, int& FirstItemNo, int& LastItemNo);
// The item when the range holds exactly one, else null.
TCustomRVItemInfo* GetSelectedSingleItem(TCustomViruZoviEdit* Editor);
// The caption without "&" and, when longer than 2 characters, without a final "...".
std::string CaptionToDialogTitle(const std::string& Caption);
// Asks for a whole number (1 to 100) with the integer prompt; on OK Value takes the answer and
// the result is true, otherwise Value stays as it was.
bool AskInteger(const std::string& Caption, const std::string& LabelText, int& Value);
bool SelectionHasRowSpans(TRVTableItemInfo* Table);
bool SelectionHasColSpans(TRVTableItemInfo* Table);
// True with the colour when every selected cell has the same background colour.
bool GetSelectedCellsColor(TRVTableItemInfo* Table, TColor& Color);
// Sets the background colour of the selected cells (and of the cell being edited) as one undo
// group of type 13.
void SetSelectedCellsColor(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, TColor Color);
// The colour's name for hints, in the command language's code page.
void ColorHintName(TColor Color, std::string& Text);
// Owner-draw painters of the items of a line-width combo (a line WidthIndex + 1 pixels wide)
// and of a 3-D border-width combo (WidthIndex + 1 nested frames, light above and left).
void DrawLineWidthSample(TCanvas& Canvas, const TRect& Rect, int WidthIndex, bool Selected, TColor Color);
void DrawBorderWidthSample(TCanvas& Canvas, const TRect& Rect, int WidthIndex, bool Selected, TColor DarkColor,
                           TColor LightColor);
// A small picture of a dialog item as strokes on a 16 x 16 grid, in the window text colour on
// the button face. Strokes run straight or at 45 degrees and are drawn cell by cell, so that
// mirrored strokes give mirrored pixels; UpsideDown turns the grid over.
struct TStroke {
  int X1, Y1, X2, Y2;
};
void DrawStrokes(TCanvas& Canvas, const TRect& R, std::span<const TStroke> Strokes, bool UpsideDown);
// The four strokes of a square frame Inset cells inside the 16 x 16 grid, added to Strokes.
void AddFrameStrokes(std::vector<TStroke>& Strokes, int Inset);
// The corners only of the frame two cells inside the grid (the picture of "no border").
void AddCornerStrokes(std::vector<TStroke>& Strokes);
// The picture of an alignment (a TRVAlignment): lines of text set left, right, centred or
// justified; an item painter of radio groups and buttons.
void DrawAlignmentPicture(TCanvas& Canvas, const TRect& R, int Alignment, bool Selected);
// Invalidates every viewer among Control and its windowed descendants, children first.
void InvalidateViruZovisIn(TControl* Control);
// Every document on the screen repaints (the grid lines changed): a notice that each window
// listening receives (there is no process-wide list of windows to walk). The listener's id
// lets it go again.
int AddInvalidateAllListener(std::function<void()> Listener);
void RemoveInvalidateAllListener(int Id);
void InvalidateAllViruZovis();
// Every text item whose style is not Unicode gets its text converted to UTF-16 through the
// style's code page and becomes a Unicode item, in table cells too; the second then makes every
// text style of the viewer's style sheet Unicode.
void ConvertRVDataToUnicode(TCustomRVData* RVData);
void ConvertViewToUnicode(TCustomViruZovi* Viewer);

}  // namespace quillamy
