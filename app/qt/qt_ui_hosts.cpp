/*
 * Turns the shell's requests for a file, a line of text or an answer into modal Qt dialogs. File
 * choices and message boxes go through Runner_, while the text prompt calls QInputDialog directly.
 * A file dialog or prompt that is cancelled gives an empty optional, which callers must test
 * before using the value.
 */
#include "app/qt/qt_ui_hosts.h"

#include <QApplication>
#include <QInputDialog>

namespace quillamy {

namespace {

// Drops a single leading dot: ".pdf" and "pdf" both give "pdf", and an empty string stays empty.
std::string WithoutDot(const std::string& Ext) { return !Ext.empty() && Ext[0] == '.' ? Ext.substr(1) : Ext; }

}  // namespace

std::optional<std::filesystem::path> TQtUiHost::OpenFile(const std::string& Filter, const std::string& DefaultExt,
                                                         const std::filesystem::path& InitialDir) {
  TRVFileDialog D;
  D.Filter = Filter;
  D.DefaultExt = WithoutDot(DefaultExt);
  D.InitialDir = InitialDir.string();
  D.FileMustExist = true;
  if (!Runner_.ExecuteFileDialog(D)) return std::nullopt;
  return std::filesystem::path(D.FileName);
}

std::optional<std::filesystem::path> TQtUiHost::SaveFile(const std::string& Filter, const std::string& DefaultExt,
                                                         const std::filesystem::path& FileName,
                                                         const std::filesystem::path& InitialDir) {
  TRVFileDialog D;
  D.Save = true;
  D.Filter = Filter;
  D.DefaultExt = WithoutDot(DefaultExt);
  D.InitialDir = InitialDir.string();
  // FileName works both ways: it carries the proposed name in and is read back as the choice once
  // the dialog is accepted.
  D.FileName = FileName.string();
  D.OverwritePrompt = true;
  if (!Runner_.ExecuteFileDialog(D)) return std::nullopt;
  return std::filesystem::path(D.FileName);
}

std::optional<std::string> TQtUiHost::InputText(const std::string& Caption, const std::string& Prompt,
                                                const std::string& Value) {
  bool Ok = false;
  const QString Text = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(Caption),
                                             QString::fromStdString(Prompt), QLineEdit::Normal,
                                             QString::fromStdString(Value), &Ok);
  // On Cancel getText returns an empty string, so only Ok tells it from an empty text that was
  // confirmed.
  if (!Ok) return std::nullopt;
  return Text.toStdString();
}

TModalResult TQtUiHost::MessageBox(const std::string& Text, const std::string& Caption, TMsgDlgType Type,
                                   TMsgDlgButtons Buttons) {
  return Runner_.MessageBox(Text, Caption.empty() ? std::string(ApplicationTitle) : Caption, Type, Buttons);
}

}  // namespace quillamy
