// The main window's document commands without the window: New, Open, Save, Save as, opening a
// project file by name, and the recent-file list. Sessions are owned here; the desktop program
// shows one window per session.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/document_session.h"

namespace quillamy {

class TBVpdfoptions;
class TRVDialogRunner;
class TProgressHost;

// Most recent first, at most Capacity entries, no duplicates.
class TMRUList {
 public:
  static constexpr size_t Capacity = 4;
  void Add(const std::string& FileName);
  void Remove(const std::string& FileName);
  const std::vector<std::string>& Items() const { return Items_; }

 private:
  std::vector<std::string> Items_;
};

class TFileCommands {
 public:
  TFileCommands(TBVpdfoptions& Options, TRVDialogRunner& Dialogs, int ScreenPixelsPerInch = 96);
  ~TFileCommands();

  // New document N in the documents folder; becomes the active session.
  TDocumentSession& NewActionExecute();
  void OpenActionExecute();
  // A new session loaded from FileName; a file that a session already holds makes that one
  // active instead. Load errors propagate after the new session is closed again (OnLoadFailed
  // first), leaving the recent list as it was.
  TDocumentSession& OpenProjectFile(const std::filesystem::path& FileName);
  // The session that holds FileName as its project file, or null.
  TDocumentSession* FindOpenSession(const std::filesystem::path& FileName) const;
  // Each answers whether the document was saved (false: no document, or Save as cancelled).
  // Save goes through Save as for a new document whose default file exists already.
  [[nodiscard]] bool SaveActionExecute();
  [[nodiscard]] bool SaveAsActionExecute();
  // The text converter's progress while a file is imported: "Importing..." at Percent.
  static void ConvertingProgress(TProgressHost& Progress, int Percent);
  // The conversion has ended (succeeded or not): its "Importing..." goes.
  static void ConvertingEnded(TProgressHost& Progress);
  // The "Use XP Style" item: the option follows the item's new check state.
  void UseXPThemeItemClick(bool Checked);

  // Frees a session after its close question allowed it.
  void CloseSession(TDocumentSession& Session);

  TDocumentSession* Active() const { return Active_; }
  void SetActive(TDocumentSession* Session) { Active_ = Session; }
  const std::vector<std::unique_ptr<TDocumentSession>>& Sessions() const { return Sessions_; }

  int NewDocumentCount = 0;
  TMRUList MRUList;
  // Panel 2 of the status bar: the active project's file name.
  std::string StatusFileName;
  // Where new documents are saved; the user's documents folder unless a caller sets another.
  std::string DocumentsFolder;
  // Starts the live spell check of a session's editor (the desktop program sets it).
  std::function<void(TDocumentSession&)> OnStartLiveSpelling;
  // Around the load of an opened project: before it (the window shows the session by then),
  // after it succeeded (before the live spell check starts), and when it failed, before the
  // session is closed.
  std::function<void(TDocumentSession&)> OnBeforeLoad;
  std::function<void(TDocumentSession&)> OnLoaded;
  std::function<void(TDocumentSession&)> OnLoadFailed;

 private:
  TBVpdfoptions& Options_;
  TRVDialogRunner& Dialogs_;
  int ScreenPixelsPerInch_;
  std::vector<std::unique_ptr<TDocumentSession>> Sessions_;
  TDocumentSession* Active_ = nullptr;
};

}  // namespace quillamy
