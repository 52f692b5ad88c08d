// The list commands: the Bullets and Numbering toolbar switches, each carrying the levels of the
// list it applies, and the Bullets and Numbering dialog command over the gallery. Paragraphs go
// into a list through the editor's ApplyListStyle and out through RemoveLists, one undo step
// each.
#pragma once

#include <memory>

#include "commands/action.h"
#include "model/rv_list_info.h"

namespace quillamy {

class TrvActionCustomParaListSwitcher : public TrvAction {
 public:
  TrvActionCustomParaListSwitcher();
  ~TrvActionCustomParaListSwitcher() override;
  std::string ClassName() const override { return "TrvActionCustomParaListSwitcher"; }

  TRVListLevelCollection& ListLevels() { return *ListLevels_; }
  const TRVListLevelCollection& ListLevels() const { return *ListLevels_; }
  // Copies Value.
  void SetListLevels(const TRVListLevelCollection& Value);
  virtual void FillDefaultListLevels(TRVListLevelCollection& Levels) const = 0;

  void UpdateTarget(TControl* Target) override;
  // Whether every selected paragraph of the target's innermost editor is in one list whose
  // levels equal ListLevels.
  bool IsChecked(TControl* Target);

 protected:
  // Called by the derived constructors, once the dynamic type is complete.
  void InitListLevels();

 private:
  std::unique_ptr<TRVListLevelCollection> ListLevels_;
};

class TrvActionParaBullets : public TrvActionCustomParaListSwitcher {
 public:
  TrvActionParaBullets();
  std::string ClassName() const override { return "TrvActionParaBullets"; }
  void FillDefaultListLevels(TRVListLevelCollection& Levels) const override;
  void ExecuteTarget(TControl* Target) override;
};

class TrvActionParaNumbering : public TrvActionCustomParaListSwitcher {
 public:
  TrvActionParaNumbering();
  std::string ClassName() const override { return "TrvActionParaNumbering"; }
  void FillDefaultListLevels(TRVListLevelCollection& Levels) const override;
  void ExecuteTarget(TControl* Target) override;
};

class TrvActionParaList : public TrvAction {
 public:
  TrvActionParaList() { MessageID = 66; }
  std::string ClassName() const override { return "TrvActionParaList"; }
  void ExecuteTarget(TControl* Target) override;
};

// The index of the first list style of Editor's style sheet that no paragraph of its document
// uses and that Matches accepts; -1 when none.
int FindUnusedListStyle(TCustomViruZoviEdit* Editor, const std::function<bool(const TRVListInfo&)>& Matches);

void RegisterListActions();

}  // namespace quillamy
