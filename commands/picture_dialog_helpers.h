// What the dialogs of the table and object commands share: spin edits and the OK and Cancel
// pair as control records, and the open, load and save steps of their picture buttons, which
// load through the engine's picture loader and report a failure in a message box, so that no
// exception leaves a dialog's handler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commands/dialog_base.h"
#include "model/rv_background.h"

namespace quillamy {

class TCanvas;
class TGraphic;

// A spin edit from Min to Max showing Value.
TRVDlgControl& AddSpinEdit(TfrmRVBase& Form, const std::string& Name, TRVDlgControl* Parent, TRect Bounds, int32_t Min,
                           int32_t Max, int32_t Value);
// Shows Value (kept in the range when Clamp), no longer undetermined.
void SetSpinValue(TRVDlgControl& SpinEdit, int32_t Value, bool Clamp = true);
// The value of a spin edit, kept inside its range (what the box lets a user enter).
int32_t SpinValue(const TRVDlgControl& SpinEdit);
// OK (default) and Cancel at the bottom right of a dialog Width wide, their row at Top.
void AddOkCancel(TfrmRVBase& Form, int32_t Width, int32_t Top, TRVDlgControl*& Ok, TRVDlgControl*& Cancel);
void LocalizeOkCancel(TRVDlgControl& Ok, TRVDlgControl& Cancel);
// A drop-down list of the two units of a size, "percent" (0) and "pixels" (1), none chosen.
TRVDlgControl& AddUnitList(TfrmRVBase& Form, const std::string& Name, TRVDlgControl* Parent, TRect Bounds);
// The two units in the current language, the choice kept.
void LocalizeUnitList(TfrmRVBase& Form, TRVDlgControl& UnitList);

// The filter of the open-picture dialogs: every picture format the loader reads.
std::string StandardPictureFilter();
// Loads a picture file; on failure the image-loading error is shown and null comes back.
std::unique_ptr<TGraphic> LoadPictureOrTellWhy(const std::string& FileName);
// The open-picture dialog (Filter empty: the standard one), then the chosen file loaded; null
// when cancelled or when the file did not load (the message was shown).
std::unique_ptr<TGraphic> OpenPicture(const std::string& Filter = std::string());
// Without a picture only the system beep; otherwise the save dialog with Filter and the
// picture written to the chosen file (a failure shown in a message box).
void SavePicture(const TGraphic* Picture, const std::string& Filter);
// The save dialog's filter for a picture of G's class.
std::string FilterForPicture(const TGraphic& G);
// The picture of a position item of a background dialog: how Style lays a picture out on the
// page (none, stretched, tiles fixed to the window, tiles, centred).
void DrawBackgroundPositionPicture(TCanvas& Canvas, const TRect& Rect, TBackgroundStyle Style);
// The picture drawn centred into Rect at its own size, or shrunk in proportion when larger.
void DrawPictureFitted(TCanvas& Canvas, const TRect& Rect, const TGraphic& G);

}  // namespace quillamy
