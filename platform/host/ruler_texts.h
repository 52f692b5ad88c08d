// The ruler control's published hint and menu texts. The defaults are the control's own
// (English); the command language replaces most of them (the bar and decimal tab texts stay).
#pragma once

#include <string>

namespace quillamy {

struct TRulerTexts {
  std::string HintColumnMove = "Resize Table Column";
  std::string HintIndentFirst = "First Line Indent";
  std::string HintIndentLeft = "Left Indent";
  std::string HintIndentHanging = "Hanging Indent";
  std::string HintIndentRight = "Right Indent";
  std::string HintTabLeft = "Left Aligned Tab";
  std::string HintTabCenter = "Center Aligned Tab";
  std::string HintTabRight = "Right Aligned Tab";
  std::string HintTabDecimal = "Decimal Aligned Tab";
  std::string HintTabWordBar = "Bar Tab";
  std::string MenuTabLeft = "Left Aligned Tab";
  std::string MenuTabCenter = "Center Aligned Tab";
  std::string MenuTabRight = "Right Aligned Tab";
  std::string MenuTabDecimal = "Decimal Aligned Tab";
  std::string MenuTabWordBar = "Bar Tab";
};

}  // namespace quillamy
