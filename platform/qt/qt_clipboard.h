// The system clipboard through Qt, and the conversion between the engine's data objects and
// Qt's MIME data (also used by drag and drop). Text formats become text/plain, registered
// formats a MIME type of their own ("Rich Text Format" is text/rtf, "HTML Format" text/html).
#pragma once

#include <QMimeData>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/host/window_host.h"

namespace quillamy {

// The MIME type that carries clipboard format Format.
QString MimeTypeOfFormat(uint32_t Format);
std::unique_ptr<QMimeData> ToMimeData(const TDataObject& Data);
TDataObject FromMimeData(const QMimeData& Mime);

// A drag's data: its formats are listed from the start, and each is rendered only when a drop
// target asks for it (through the data object's Render). A drop onto one of our own windows
// reads the data object itself, so that only the format the editor takes is rendered.
class TQtDragMimeData : public QMimeData {
 public:
  explicit TQtDragMimeData(TDataObject Data) : Data_(std::move(Data)) {}
  const TDataObject& Data() const { return Data_; }
  QStringList formats() const override;
  bool hasFormat(const QString& Type) const override { return formats().contains(Type); }

 protected:
  QVariant retrieveData(const QString& Type, QMetaType Wanted) const override;

 private:
  // The format that Type is rendered from (0: none).
  uint32_t FormatOfType(const QString& Type) const;
  TDataObject Data_;
};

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
