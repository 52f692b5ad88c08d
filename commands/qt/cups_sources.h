// The paper sources (input slots) a CUPS queue offers, for the page setup's source list, and
// the choice handed to the next print job.
#pragma once

#include <string>
#include <utility>
#include <vector>

class QPrinter;

namespace quillamy {

struct TPaperSources {
  // The shown name of each slot with its number (its place in Keywords).
  std::vector<std::pair<std::string, int>> Sources;
  // The queue's own names of the slots, as a print job names them.
  std::vector<std::string> Keywords;
  // The queue's default slot (-1: the queue names none).
  int Default = -1;
};

// Empty when the queue is unknown, offers no choice, or no print server answers.
TPaperSources ReadPaperSources(const std::string& Queue);
// The printer's next jobs take their paper from the slot Keyword (a CUPS job option; a
// printer writing a PDF file ignores it).
void SetJobPaperSource(QPrinter& Printer, const std::string& Keyword);

}  // namespace quillamy
