// The system clipboard through Qt, and the conversion between the engine's data objects and
// Qt's MIME data (also used by drag and drop). Text formats become text/plain, registered
// formats a MIME type of their own ("Rich Text Format" is text/rtf, "HTML Format" text/html).
#pragma once

#include <QMimeData>

#include <memory>
#include <string>

#include "platform/host/window_host.h"

namespace quillamy {

// The MIME type that carries clipboard format Format.
QString MimeTypeOfFormat(uint32_t Format);
std::unique_ptr<QMimeData> ToMimeData(const TDataObject& Data);
TDataObject FromMimeData(const QMimeData& Mime);

class TQtClipboard : public TClipboardHost {
 public:
  void SetData(const TDataObject& Data) override;
  TDataObject GetData() const override;
  bool HasFormat(uint32_t Format) const override;
  void Clear() override;
};

}  // namespace quillamy
