/*
 * Turns a caught exception into a message and a fault kind and passes it to the installed handler,
 * or to standard error when there is none, one is already running, or it throws.
 */
#include "platform/qt/qt_guard.h"

#include <cstdio>

#include "platform/base/scope_guard.h"

namespace quillamy {

namespace {

TEdgeFailureHandler& Handler() {
  static TEdgeFailureHandler H;
  return H;
}

bool& Reporting() {
  static bool R = false;
  return R;
}

void WriteFailure(const TEdgeFailure& F) noexcept {
  std::fprintf(stderr, "quillamy: %s: %s\n", F.Kind == fkInternal ? "internal error" : "error", F.Message.c_str());
}

}  // namespace

void SetEdgeFailureHandler(TEdgeFailureHandler H) { Handler() = std::move(H); }

TEdgeFailure DescribeFailure(const std::exception_ptr& Failure) {
  TEdgeFailure F;
  F.Kind = ClassifyFailure(Failure);
  if (!Failure) {
    F.Message = "Unknown error";
    return F;
  }
  // Rethrowing is how the object behind an exception_ptr is reached; EInputError has its own
  // clause because its text comes from Message().
  try {
    std::rethrow_exception(Failure);
  } catch (const std::exception& E) {
    F.Message = E.what();
  } catch (const EInputError& E) {
    F.Message = E.Message();
  } catch (...) {
    F.Message = "Unknown error";
  }
  return F;
}

void ReportEdgeFailure(const std::exception_ptr& Failure) noexcept {
  TEdgeFailure F;
  // Describing a failure can itself throw, and an exception leaving this noexcept function would
  // end the process.
  try {
    F = DescribeFailure(Failure);
  } catch (...) {
    F.Message = "Unknown error";
  }
  if (!Handler() || Reporting()) {
    WriteFailure(F);
    return;
  }
  TRestoreOnExit<bool> Busy(Reporting(), true);
  try {
    Handler()(F);
  } catch (...) {
    WriteFailure(F);
  }
}

}  // namespace quillamy
