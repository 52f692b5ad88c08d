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

// Where a dialog's texts come from besides the command language's messages.
enum TTextTables : unsigned {
  ttCommandMessages = 0,
  // The spelling dialogs' own table of the language (English where the language has none).
  ttSpellTexts = 1,
  // The program's language file of the language; a key it lacks shows its English default,
  // which the English (US) file holds.
  ttLanguageFile = 2,
};

// The faults of Root, a dialog's window shown; controls the dialog hides are left out. A text
// reads well when it is a message of the current language's tables named by Tables.
std::vector<TTextFault> CheckDialogTexts(QWidget& Root, unsigned Tables);

}  // namespace quillamy
