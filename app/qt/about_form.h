// The About box: the product name with its version and build, and the links to the maker's
// and the text engine's web sites.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>

class QLabel;

namespace quillamy {

class TShellHost;

class TSplashForm : public QDialog {
 public:
  // Program: the executable whose version is shown; Shell (may be null) opens the links.
  TSplashForm(const std::filesystem::path& Program, TShellHost* Shell, QWidget* Parent = nullptr);
  // Test seam: the tests work the window through its own controls.
  QLabel& ProductLabel() const { return *labPDF_; }
  // Test seam: the tests work the window through its own controls.
  QLabel& BuildLabel() const { return *labBuild_; }
  void labWEBClick();
  void Label6Click();

 private:
  TShellHost* Shell_;
  QLabel* labPDF_ = nullptr;
  QLabel* labBuild_ = nullptr;
};

}  // namespace quillamy
