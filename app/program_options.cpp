/*
 * Moves the program's options between a TBVpdfoptions object and the registry through one table,
 * whose rows give a stored name, a kind, a way to reach the member and a default text. Loading
 * walks the table and hands each text to Apply, which parses it into the member; saving walks the
 * same table and Text turns the member back into a string. The folder setters at the end stay
 * outside the table and derive paths from values already in the object, so they depend on call
 * order.
 */
#include "app/program_options.h"

#include "app/shell_utils.h"
#include "platform/base/exceptions.h"
#include "platform/base/number_text.h"
#include "platform/base/safe_format.h"
#include "platform/settings/registry.h"

namespace quillamy {

namespace {

// One table drives loading and saving, in the stored order.
enum TKind { okString, okBool, okInt, okByte };
// Kind must match the member's real type: Field returns an untyped pointer that Apply and Text
// cast by Kind, so the compiler cannot catch a mismatch.
struct TOptionDef {
  const char* Name;
  TKind Kind;
  void* (*Field)(TBVpdfoptions&);
  const char* Default;  // the text a missing value stands for
};

// The member's own name becomes the stored name, so renaming a member makes values saved under the
// old name go unread.
#define QOPT(Name, Kind, Default)                                            \
  {                                                                          \
#Name, Kind, [](TBVpdfoptions & O) -> void* { return &O.Name; }, Default \
  }
// After LoadOptions these defaults replace the member initialisers of the class: ShowWelcomeScreen
// is false in a new object but true once loaded from a missing key.
const TOptionDef Options[] = {
    QOPT(DefaultPDFSetting, okString, ""),
    QOPT(Language, okString, "English (US)"),
    QOPT(ShowWelcomeScreen, okBool, "1"),
    QOPT(LiveSpell, okBool, "1"),
    QOPT(BlankOnStart, okBool, "1"),
    QOPT(AutoLaunch, okBool, "1"),
    QOPT(ShowPDFReminder, okBool, "1"),
    QOPT(ShowLaunchQuestion, okBool, "1"),
    QOPT(HTMLCharset, okString, "Western (Latin 1)"),
    QOPT(HTMLImgPrefix, okString, "img_"),
    QOPT(HTMLImgHyperLinkBorder, okBool, "0"),
    QOPT(HTMLUseCSS, okBool, "0"),
    QOPT(HTMLExtCSSFileName, okString, "styles.css"),
    QOPT(HTMLImgSaveAs, okByte, "0"),
    QOPT(HTMLJpegQuality, okInt, "90"),
    QOPT(HTMLJpegGrayscale, okBool, "0"),
    QOPT(HTMLPNGCompressLevel, okInt, "9"),
    QOPT(HTMLPNGTransColor, okInt, "16777215"),
    QOPT(HTMLGIFColRed, okInt, "0"),
    QOPT(HTMLGIFDithering, okInt, "0"),
    QOPT(FirstTimeExecute, okBool, "1"),
    QOPT(InitialOpenDir, okString, nullptr),  // computed when loading; never saved
    QOPT(UseXPStyle, okBool, "1"),
};
#undef QOPT

// Numbers fall back twice: a Text that does not parse gives the number in DefaultText, and if that
// fails too, 0. "abc" for HTMLJpegQuality therefore gives 90.
void Apply(TBVpdfoptions& O, const TOptionDef& D, const std::string& Text, const std::string& DefaultText) {
  void* F = D.Field(O);
  switch (D.Kind) {
    case okString:
      *static_cast<std::string*>(F) = Text;
      break;
    case okBool:
      *static_cast<bool*>(F) = StrToIntDef(Text, StrToIntDef(DefaultText, 0)) != 0;
      break;
    case okInt:
      *static_cast<int32_t*>(F) = StrToIntDef(Text, StrToIntDef(DefaultText, 0));
      break;
    // A stored 300 becomes 44, and -1 becomes 255.
    case okByte:
      // A byte option keeps the low byte of the stored number, as a byte field would.
      *static_cast<uint8_t*>(F) = static_cast<uint8_t>(StrToIntDef(Text, StrToIntDef(DefaultText, 0)));
      break;
  }
}

// Reverses Apply, but in normal form: a bool stored as "5" loads as true and is saved as "1".
std::string Text(TBVpdfoptions& O, const TOptionDef& D) {
  void* F = D.Field(O);
  switch (D.Kind) {
    case okString:
      return *static_cast<std::string*>(F);
    case okBool:
      return *static_cast<bool*>(F) ? "1" : "0";
    case okInt:
      return IntToStr(*static_cast<int32_t*>(F));
    case okByte:
      return IntToStr(*static_cast<uint8_t*>(F));
  }
  return std::string();
}

}  // namespace

int32_t StrToIntDef(const std::string& Text, int32_t Default) {
  std::string_view Digits(Text);
  if (!Digits.empty() && Digits[0] == '+') Digits.remove_prefix(1);
  return TryParseNumber<int32_t>(Digits).value_or(Default);
}

TBVpdfoptions::TBVpdfoptions() = default;

std::vector<std::string> TBVpdfoptions::LoadOptions(const std::string& Key) {
  std::vector<std::string> Errors;
  TRegistry Reg;
  // Reading never writes: a missing key just means the defaults.
  const bool Opened = Reg.OpenKeyReadOnly("\\" + Key);
  for (const TOptionDef& D : Options) {
    // A null default is worked out here on each load. InitialOpenDir is still read if the key
    // holds a value for it, although saving skips it.
    const std::string Default = D.Default ? D.Default : GetMyDocumentsFolder() + "/Quillamy projects";
    std::string Value = Default;
    TRegDataInfo Info;
    if (Opened && Reg.GetDataInfo(D.Name, Info)) {
      if (Info.RegData == rdString || Info.RegData == rdExpandString)
        Value = Reg.ReadString(D.Name);
      else
        Errors.push_back(Format("Invalid data type for '%s'", {std::string(D.Name)}));
    }
    Apply(*this, D, Value, Default);
  }
  return Errors;
}

void TBVpdfoptions::SaveOptions(const std::string& Key) const {
  TRegistry Reg;
  Reg.OpenKeyForWriting("\\" + Key);
  // Field takes a non-const reference; Text only reads through the pointer, so the object stays
  // unchanged.
  TBVpdfoptions& Self = const_cast<TBVpdfoptions&>(*this);
  for (const TOptionDef& D : Options) {
    if (!D.Default) continue;
    // A value of another type is replaced by text.
    TRegDataInfo Info;
    // This includes expandable strings, which LoadOptions accepts but which are saved back as
    // plain ones.
    if (Reg.GetDataInfo(D.Name, Info) && Info.RegData != rdString) Reg.DeleteValue(D.Name);
    Reg.WriteString(D.Name, Text(Self, D));
  }
  Reg.Flush();
}

// The size check keeps a lone "/" and stops at an empty string; "/opt/q//" becomes "/opt/q".
void TBVpdfoptions::SetExeDir(const std::string& Value) {
  ExeDir = Value;
  while (ExeDir.size() > 1 && ExeDir.back() == '/') ExeDir.pop_back();
  HelpFile = ExeDir + "/quillamy.html";
}

void TBVpdfoptions::SetPdfSettingsFolder(const std::string& DocumentsFolder) {
  PdfSettingsFolder = DocumentsFolder + "/My PDF settings";
}

// Uses ExeDir and Language as they are now, so call it after SetExeDir and LoadOptions, and again
// when either value changes.
void TBVpdfoptions::SetLanguageFile() { LanguageFile = ExeDir + "/Langs/" + Language + ".lng"; }

}  // namespace quillamy
