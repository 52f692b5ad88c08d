#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <utility>

#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/clipboard_formats.h"
#include "platform/host/clipboard_payloads.h"
#include "platform/qt/qt_guard.h"

namespace quillamy {

namespace {

const char* const Utf16Mime = "text/plain;charset=utf-16";

// Clipboard text ends at its first zero character.
QString Utf16ToQString(const std::string& Bytes) {
  std::u16string Text = RawLEToUtf16(Bytes);
  Text = Text.substr(0, Text.find(u'\0'));
  return QString::fromStdU16String(Text);
}

std::string QStringToUtf16(const QString& S) { return Utf16ToRawLE(S.toStdU16String() + u'\0'); }

}  // namespace

QString MimeTypeOfFormat(uint32_t Format) {
  switch (Format) {
    case CF_TEXT:
      return QStringLiteral("text/plain");
    case CF_UNICODETEXT:
      return QString::fromLatin1(Utf16Mime);
    case CF_DIB:
      return QStringLiteral("image/bmp");
    case CF_ENHMETAFILE:
      return QStringLiteral("image/emf");
    default:
      break;
  }
  const std::optional<std::string> Name = GetClipboardFormatName(Format);
  if (!Name) return QStringLiteral("application/x-quillamy-format-%1").arg(Format);
  if (*Name == "Rich Text Format") return QStringLiteral("text/rtf");
  if (*Name == "HTML Format") return QStringLiteral("text/html");
  if (*Name == "UniformResourceLocator") return QStringLiteral("text/uri-list");
  if (*Name == "PNG") return QStringLiteral("image/png");
  QString Type = QString::fromLatin1(Name->c_str()).toLower();
  Type.replace(QLatin1Char(' '), QLatin1Char('-'));
  return QStringLiteral("application/x-quillamy-") + Type;
}

std::unique_ptr<QMimeData> ToMimeData(const TDataObject& Data) {
  auto Mime = std::make_unique<QMimeData>();
  for (const TDataObject::TEntry& E : Data.Entries) {
    if (E.Format == CF_TEXT) {
      // 8-bit text is in the system code page; other programs read UTF-8.
      std::string Text = E.Data.substr(0, E.Data.find('\0'));
      Mime->setText(QString::fromStdU16String(CodePageToUnicode(Text, GetACP())));
    } else if (E.Format == CF_UNICODETEXT) {
      Mime->setText(Utf16ToQString(E.Data));
      Mime->setData(QString::fromLatin1(Utf16Mime), QByteArray(E.Data.data(), qsizetype(E.Data.size())));
    } else {
      Mime->setData(MimeTypeOfFormat(E.Format), QByteArray(E.Data.data(), qsizetype(E.Data.size())));
    }
  }
  return Mime;
}

QStringList TQtDragMimeData::formats() const {
  QStringList Types;
  auto Add = [&Types](const QString& Type) {
    if (!Types.contains(Type)) Types.append(Type);
  };
  for (const TDataObject::TEntry& E : Data_.Entries) {
    if (E.Missing) continue;
    if (E.Format == CF_TEXT || E.Format == CF_UNICODETEXT) Add(QStringLiteral("text/plain"));
    if (E.Format != CF_TEXT) Add(MimeTypeOfFormat(E.Format));
  }
  return Types;
}

uint32_t TQtDragMimeData::FormatOfType(const QString& Type) const {
  // Other programs read text/plain as UTF-8: from the Unicode text when there is one.
  if (Type == QLatin1String("text/plain"))
    return Data_.Has(CF_UNICODETEXT) ? CF_UNICODETEXT : Data_.Has(CF_TEXT) ? CF_TEXT : 0;
  for (const TDataObject::TEntry& E : Data_.Entries)
    if (E.Format != CF_TEXT && MimeTypeOfFormat(E.Format) == Type) return E.Format;
  return 0;
}

QVariant TQtDragMimeData::retrieveData(const QString& Type, QMetaType Wanted) const {
  QVariant Result;
  // Qt asks from its drag loop: a failed rendering gives no data rather than leaving the loop.
  RunGuarded([&] {
    const uint32_t Format = FormatOfType(Type);
    const std::string* Bytes = Format ? Data_.Get(Format) : nullptr;
    if (!Bytes) return;
    if (Type == QLatin1String("text/plain")) {
      const QString Text =
          Format == CF_UNICODETEXT
              ? Utf16ToQString(*Bytes)
              : QString::fromStdU16String(CodePageToUnicode(Bytes->substr(0, Bytes->find('\0')), GetACP()));
      Result = Wanted.id() == QMetaType::QString ? QVariant(Text) : QVariant(Text.toUtf8());
    } else {
      Result = QByteArray(Bytes->data(), qsizetype(Bytes->size()));
    }
  });
  return Result;
}

TDataObject FromMimeData(const QMimeData& Mime) {
  // Our own drag hands over its data object: nothing is rendered before the editor asks.
  if (const auto* Own = dynamic_cast<const TQtDragMimeData*>(&Mime)) return Own->Data();
  // Our own drag hands over its data object: nothing is rendered before the editor asks.
  TDataObject Data;
  for (const QString& Type : Mime.formats()) {
    const QByteArray Bytes = Mime.data(Type);
    std::string Raw(Bytes.constData(), size_t(Bytes.size()));
    if (Type.startsWith(QLatin1String("text/plain"))) {
      // Text comes in several charsets (ours among them); Qt decodes the best one once.
      if (Data.Has(CF_UNICODETEXT)) continue;
      const QString Text = Mime.text();
      Data.Set(CF_UNICODETEXT, QStringToUtf16(Text));
      Data.Set(CF_TEXT, UnicodeToCodePage(Text.toStdU16String(), GetACP()));
    } else if (Type == QLatin1String("text/rtf") || Type == QLatin1String("application/rtf")) {
      Data.Set(RegisterClipboardFormat("Rich Text Format"), std::move(Raw));
    } else if (Type == QLatin1String("text/html")) {
      // Other programs offer the bare page (UTF-8, or UTF-16 with its mark); the engine reads
      // the header of offsets in front of it. A payload that has one already stays as it is.
      if (Raw.rfind("Version:", 0) != 0) {
        const QByteArray Page = Mime.html().toUtf8();
        Raw = MakeHtmlPayload(std::string(Page.constData(), size_t(Page.size())));
      }
      Data.Set(RegisterClipboardFormat("HTML Format"), std::move(Raw));
    } else if (Type == QLatin1String("text/uri-list")) {
      // A list of local files is also the file list a drop inserts; anything else stays a
      // list of addresses.
      if (const auto Files = FilesOfUriList(Raw)) Data.Set(CF_HDROP, MakeFileList(*Files));
      Data.Set(RegisterClipboardFormat("UniformResourceLocator"), std::move(Raw));
    } else if (Type == QLatin1String("image/png")) {
      Data.Set(RegisterClipboardFormat("PNG"), std::move(Raw));
    } else if (Type == QLatin1String("image/bmp")) {
      Data.Set(CF_DIB, std::move(Raw));
    } else if (Type.startsWith(QLatin1String("application/x-quillamy-"))) {
      // Our registered formats travel under their lower-cased names.
      for (uint32_t Id = 0xC000; Id < 0xC000 + 0x400; ++Id) {
        const std::optional<std::string> Known = GetClipboardFormatName(Id);
        if (!Known) break;
        if (MimeTypeOfFormat(Id) == Type) {
          Data.Set(Id, std::move(Raw));
          break;
        }
      }
    }
  }
  return Data;
}

TQtClipboard::TQtClipboard() {
  if (QClipboard* C = QGuiApplication::clipboard())
    Changed_ = QObject::connect(C, &QClipboard::dataChanged, Guarded([this] { Formats_.reset(); }));
}

TQtClipboard::~TQtClipboard() { QObject::disconnect(Changed_); }

void TQtClipboard::SetData(const TDataObject& Data) {
  Formats_.reset();
  QGuiApplication::clipboard()->setMimeData(ToMimeData(Data).release());
}

TDataObject TQtClipboard::GetData() const {
  const QMimeData* Mime = QGuiApplication::clipboard()->mimeData();
  return Mime ? FromMimeData(*Mime) : TDataObject{};
}

bool TQtClipboard::HasFormat(uint32_t Format) const {
  // Without the change notification (no application yet) nothing read is kept.
  if (!Formats_ || !Changed_) {
    // Built aside and moved in: clang refuses emplace() of a nested struct with member
    // initialisers (its default constructor is not usable inside the enclosing class).
    TFormats Read;
    if (const QMimeData* Mime = QGuiApplication::clipboard()->mimeData()) {
      Read.Types = Mime->formats();
      Read.Text = Mime->hasText();
    }
    Formats_ = std::move(Read);
  }
  if (Format == CF_TEXT || Format == CF_UNICODETEXT) return Formats_->Text;
  return Formats_->Types.contains(MimeTypeOfFormat(Format));
}

void TQtClipboard::Clear() {
  Formats_.reset();
  QGuiApplication::clipboard()->clear();
}

}  // namespace quillamy
