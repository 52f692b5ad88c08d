// The live-spelling tests' document: a window-less editor over the layout tests' style sheet
// (every character 12 pixels wide) whose OnSpellingCheck asks a Hunspell dictionary written by
// the test, and the editor's steps around a keystroke, played by the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editing/hunspell_checker.h"
#include "editing/rv_live_spelling.h"
#include "tests/layout/layout_test_doc.h"
#include "tools/edit_document.h"

namespace quillamy::test {

// A small English, Russian and Greek dictionary, written once per test process. Test processes
// run side by side and share the folder, so each file is written under a name of the process's
// own and renamed into place: a reader never sees a half-written word list.
inline std::pair<std::filesystem::path, std::filesystem::path> TinyDictionary() {
  const std::filesystem::path Dir = std::filesystem::path(::testing::TempDir()) / "quillamy_tiny_dictionary";
  std::filesystem::create_directories(Dir);
  const std::filesystem::path Aff = Dir / "tiny.aff", Dic = Dir / "tiny.dic";
  const auto WriteInPlace = [](const std::filesystem::path& Path, const std::string& Text) {
    std::filesystem::path Own = Path;
    Own += "." + std::to_string(::getpid());
    std::ofstream(Own, std::ios::binary) << Text;
    std::filesystem::rename(Own, Path);
  };
  WriteInPlace(Aff, "SET UTF-8\nTRY esiarntolcdugmphbyfvkwz'\nWORDCHARS '\n");
  WriteInPlace(Dic,
               "12\nhello\nworld\ndon't\nquote\nab\naaa\nccc\nThe\nafter\n"
               "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n"  // привет
               "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xBF\xCF\x82\n"  // κόσμος
               "b\n");
  return {Aff, Dic};
}

// Lets the test decide when the worker's typing-pause steps end.
class TGate {
 public:
  // The worker's side: tells the test it is in a step and waits to be let through.
  void Pass() {
    std::unique_lock<std::mutex> L(M_);
    ++Entered_;
    Cv_.notify_all();
    Cv_.wait(L, [this] { return Released_ >= Entered_; });
  }
  void WaitEntered() {
    std::unique_lock<std::mutex> L(M_);
    ASSERT_TRUE(Cv_.wait_for(L, std::chrono::seconds(30), [this] { return Entered_ > Released_; }));
  }
  void Release() {
    std::lock_guard<std::mutex> G(M_);
    Released_ = Entered_;
    Cv_.notify_all();
  }

 private:
  std::mutex M_;
  std::condition_variable Cv_;
  int Entered_ = 0;
  int Released_ = 0;
};

struct TSpellingDoc {
  explicit TSpellingDoc(TSpellChecker* AChecker = nullptr) {
    if (AChecker) {
      Checker = AChecker;
    } else {
      const auto [Aff, Dic] = TinyDictionary();
      Own = THunspellChecker::Open(Aff, Dic);
      Checker = Own.get();
    }
    Style = MakeLayoutStyle();
    Doc = std::make_unique<TEditDocument>(400, 2000);
    Doc->SetStyle(Style.get());
    Doc->LeftMargin = Doc->RightMargin = Doc->TopMargin = Doc->BottomMargin = 0;
    InstallHandler();
  }
  ~TSpellingDoc() { Doc->StopLiveSpelling(); }
  TRVEditRVData& D() { return Doc->EditData(); }
  TRVLiveSpellingThread* Thread() { return static_cast<TRVLiveSpellingThread*>(Doc->LiveSpellingThread()); }

  // Called in the worker thread.
  void InstallHandler() {
    Doc->OnSpellingCheck = [this](TCustomViruZovi*, const std::u16string& Word, int32_t StyleNo, bool& Misspelled) {
      Misspelled = !Checker->IsWordCorrect(Word);
      std::string W = std::to_string(StyleNo) + " ";
      for (char16_t C : Word) W += C < 128 ? static_cast<char>(C) : '?';
      std::lock_guard<std::mutex> G(AskedLock);
      Asked_.push_back(W);
    };
  }
  std::vector<std::string> Asked() {
    std::lock_guard<std::mutex> G(AskedLock);
    return Asked_;
  }

  void Start() {
    Doc->Format();
    Doc->StartLiveSpelling();
    ASSERT_NE(Thread(), nullptr);
    // Typing pauses end at once unless a test holds them with a gate.
    Thread()->SetDelayStep([] {});
  }
  // Plays the user-interface thread until the worker has nothing more to hand over.
  void Run() {
    TRVLiveSpellingThread* T = Thread();
    ASSERT_NE(T, nullptr);
    for (;;) {
      ASSERT_TRUE(T->WaitForWorker(std::chrono::seconds(30)));
      if (!Doc->ProcessLiveSpelling() && T->WaitForWorker(std::chrono::seconds(0))) break;
    }
  }
  // The editor as its editing data calls it (the live spell check's hooks).
  TRVEditOwner& Owner() { return *Doc; }
  // A typed character at the 1-based offset Offs of an 8-bit item, as the editor handles it:
  // pause the thread (keeping its position), insert, shift the marks, resume after a pause.
  void Type(int ItemNo, int Offs, char Ch) {
    if (TRVWordEnumThread* T = Doc->LiveSpellingThread()) T->Stop(false);
    D().InsertSubstringWithUndo(ItemNo, Offs, std::string(1, Ch));
    Owner().AdjustLiveSpellingOnInsert(&D(), ItemNo, Offs, static_cast<char16_t>(static_cast<uint8_t>(Ch)));
    Doc->Format();
    Doc->DelayLiveSpelling();
  }
  // Deleted characters: any other change pauses the thread dropping its position and has
  // the word last typed in rechecked first.
  void Delete(int ItemNo, int Offs, int Count) {
    if (TRVWordEnumThread* T = Doc->LiveSpellingThread()) {
      T->Stop(true);
      T->CheckModifiedWord(&D(), ItemNo);
    }
    D().DeleteSubstringWithUndo(ItemNo, Offs, Count);
    Owner().AdjustLiveSpellingOnDelete(&D(), ItemNo, Offs, Count);
    Doc->Format();
    Doc->DelayLiveSpelling();
  }

  std::unique_ptr<THunspellChecker> Own;
  TSpellChecker* Checker = nullptr;
  std::unique_ptr<TRVStyle> Style;
  std::unique_ptr<TEditDocument> Doc;
  std::mutex AskedLock;
  std::vector<std::string> Asked_;
};

}  // namespace quillamy::test
