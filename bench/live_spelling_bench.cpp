// Live spelling in the background of a document of about 300 pages (12,000 paragraphs of 80
// characters, one misspelt word in every paragraph) while the user types, with the installed
// American English dictionary. A keystroke is what the typed-character path does on the
// user-interface thread but the reformat (same with spelling on and off): pause the thread,
// insert, shift the marks, resume after the typing pause. Between keystrokes (60 ms apart, so
// that the worker checks in the pauses) the user-interface thread marks what the worker
// handed over, as the window's event would. Target: no keystroke slower by more than 1 ms with
// spelling on; the counters give the slowest keystroke, the slowest hand-over and the time the
// worker took for the whole document.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "editing/hunspell_checker.h"
#include "editing/rv_live_spelling.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

using TClock = std::chrono::steady_clock;

const std::string Line = "The spelling of every paragraph is checked in the backgruond while people type. ";

double Micros(TClock::duration D) { return std::chrono::duration<double, std::micro>(D).count(); }

struct TSpellBenchDoc {
  explicit TSpellBenchDoc(TSpellChecker* Checker) : Style(bench::MakeBenchStyle()), Doc(624, 900) {
    Doc.SetStyle(Style.get());
    for (int I = 0; I < 12000; ++I) Doc.EditData().AddTextRaw(Line, 0, 0, 0);
    Doc.Format();
    if (Checker)
      Doc.OnSpellingCheck = [Checker](TCustomViruZovi*, const std::u16string& W, int32_t, bool& Misspelled) {
        Misspelled = !Checker->IsWordCorrect(W);
      };
  }
  // One keystroke at the end of item ItemNo; the time it takes on this thread.
  TClock::duration Type(int ItemNo, char Ch) {
    const auto T0 = TClock::now();
    TRVWordEnumThread* T = Doc.LiveSpellingThread();
    if (T) T->Stop(false);
    TRVEditRVData& D = Doc.EditData();
    const int Offs = static_cast<int>(D.GetItemTextRaw(ItemNo).size()) + 1;
    D.InsertSubstringWithUndo(ItemNo, Offs, std::string(1, Ch));
    static_cast<TRVEditOwner&>(Doc).AdjustLiveSpellingOnInsert(&D, ItemNo, Offs, static_cast<char16_t>(Ch));
    Doc.DelayLiveSpelling();
    return TClock::now() - T0;
  }
  std::unique_ptr<TRVStyle> Style;
  TEditDocument Doc;
};

void BM_TypingWhileLiveSpellingChecks300Pages(benchmark::State& State) {
  auto Checker = THunspellChecker::Open("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
  if (!Checker) {
    State.SkipWithError("the American English dictionary (hunspell-en-us) is not installed");
    return;
  }
  constexpr int Keystrokes = 60;
  const std::string Typed = "quick brown fox jumps over the lazy dog and then types again ";
  for (auto _ : State) {
    // Without spelling: the same keystrokes.
    TSpellBenchDoc Plain(nullptr);
    TClock::duration PlainMax{};
    for (int K = 0; K < Keystrokes; ++K) PlainMax = std::max(PlainMax, Plain.Type(6000, Typed[K % Typed.size()]));

    TSpellBenchDoc S(Checker.get());
    const auto Start = TClock::now();
    S.Doc.StartLiveSpelling();
    auto* T = static_cast<TRVLiveSpellingThread*>(S.Doc.LiveSpellingThread());
    TClock::duration KeyMax{}, KeySum{}, ProcessMax{};
    auto Pump = [&](TClock::duration For) {
      const auto End = TClock::now() + For;
      while (TClock::now() < End) {
        T->WaitForWorker(std::chrono::milliseconds(5));
        const auto P0 = TClock::now();
        S.Doc.ProcessLiveSpelling();
        ProcessMax = std::max(ProcessMax, TClock::now() - P0);
      }
    };
    // Typing near the middle of the document while the first pages are still being checked.
    for (int K = 0; K < Keystrokes; ++K) {
      const TClock::duration D = S.Type(6000, Typed[K % Typed.size()]);
      KeyMax = std::max(KeyMax, D);
      KeySum += D;
      Pump(std::chrono::milliseconds(60));
    }
    // Then the rest of the document.
    while (!T->DocumentDone()) Pump(std::chrono::milliseconds(50));
    const auto Checked = TClock::now() - Start;
    State.counters["keystroke_plain_max_us"] = Micros(PlainMax);
    State.counters["keystroke_max_us"] = Micros(KeyMax);
    State.counters["keystroke_extra_max_us"] = Micros(KeyMax) - Micros(PlainMax);
    State.counters["keystroke_mean_us"] = Micros(KeySum) / Keystrokes;
    State.counters["handover_max_us"] = Micros(ProcessMax);
    State.counters["document_checked_ms"] = Micros(Checked) / 1000;
    S.Doc.StopLiveSpelling();
  }
}
BENCHMARK(BM_TypingWhileLiveSpellingChecks300Pages)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
