/*
 * Asks CUPS which paper slots a queue offers, and puts a chosen slot into the job options of a
 * QPrinter. The reading side goes from queue name to destination to its details to the slot list;
 * each lookup needs the one before, and the first that fails ends the read with an empty result.
 * The two functions share no state: a keyword is all that passes from one to the other.
 */
#include "commands/qt/cups_sources.h"

#include <cups/cups.h>

#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <memory>

#include "platform/qt/qt_text.h"

namespace quillamy {

namespace {

struct TDestFree {
  void operator()(cups_dest_t* Dest) const { cupsFreeDests(1, Dest); }
};
struct TInfoFree {
  void operator()(cups_dinfo_t* Info) const { cupsFreeDestInfo(Info); }
};

// Qt's print engine keeps the job's CUPS options as name, value, name, value ... under this
// engine property and passes them to the job.
const auto CupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

}  // namespace

TPaperSources ReadPaperSources(const std::string& Queue) {
  TPaperSources Out;
  if (Queue.empty()) return Out;
  const std::unique_ptr<cups_dest_t, TDestFree> Dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, Queue.c_str(), nullptr));
  if (!Dest) return Out;
  // Declared after Dest, so it is freed first; the strings read below belong to these two objects
  // and are copied into Out before that.
  const std::unique_ptr<cups_dinfo_t, TInfoFree> Info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, Dest.get()));
  if (!Info) return Out;
  ipp_attribute_t* Slots = cupsFindDestSupported(CUPS_HTTP_DEFAULT, Dest.get(), Info.get(), CUPS_MEDIA_SOURCE);
  if (!Slots) return Out;
  // The user's saved choice for the queue comes before the printer's own default.
  const char* Default = cupsGetOption(CUPS_MEDIA_SOURCE, Dest->num_options, Dest->options);
  if (!Default) {
    if (ipp_attribute_t* D = cupsFindDestDefault(CUPS_HTTP_DEFAULT, Dest.get(), Info.get(), CUPS_MEDIA_SOURCE))
      Default = ippGetString(D, 0, nullptr);
  }
  for (int I = 0; I < ippGetCount(Slots); ++I) {
    const char* Keyword = ippGetString(Slots, I, nullptr);
    if (!Keyword || !*Keyword) continue;
    const char* Shown = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, Dest.get(), Info.get(), CUPS_MEDIA_SOURCE, Keyword);
    // Counted from the kept slots, not from I, so that a skipped blank leaves no gap: "", "a", "b"
    // give a = 0 and b = 1.
    const int Number = static_cast<int>(Out.Keywords.size());
    if (Default && std::string(Default) == Keyword) Out.Default = Number;
    Out.Keywords.emplace_back(Keyword);
    Out.Sources.emplace_back(Shown && *Shown ? Shown : Keyword, Number);
  }
  return Out;
}

void SetJobPaperSource(QPrinter& Printer, const std::string& Keyword) {
  QPrintEngine* Engine = Printer.printEngine();
  if (!Engine) return;
  QStringList Options = Engine->property(CupsOptionsProperty).toStringList();
  const QString Name = QStringLiteral(CUPS_MEDIA_SOURCE);
  qsizetype I = 0;
  while (I + 1 < Options.size() && Options[I] != Name) I += 2;
  // Replaces the value of an existing pair, else appends one, so repeated calls don't pile up
  // duplicates: with {"x", "1"} the search stops at I = 2 and the pair is added.
  if (I + 1 < Options.size())
    Options[I + 1] = Utf8ToQString(Keyword);
  else
    Options << Name << Utf8ToQString(Keyword);
  Engine->setProperty(CupsOptionsProperty, Options);
}

}  // namespace quillamy
