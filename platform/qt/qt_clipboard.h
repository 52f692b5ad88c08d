// The system clipboard through Qt, and the conversion between the engine's data objects and
// Qt's MIME data (also used by drag and drop). Text formats become text/plain, registered
// formats a MIME type of their own ("Rich Text Format" is text/rtf, "HTML Format" text/html).
#pragma once

#include <QMimeData>

#include <QStringList>

#include <memory>
#include <optional>
#include <string>

#include "platform/host/window_host.h"

namespace quillamy {

// The MIME type that carries clipboard format Format.
QString MimeTypeOfFormat(uint32_t Format);
std::unique_ptr<QMimeData> ToMimeData(const TDataObject& Data);
TDataObject FromMimeData(const QMimeData& Mime);

// Which formats the clipboard holds is read once per change of its contents (the system's
// change notification drops what was read): commands ask after every key, and asking the
// display server each time would cost a round trip to it.
class TQtClipboard : public TClipboardHost {
 public:
  TQtClipboard();
  ~TQtClipboard() override;
  TQtClipboard(const TQtClipboard&) = delete;
  TQtClipboard& operator=(const TQtClipboard&) = delete;
  void SetData(const TDataObject& Data) override;
  TDataObject GetData() const override;
  bool HasFormat(uint32_t Format) const override;
  void Clear() override;

 private:
  struct TFormats {
    QStringList Types;
    bool Text = false;
  };
  mutable std::optional<TFormats> Formats_;
  QMetaObject::Connection Changed_;
};

}  // namespace quillamy
