#include "app/html_export.h"

#include "app/document_session.h"
#include "app/program_options.h"
#include "app/shell_utils.h"
#include "app/ui_hosts.h"
#include "import/html_encoding.h"
#include "model/rv_html_writer.h"
#include "pdf/md5.h"
#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/codecs/color_reduction.h"
#include "platform/graphics/gif_image.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/png_image.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {

// Margins of the page body, as the editor has them.
constexpr int BodyMargin = 5;

// Any picture as a bitmap: pictures of pixels convert directly; drawings (metafiles, icons and
// the rest) are drawn on a white bitmap of their size.
void ToBitmap(const TGraphic& G, TBitmap& B) {
  if (dynamic_cast<const TBitmap*>(&G) || dynamic_cast<const TPNGObject*>(&G) || dynamic_cast<const TGIFImage*>(&G) ||
      dynamic_cast<const TJPEGImage*>(&G)) {
    B.Assign(&G);
    return;
  }
  B.SetPixelFormat(pf24bit);
  B.SetSize(G.GetWidth(), G.GetHeight());
  B.Canvas().Brush().SetColor(clWhite);
  B.Canvas().FillRect(Rect(0, 0, G.GetWidth(), G.GetHeight()));
  B.Canvas().Draw(0, 0, G);
}

void CheckRange(int Value, int Min, int Max) {
  if (Value < Min || Value > Max) throw ERefused<ERangeError>(SRangeError);
}

// A page in UTF-8 is written as UTF-8 by the writer, which then declares it itself; any other
// page is written in the document's code pages under the option's declaration.
bool IsUTF8Page(const TBVpdfoptions& Options) {
  return HtmlCharsetToCodePage(HTMLCharsetName(Options.HTMLCharset)) == CP_UTF8;
}

}  // namespace

std::string HTMLCharsetName(const std::string& Option) {
  static const std::pair<const char*, const char*> Names[] = {{"Western (Latin 1)", "ISO-8859-1"},
                                                              {"Latin 1", "ISO-8859-1"},
                                                              {"Windows 1252", "windows-1252"},
                                                              {"JIS", "ISO-2022-JP"},
                                                              {"Shift EUC", "EUC-JP"},
                                                              {"Shift JIS", "Shift_JIS"},
                                                              {"MacCE", "x-mac-ce"},
                                                              {"MacCyrilic", "x-mac-cyrillic"},
                                                              {"MacGreek", "x-mac-greek"}};
  for (const auto& [Shown, Name] : Names)
    if (Option == Shown) return Name;
  bool Plain = !Option.empty();
  for (char C : Option)
    if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '_' ||
          C == '.' || C == ':'))
      Plain = false;
  return Plain ? Option : "windows-1252";
}

THTMLExportDriver::THTMLExportDriver(const TBVpdfoptions& Options, TShellHost* Shell)
    : Options_(Options), Shell_(Shell) {}

void THTMLExportDriver::RichSaveHTMLExtra(TRVHTMLSaveArea Area, bool, std::string& HTMLCode) const {
  if (Area == rv_thms_Head && !IsUTF8Page(Options_))
    HTMLCode = Format("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\">",
                      {HTMLCharsetName(Options_.HTMLCharset)});
}

