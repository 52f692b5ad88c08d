// The check behind ui-shots --check-tabs: Tab, pressed in a dialog's window until the focus
// comes back, visits its controls in the order a person reads them: never back up to an
// earlier row or back within a row (except once, from the last control to the first), and
// once into each group, page or panel, leaving it only when its controls are done.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace quillamy {

class TfrmRVBase;

struct TTabFault {
  std::string Problem;  // what is wrong
  std::string Walk;     // the controls in the order Tab visited them (the records' names)
};

// The faults of the Tab walk through Window, the shown view of Form.
std::vector<TTabFault> CheckTabOrder(QWidget& Window, const TfrmRVBase& Form);

}  // namespace quillamy
