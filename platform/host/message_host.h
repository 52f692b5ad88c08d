// Message boxes as the program asks them: a text, a caption, a kind and a set of buttons, and
// the button pressed as the answer (the commands' dialog runner shows or answers them).
#pragma once

#include <string>

namespace quillamy {

// The application's title, the caption of its message boxes.
inline constexpr const char* ApplicationTitle = "Quillamy";

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum TMsgDlgButtons { mbOK, mbYesNo, mbYesNoCancel };
// The modal results of dialogs and message boxes (dialog buttons hold them as integers).
enum TModalResult : int { mrNone, mrOk, mrCancel, mrYes, mrNo };

// The answer of a box nobody can see: OK, No or Cancel (the answer that changes least).
inline TModalResult UnansweredMessage(TMsgDlgButtons Buttons) {
  return Buttons == mbOK ? mrOk : Buttons == mbYesNo ? mrNo : mrCancel;
}

}  // namespace quillamy
