// What printing relies on of a printer: a canvas for formatting at the printer's resolution,
// the page size and the unprintable border in device pixels, the canvas of the running job,
// the title and copies of the job, and BeginDoc, NewPage, EndDoc and Abort. The desktop
// program gives the system's printer (platform/qt), tests a recording one.
#pragma once

#include <cstdint>
#include <string>

namespace quillamy {

class TCanvas;

// What a printer answers to a call at the wrong time.
inline constexpr const char* SPrinting = "Printing in progress";
inline constexpr const char* SNotPrinting = "Printer is not currently printing";

class TRVPrinter {
 public:
  virtual ~TRVPrinter() = default;
  // A canvas on a new device context of the printer, for formatting; null when none can be
  // made. Released with DoneCanvas.
  virtual TCanvas* CreateCanvas() = 0;
  virtual void DoneCanvas(TCanvas* Canvas) = 0;
  // The printable area.
  virtual int32_t PageWidth() = 0;
  virtual int32_t PageHeight() = 0;
  // The unprintable border: physical offsets and the whole sheet.
  virtual int32_t PhysicalOffsetX() { return 0; }
  virtual int32_t PhysicalOffsetY() { return 0; }
  virtual int32_t PhysicalWidth() { return PageWidth(); }
  virtual int32_t PhysicalHeight() { return PageHeight(); }
  // The canvas of the page being printed (between BeginDoc and EndDoc); its origin is the
  // corner of the printable area.
  virtual TCanvas& Canvas() = 0;
  virtual void SetTitle(const std::string& Title) = 0;
  virtual int GetCopies() = 0;
  virtual void SetCopies(int Copies) = 0;
  // True when the driver makes the copies itself.
  virtual bool CanMakeCopies() = 0;
  virtual void BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  // Abandons the running job; nothing of it is printed when the printer can still help it.
  virtual void Abort() = 0;
};

}  // namespace quillamy
