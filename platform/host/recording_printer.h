// A printer without a device: it records what a job asks of it (a line of calls) and every
// printed page as a metafile, so tests see the order of pages and copies and what was drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/device_caps.h"
#include "platform/graphics/metafile.h"
#include "platform/host/printer.h"

namespace quillamy {

class TMetafileCanvas;

class TRecordingPrinter : public TRVPrinter {
 public:
  // Device gives the resolution, the printable size (HorzRes x VertRes) and, when set, the
  // physical sheet and its offsets.
  explicit TRecordingPrinter(const TDeviceCaps& Device);
  ~TRecordingPrinter() override;

  TCanvas* CreateCanvas() override;
  void DoneCanvas(TCanvas* Canvas) override;
  int32_t PageWidth() override { return Device.HorzRes; }
  int32_t PageHeight() override { return Device.VertRes; }
  int32_t PhysicalOffsetX() override { return Device.PhysicalOffsetX; }
  int32_t PhysicalOffsetY() override { return Device.PhysicalOffsetY; }
  int32_t PhysicalWidth() override { return Device.PhysicalWidth > 0 ? Device.PhysicalWidth : Device.HorzRes; }
  int32_t PhysicalHeight() override { return Device.PhysicalHeight > 0 ? Device.PhysicalHeight : Device.VertRes; }
  // Raises EInvalidOperation outside a job.
  TCanvas& Canvas() override;
  void SetTitle(const std::string& Value) override { Title = Value; }
  int GetCopies() override { return Copies; }
  void SetCopies(int Value) override;
  bool CanMakeCopies() override { return DriverCopies; }
  // BeginDoc in a running job, and NewPage or EndDoc outside one, raise EInvalidOperation.
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;

  bool Printing() const { return Page_ != nullptr; }
  // The pages of the last job, finished as they were left (an aborted job keeps none).
  const std::vector<std::unique_ptr<TMetafile>>& Pages() const { return Pages_; }
  // Formatting canvases made and not yet released.
  // Test seam: the tests read state that the program keeps for its own use.
  int OpenCanvases() const { return static_cast<int>(Canvases_.size()); }

  TDeviceCaps Device;
  std::string Title;
  int Copies = 1;
  bool DriverCopies = false;
  // The calls, each followed by a space: "copies2 begin new end abort ".
  std::string Log;

 private:
  void StartPage();
  void FinishPage();

  std::vector<std::unique_ptr<TCanvas>> Canvases_;
  std::vector<std::unique_ptr<TMetafile>> Pages_;
  std::unique_ptr<TMetafileCanvas> Page_;
};

}  // namespace quillamy
