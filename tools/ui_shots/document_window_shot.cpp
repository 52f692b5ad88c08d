#include "tools/ui_shots/document_window_shot.h"

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/qt/editor_form.h"
#include "app/qt/main_form.h"
#include "app/qt/startup.h"
#include "commands/rv_ruler.h"
#include "editing/rv_editor.h"
#include "platform/settings/registry.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_rows.h"

namespace quillamy {

QImage ShootDocumentWindowWithRulerInCell() {
  static const bool Registered = [] {
    RegisterProgramParts();
    return true;
  }();
  (void)Registered;
  // The window reads and writes its settings in a folder of its own, thrown away afterwards.
  namespace fs = std::filesystem;
  const fs::path Folder = fs::temp_directory_path() / ("quillamy_ui_shots_" + std::to_string(::getpid()));
  fs::create_directories(Folder / "exe");
  SetSettingsFolder(Folder);
  QImage Image;
  {
    std::unique_ptr<TMainForm> Main = MakeMainWindowWithTwoDocuments((Folder / "exe").string());
    TEditorForm* Form = Main->ActiveEditorForm();
    TViruZoviEdit& E = Form->Editor();
    TRVEditRVData& D = E.EditData();
    auto Table = TRVTableItemInfo::CreateSized(2, 3, &D);
    Table->BorderWidth = 1;
    Table->CellBorderWidth = 1;
    Table->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
      Cell.Clear();
      Cell.AddAnsiTextTag("Row " + std::to_string(R + 1) + ", column " + std::to_string(C + 1), 0, 0, 0);
    });
    TRVTableItemInfo& T = *Table;
    D.AddItem(std::string(), std::move(Table));
    E.Format();
    LocalizeEditorForm(*Form);
    Main->show();
    QApplication::processEvents();
    T.EditCell(0, 1);
    Form->RVRuler().UpdateAll();
    QApplication::processEvents();
    Image = Main->grab().toImage();
    Main->close();
    QApplication::processEvents();
  }
  SetSettingsFolder(std::nullopt);
  std::error_code Ignored;
  fs::remove_all(Folder, Ignored);
  return Image;
}

}  // namespace quillamy