void THTMLExportDriver::RichSaveImage2(TGraphic* Graphic, TRVSaveFormat SaveFormat, const std::string& Path,
                                       const std::string& ImagePrefix, int& ImageSaveNo, std::string& Location,
                                       bool& DoDefault) {
  if (SaveFormat != rvsfHTML || !Graphic) return;
  DoDefault = false;
  std::string Extension, Bytes;
  auto Encode = [&](const TGraphic& G, const char* Ext) {
    TMemoryStream S;
    G.SaveToStream(S);
    Bytes = S.DataString();
    Extension = Ext;
  };
  TBitmap Pixels;
  const auto* Photo = dynamic_cast<const TJPEGImage*>(Graphic);
  // A JPEG picture goes out as its own file where a PNG or a JPEG is asked for: encoding its
  // pixels again would only add bytes or lose detail. A grey copy of a colour one is encoded.
  const bool PhotoAsItself =
      Photo && (Options_.HTMLImgSaveAs == 0 ||
                (Options_.HTMLImgSaveAs == 1 && (!Options_.HTMLJpegGrayscale || Photo->GetGrayscale())));
  if (PhotoAsItself) {
    Bytes = Photo->Data();
    Extension = ".jpg";
  } else {
    switch (Options_.HTMLImgSaveAs) {
      case 0: {
        TPNGObject Png;
        CheckRange(Options_.HTMLPNGCompressLevel, 0, 9);
        Png.SetCompressionLevel(Options_.HTMLPNGCompressLevel);
        if (auto* P = dynamic_cast<const TPNGObject*>(Graphic)) {
          Png.Assign(P);
          Png.SetCompressionLevel(Options_.HTMLPNGCompressLevel);
        } else {
          ToBitmap(*Graphic, Pixels);
          Png.Assign(&Pixels);
        }
        Encode(Png, ".png");
        break;
      }
      case 1: {
        TJPEGImage Jpeg;
        CheckRange(Options_.HTMLJpegQuality, 1, 100);
        if (Photo) {
          Jpeg.Assign(Photo);
        } else {
          ToBitmap(*Graphic, Pixels);
          Jpeg.Assign(&Pixels);
        }
        Jpeg.SetCompressionQuality(Options_.HTMLJpegQuality);
        Jpeg.SetGrayscale(Options_.HTMLJpegGrayscale);
        Encode(Jpeg, ".jpg");
        break;
      }
      case 2: {
        TGIFImage Gif;
        CheckRange(Options_.HTMLGIFColRed, rmNone, rmPalette);
        CheckRange(Options_.HTMLGIFDithering, dmNearest, dmBurkes);
        Gif.SetColorReduction(static_cast<TColorReduction>(Options_.HTMLGIFColRed));
        Gif.SetDitherMode(static_cast<TDitherMode>(Options_.HTMLGIFDithering));
        if (auto* G = dynamic_cast<const TGIFImage*>(Graphic)) {
          Gif.Assign(G);
        } else {
          ToBitmap(*Graphic, Pixels);
          Gif.Assign(&Pixels);
        }
        Encode(Gif, ".gif");
        break;
      }
      case 3: {
        ToBitmap(*Graphic, Pixels);
        Pixels.SetPixelFormat(pf24bit);
        Encode(Pixels, ".bmp");
        break;
      }
      default:
        break;  // no file; the reference has no extension
    }
  }
  // One file per distinct picture: a picture shown again names the file already written.
  const std::string Key = Extension + " " + std::to_string(Bytes.size()) + " " + MD5String(Bytes);
  if (!Extension.empty())
    if (const auto It = WrittenImages_.find(Key); It != WrittenImages_.end()) {
      ImageSaveNo = It->second.first;
      Location = It->second.second;
      return;
    }
  // A file of that name that this export did not write is the user's: the picture takes the
  // next free number instead of replacing it.
  int N = HtmlImageCounter;
  const auto Taken = [&](int No) {
    if (Extension.empty()) return false;
    const std::string Name = ImagePrefix + IntToStr(No) + Extension;
    // An entry of any kind, a symbolic link too (dangling or not).
    const auto There = [](const fs::path& P) {
      std::error_code Ec;
      return fs::exists(fs::symlink_status(P, Ec));
    };
    return There(fs::path(Path + Name)) || (!FinalFolder.empty() && There(FinalFolder / Name));
  };
  while (Taken(N)) N = CheckedAdd(N, 1);
  ImageSaveNo = N;
  HtmlImageCounter = N + 1;
  Location = ImagePrefix + IntToStr(N) + Extension;
  if (Extension.empty()) return;
  try {
    WriteFileAtomically(Path + Location, Bytes);
  } catch (const EStreamError& E) {
    // The writer of the page only learns that a picture failed: the reason is kept here.
    LastError = E.what();
    throw;
  }
  WrittenImages_.emplace(Key, std::make_pair(N, Location));
  PictureFiles.push_back(Location);
}

