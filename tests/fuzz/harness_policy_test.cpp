// The fuzz harnesses catch input errors only: a reader's own fault (a failed index check, a
// broken invariant, bad_alloc) ends the run, so the fuzzer reports it instead of counting it as
// a damaged file. Shown on the RVF harness with a break item whose reading fails on demand.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "app/engine_registration.h"
#include "fuzz/fuzz_rv_data.h"
#include "model/rv_break_item.h"
#include "model/rv_item_kinds.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace quillamy {
namespace {

enum TFault { fNone, fInput, fListIndex, fLogic, fNoMemory };
TFault Fault = fNone;  // what the next item read raises (this test's own switch)

class TFaultyBreak : public TRVBreakItemInfo {
 public:
  using TRVBreakItemInfo::TRVBreakItemInfo;
  TRVItemClass ItemClass() const override { return ItemClassOf<TFaultyBreak>(); }
  bool ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData* RVData) override {
    switch (Fault) {
      case fInput:
        throw EInput<EViruZoviError>("Damaged item record");
      case fListIndex:
        throw EListError(Format(SListIndexError, {int64_t{7}}));
      case fLogic:
        throw std::logic_error("broken invariant");
      case fNoMemory:
        throw std::bad_alloc();
      case fNone:
        break;
    }
    return TRVBreakItemInfo::ParseRVFHeaderTail(Line, Cursor, RVData);
  }
};

class HarnessPolicy : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RegisterEngine();
    // Breaks read from RVF are faulty breaks.
    SetBuiltInItemClass(rvsBreak, ItemClassOf<TFaultyBreak>());
    Fault = fNone;
    // A document of one text line and a break, as RVF.
    TFuzzRVData D(&Style);
    D.AddText("before", 0, 0);
    D.AddItem("", std::make_unique<TRVBreakItemInfo>(&D));
    TMemoryStream Out;
    ASSERT_TRUE(D.SaveRVFToStream(Out, false, clNone, nullptr, nullptr));
    Rvf = std::string(Out.Bytes().begin(), Out.Bytes().end());
  }
  void TearDown() override {
    Fault = fNone;
    SetBuiltInItemClass(rvsBreak, nullptr);
  }

  // The harness's input: the option byte (load, default modes), then the RVF.
  int RunHarness() {
    const std::string Input = std::string(1, '\0') + Rvf;
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Input.data()), Input.size());
  }

  TRVStyle Style;
  std::string Rvf;
};

TEST_F(HarnessPolicy, InputErrorsAreAnswered) {
  for (TFault F : {fNone, fInput}) {
    Fault = F;
    EXPECT_EQ(RunHarness(), 0) << F;
  }
}

TEST_F(HarnessPolicy, InternalErrorsEndTheRun) {
  for (TFault F : {fListIndex, fLogic, fNoMemory}) {
    Fault = F;
    // As under the fuzzer, nothing above the harness catches: the error ends the process.
    EXPECT_DEATH([this]() noexcept { RunHarness(); }(), "") << F;
  }
}

// The reader under the harness: a damaged record is refused with its reason and where it is,
// and the document stays as it was; an internal error goes on as it is, and the document is
// put back all the same.
TEST_F(HarnessPolicy, TheReaderAnswersInputErrorsAndPassesInternalOnesOn) {
  TFuzzRVData D(&Style);
  D.AddText("kept", 0, 0);
  TMemoryStream In(Rvf);
  TColor Color = clNone;
  Fault = fInput;
  EXPECT_FALSE(D.LoadRVFFromStream(In, Color, nullptr, nullptr));
  EXPECT_NE(D.GetLastFileError().find("Damaged item record"), std::string::npos) << D.GetLastFileError();
  ASSERT_EQ(D.GetItemCount(), 1);
  EXPECT_EQ(D.GetItemTextA(0), "kept");

  for (TFault F : {fListIndex, fLogic}) {
    Fault = F;
    In.SetPosition(0);
    EXPECT_ANY_THROW((void)D.LoadRVFFromStream(In, Color, nullptr, nullptr)) << F;  // raises: no answer
    Fault = fNone;  // the document is put back through the same reader
    ASSERT_EQ(D.GetItemCount(), 1) << F;
    EXPECT_EQ(D.GetItemTextA(0), "kept") << F;
  }
  Fault = fListIndex;
  In.SetPosition(0);
  try {
    (void)D.LoadRVFFromStream(In, Color, nullptr, nullptr);  // raises: no answer
    ADD_FAILURE() << "no error";
  } catch (const EListError& E) {
    EXPECT_FALSE(IsInputError(E));
    EXPECT_EQ(E.Message(), "List index out of bounds (7)");
  }
}

// Which classes are input errors: the design's classes keep their handlers either way.
TEST(ErrorKinds, InputAndInternalClasses) {
  const auto Kind = [](auto&& Raise) {
    try {
      Raise();
    } catch (const std::exception& E) {
      return IsInputError(E) ? std::string("input") : std::string("not input");
    }
    return std::string("none");
  };
  EXPECT_EQ(Kind([] { throw EReadError(SReadError); }), "input");
  EXPECT_EQ(Kind([] { throw EFOpenError("Cannot open file"); }), "input");
  EXPECT_EQ(Kind([] { throw EDecompressionError("Invalid data"); }), "input");
  EXPECT_EQ(Kind([] { throw EInvalidImage("Invalid image"); }), "input");
  EXPECT_EQ(Kind([] { throw EInput<EViruZoviError>("Invalid RVF"); }), "input");
  EXPECT_EQ(Kind([] { throw EInput<EConvertError>("Cannot convert"); }), "input");
  EXPECT_EQ(Kind([] { throw EViruZoviError("Item index out of range"); }), "not input");
  EXPECT_EQ(Kind([] { throw EListError("List index out of bounds (1)"); }), "not input");
  EXPECT_EQ(Kind([] { throw EWriteError(SWriteError); }), "not input");  // the system's, reported as it is
  EXPECT_EQ(Kind([] { throw std::bad_alloc(); }), "not input");
  // An input error is still its design class, and one std::exception.
  try {
    throw EInput<EViruZoviError>("Invalid RVF");
  } catch (const EViruZoviError& E) {
    EXPECT_EQ(E.Message(), "Invalid RVF");
  }
  try {
    throw EReadError(SReadError);
  } catch (const EInputError& E) {
    EXPECT_EQ(E.Message(), SReadError);
  }
  EXPECT_TRUE(IsInputError(std::make_exception_ptr(EReadError(SReadError))));
  EXPECT_FALSE(IsInputError(std::make_exception_ptr(std::bad_alloc())));
  EXPECT_FALSE(IsInputError(std::exception_ptr()));
}

}  // namespace
}  // namespace quillamy
