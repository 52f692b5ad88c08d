#include "tools/ui_shots/text_check.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <set>

#include "app/language_file.h"
#include "app/program_options.h"
#include "commands/language_registry.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/spell_dialogs.h"
#include "platform/fonts/face_names.h"
#include "platform/qt/qt_dialog_controls.h"

namespace quillamy {

namespace {

// The language file of a language, in the Langs folder beside this program.
TLanguageFile LanguageFileOf(const std::string& Language) {
  TBVpdfoptions Options;
  Options.Language = Language;
  std::error_code Ec;
  Options.SetExeDir(std::filesystem::read_symlink("/proc/self/exe", Ec).parent_path().string());
  return TLanguageFile(LanguageFilePath(Options));
}

// What a reader sees: without the key marks ("&&" stands for "&") and the blanks around it.
QString Plain(const QString& S) {
  QString R;
  for (qsizetype I = 0; I < S.size(); ++I) {
    if (S[I] == QLatin1Char('&') && I + 1 < S.size())
      ++I;
    else if (S[I] == QLatin1Char('&'))
      continue;
    R += S[I];
  }
  // A carriage return breaks a label's line as a line feed does.
  return R.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'))
      .trimmed();
}

QString PlainLabel(QString S) {
  return S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'))
      .trimmed();
}

// The current language's messages as a reader sees them; a message with value markers ("%s",
// "%d") as a pattern that takes any value in their place.
class TLanguageTexts {
 public:
  explicit TLanguageTexts(unsigned Tables) {
    const auto InCodePage = [](const std::string& S) {
      return QString::fromStdU16String(DecodeCodePageText(S, LanguageCodePage()));
    };
    for (int Id = 0; Id < LanguageMessageCount; ++Id)
      Add(InCodePage(LanguageMessageText(static_cast<TRVAMessageID>(Id))));
    if (Tables & ttSpellTexts)
      for (int T = 0; T < rvstSpellTextCount; ++T) Add(InCodePage(SpellDialogText(static_cast<TRVSpellText>(T))));
    if (Tables & ttLanguageFile)
      for (const std::string& Language : {CurrentLanguageName(), std::string("English (US)")})
        for (const std::string& Text : LanguageFileOf(Language).DialogTexts()) Add(InCodePage(Text));
  }
  void Add(const QString& Message) {
    static const QRegularExpression Marker(QStringLiteral("%(?:\\d+:)?[sdx]"));
    const QString Text = Plain(Message);
    if (!Text.contains(QLatin1Char('%'))) {
      Exact_.insert(Text);
      // A label that introduces a value ("Not in dictionary:") may show the value after it.
      if (Text.endsWith(QLatin1Char(':'))) Introductions_.push_back(Text + QLatin1Char(' '));
      return;
    }
    QString Pattern;
    qsizetype From = 0;
    for (auto It = Marker.globalMatch(Text); It.hasNext();) {
      const QRegularExpressionMatch M = It.next();
      Pattern += QRegularExpression::escape(Text.mid(From, M.capturedStart() - From)) + QStringLiteral(".*");
      From = M.capturedEnd();
    }
    Pattern += QRegularExpression::escape(Text.mid(From).replace(QStringLiteral("%%"), QStringLiteral("%")));
    Patterns_.emplace_back(QRegularExpression::anchoredPattern(Pattern));
  }
  bool Has(const QString& Text) const {
    if (Exact_.count(Text)) return true;
    for (const QString& I : Introductions_)
      if (Text.startsWith(I)) return true;
    for (const QRegularExpression& P : Patterns_)
      if (P.match(Text).hasMatch()) return true;
    return false;
  }

 private:
  std::set<QString> Exact_;
  std::vector<QRegularExpression> Patterns_;
  std::vector<QString> Introductions_;
};

// An item of a radio group drawn as a button (flat items, picture cells).
const QToolButton* GroupItem(const QWidget& W) {
  auto* B = qobject_cast<const QToolButton*>(&W);
  return B && dynamic_cast<const TQtRadioGroup*>(W.parentWidget()) ? B : nullptr;
}

// The one-line text a widget shows, empty for any other widget.
QString ShownText(const QWidget& W) {
  if (const QToolButton* Item = GroupItem(W)) return Item->text();
  if (auto* L = qobject_cast<const QLabel*>(&W)) return L->text();
  if (auto* B = qobject_cast<const QAbstractButton*>(&W))
    return qobject_cast<const QCheckBox*>(&W) || qobject_cast<const QRadioButton*>(&W) ||
                   qobject_cast<const QPushButton*>(&W)
               ? B->text()
               : QString();
  if (auto* G = qobject_cast<const QGroupBox*>(&W)) return G->title();
  return {};
}

// Hidden by the dialog (itself or a parent), not merely on a page that is not in front.
bool HiddenByDialog(const QWidget& W, const QWidget& Root) {
  for (const QWidget* P = &W; P && P != &Root; P = P->parentWidget())
    if (P->isHidden() && !qobject_cast<const QStackedWidget*>(P->parentWidget())) return true;
  return false;
}

std::string NameOf(const QWidget& W) {
  if (!W.objectName().isEmpty()) return W.objectName().toStdString();
  const QWidget* Parent = W.parentWidget();
  if (auto* G = dynamic_cast<const TQtRadioGroup*>(Parent))
    for (int I = 0; G->Item(I); ++I)
      if (G->Item(I) == &W) return G->objectName().toStdString() + "[" + std::to_string(I) + "]";
  return (Parent ? NameOf(*Parent) + "/" : std::string()) + W.metaObject()->className();
}

}  // namespace

std::vector<TTextFault> CheckDialogTexts(QWidget& Root, unsigned Tables) {
  const TLanguageTexts Messages(Tables);
  std::vector<TTextFault> Faults;
  // A group on a page not in front places its items when the page shows: place them now.
  for (TQtRadioGroup* G : Root.findChildren<TQtRadioGroup*>()) {
    QResizeEvent Placed(G->size(), G->size());
    QCoreApplication::sendEvent(G, &Placed);
  }
  for (QWidget* W : Root.findChildren<QWidget*>()) {
    const QString Text = ShownText(*W);
    if (Text.isEmpty() || HiddenByDialog(*W, Root)) continue;
    const std::string Name = NameOf(*W);
    const int Need = OneLineTextNeed(*W);
    if (Need > W->width() + OneLineTextSlack)
      Faults.push_back({Name, Text.toStdString(),
                        "wider than its box (" + std::to_string(Need) + " > " + std::to_string(W->width()) + ")"});
    // A label shows its text without key marks already ("&&" became "&").
    const QString Read = qobject_cast<const QLabel*>(W) ? PlainLabel(Text) : Plain(Text);
    const bool Words = std::any_of(Read.begin(), Read.end(), [](QChar C) { return C.isLetter(); });
    if (Words && !Messages.Has(Read)) Faults.push_back({Name, Text.toStdString(), "not a message of the language"});
  }
  return Faults;
}

}  // namespace quillamy