bool THTMLExportDriver::ExportHTML(TDocumentSession& Session, const fs::path& FileName, const std::string& Title) {
  HtmlImageCounter = 0;
  WrittenImages_.clear();
  PictureFiles.clear();
  LastError.clear();
  // Checkpoints keep their names, so that "#name" links of the document still find them.
  TRVSaveOptions SaveOptions = rvsoUseCheckpointsNames;
  if (!Options_.HTMLImgHyperLinkBorder) SaveOptions |= rvsoNoHypertextImageBorders;
  // Text stored in a code page is converted where the page is UTF-8, so it reads as declared.
  if (IsUTF8Page(Options_)) SaveOptions |= rvsoUTF8;
  Session.OnSaveHTMLExtra = [this, &Session, SaveOptions](TRVHTMLSaveArea Area, bool CSS, std::string& Code) {
    // Where text style 0 names a charset the writer declares it (the page's text is in it): a
    // second declaration would contradict the first.
    if (Area == rv_thms_Head && !html_writer::CharsetName(Session.Style(), SaveOptions, CSS).empty()) return;
    RichSaveHTMLExtra(Area, CSS, Code);
  };
  Session.OnSaveImage2 = [this](TGraphic* G, TRVSaveFormat F, const std::string& Path, const std::string& Prefix,
                                int& No, std::string& Location,
                                bool& DoDefault) { RichSaveImage2(G, F, Path, Prefix, No, Location, DoDefault); };
  struct TUnhook {
    TDocumentSession& S;
    ~TUnhook() {
      S.OnSaveHTMLExtra = nullptr;
      S.OnSaveImage2 = nullptr;
    }
  } Unhook{Session};
  int ImageSaveNo = 0;
  TCustomRVData& D = Session.Document();
  // The page is written whole or not at all: a picture that fails ends the export and leaves
  // any previous page of that name as it was.
  std::string Folder = FileName.parent_path().string();
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  try {
    // Written here rather than through SaveCSS, so that a failure ends the export with its reason.
    if (Options_.HTMLUseCSS)
      WriteFileAtomically(FileName.parent_path() / Options_.HTMLExtCSSFileName,
                          [&](TStream& Stream) { Session.Style().SaveCSSToStream(Stream, 0); });
    WriteFileAtomically(FileName, [&](TStream& Stream) {
      bool Ok;
      if (Options_.HTMLUseCSS) {
        TColor FileColor = Session.Color();
        Ok = D.SaveHTMLToStreamEx(Stream, Folder, Title, Options_.HTMLImgPrefix, "", Options_.HTMLExtCSSFileName, "",
                                  SaveOptions, Session.Color(), FileColor, ImageSaveNo, BodyMargin, BodyMargin,
                                  BodyMargin, BodyMargin, &Session.Background(), nullptr);
      } else {
        Ok =
            D.SaveHTMLToStream(Stream, Folder, Title, Options_.HTMLImgPrefix, SaveOptions, Session.Color(), ImageSaveNo,
                               BodyMargin, BodyMargin, BodyMargin, BodyMargin, &Session.Background(), nullptr);
      }
      // The writer keeps the cause (the system's reason for a write that failed) for us.
      if (!Ok)
        throw EWriteError(!LastError.empty()              ? LastError
                          : !D.GetLastFileError().empty() ? D.GetLastFileError()
                                                          : std::string(SWriteError));
    });
  } catch (const EStreamError& E) {
    // The page or a picture could not be written (a full disk, a folder that went away).
    LastError = E.what();
    return false;
  }
  return true;
}

bool THTMLExportDriver::SaveHTMLActionExecute(TDocumentSession& Session, TRVDialogRunner& Dialogs) {
  const auto Typed =
      Dialogs.InputText(u"Saving HTML", u"Please type the title of HTML document:", Utf8ToUtf16(Session.Caption));
  if (!Typed) return false;
  const std::string Title = Utf16ToUtf8(*Typed);
  const auto File = SaveFileDialog(Dialogs, u"HTML files (*.html,*.htm)|*.html;*.htm", ".html", fs::path(Title),
                                   Session.ProjectFolder());
  if (!File) return false;
  if (!ExportHTML(Session, *File, Title)) {
    Dialogs.MessageBox(Utf8ToUtf16(Format("Cannot write file \"%s\"", {File->string()})), Utf8ToUtf16(ApplicationTitle),
                       mtError, mbOK);
    return false;
  }
  if (Options_.AutoLaunch && Shell_) ShellOpenFile(*Shell_, *File);
  return true;
}

}  // namespace quillamy
