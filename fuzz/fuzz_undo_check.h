// What the editing harnesses check after an insertion: one undo step that gives the document's
// items back byte for byte, and a redo that gives the insertion back; and after any edit, that
// the document is the one a save and reopen gives.
#pragma once

#include <cstdio>
#include <string>

#include "model/rvf_options.h"
#include "platform/base/streams.h"
#include "tools/edit_document.h"

namespace quillamy {

// Says which promise broke before the fuzzer keeps the input.
[[noreturn]] inline void FuzzFail(const char* Harness, const char* What) {
  std::fprintf(stderr, "%s: %s\n", Harness, What);
  __builtin_trap();
}

// The document without its style sheet: styles an insertion brought stay after its undo, as
// the editor keeps every style it was given.
inline std::string FuzzItemsOf(TEditDocument& Doc) {
  const TRVFOptions Options = Doc.GetRVFOptions();
  Doc.SetRVFOptions(Options & ~(rvfoSaveTextStyles | rvfoSaveParaStyles));
  std::string R = Doc.RVF();
  Doc.SetRVFOptions(Options);
  return R;
}

// Target (Doc or a cell editor in it) inserted something when the items changed: then the
// insertion is one step of Target's history, undone and redone exactly.
inline void FuzzCheckUndo(const char* Harness, TEditDocument& Doc, TCustomViruZoviEdit& Target,
                          const std::string& Before, int GroupsBefore) {
  const std::string After = FuzzItemsOf(Doc);
  if (After == Before) return;
  if (Target.EditData().UndoList->Count() != GroupsBefore + 1) FuzzFail(Harness, "not one undo step");
  Target.Undo();
  if (FuzzItemsOf(Doc) != Before) FuzzFail(Harness, "undo did not give the document back");
  Target.Redo();
  if (FuzzItemsOf(Doc) != After) FuzzFail(Harness, "redo did not give the insertion back");
}

// What the writer writes the reader takes, and the document read is the one that was saved:
// an edit never leaves a state (a grid without cells, a paragraph shared with a full-line item)
// that only a reopen would mend. The reopened document shares Doc's style sheet, as Doc's RVF
// may leave the styles out.
inline void FuzzCheckReopen(const char* Harness, TEditDocument& Doc) {
  const std::string Saved = Doc.RVF();
  if (Saved.empty()) FuzzFail(Harness, "the writer failed");
  TEditDocument Reopened;
  Reopened.SetStyle(Doc.GetStyle());
  Reopened.SetOptions(Doc.GetOptions());
  Reopened.SetRVFOptions(Doc.GetRVFOptions());
  TMemoryStream M(Saved);
  if (!Reopened.LoadRVFFromStream(M)) FuzzFail(Harness, "the reader refused what the writer wrote");
  if (Reopened.RVF() != Saved) FuzzFail(Harness, "a save and reopen gave another document");
}

}  // namespace quillamy
