// The check behind ui-shots --check: every one-line text a dialog shows (label, check box, radio
// button, push button, group title) fits its box after the dialog fitted its texts, and reads
// as a message of the current language's table in that language's code page.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace quillamy {

struct TTextFault {
  std::string Control;  // the record's name; an item of a group as name[index]
  std::string Text;     // as shown, UTF-8
  std::string Problem;  // "wider than its box (N > M)" or "not a message of the language"
};

// The faults of Root, a dialog's window shown; controls the dialog hides are left out.
std::vector<TTextFault> CheckDialogTexts(QWidget& Root);

}  // namespace quillamy
