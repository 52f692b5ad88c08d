// RVF options (TRVFOptions, bit = ordinal) and read warnings (TRVFWarnings).
#pragma once

#include "model/rv_types.h"

namespace quillamy {

// Gives each option and each warning a bit of its own, so that a set is built with OR and tested
// with AND.
constexpr TRVFOptions rvfoSavePicturesBody = 0x0001;
constexpr TRVFOptions rvfoSaveControlsBody = 0x0002;
constexpr TRVFOptions rvfoIgnoreUnknownPicFmt = 0x0004;
constexpr TRVFOptions rvfoIgnoreUnknownCtrls = 0x0008;
constexpr TRVFOptions rvfoConvUnknownStylesToZero = 0x0010;
constexpr TRVFOptions rvfoConvLargeImageIdxToZero = 0x0020;
constexpr TRVFOptions rvfoSaveBinary = 0x0040;
constexpr TRVFOptions rvfoUseStyleNames = 0x0080;
// Saving and loading have separate bits here, so either can be on without the other; the same
// holds for the layout and document property pairs below.
constexpr TRVFOptions rvfoSaveBack = 0x0100;
constexpr TRVFOptions rvfoLoadBack = 0x0200;
constexpr TRVFOptions rvfoSaveTextStyles = 0x0400;
constexpr TRVFOptions rvfoSaveParaStyles = 0x0800;
constexpr TRVFOptions rvfoSaveLayout = 0x1000;
constexpr TRVFOptions rvfoLoadLayout = 0x2000;
constexpr TRVFOptions rvfoSaveDocProperties = 0x4000;
// This is the top bit of 16, so a further option would need a wider value.
constexpr TRVFOptions rvfoLoadDocProperties = 0x8000;

// Warnings number their bits from 1 again: 0x01 is also rvfoSavePicturesBody, so the two sets must
// not be mixed.
constexpr TRVFWarnings rvfrwPictureClassUnknown = 0x01;
constexpr TRVFWarnings rvfrwControlNotLoaded = 0x02;
constexpr TRVFWarnings rvfrwStyleIndexUnknown = 0x04;
constexpr TRVFWarnings rvfrwImageIndexTooLarge = 0x08;
constexpr TRVFWarnings rvfrwTextMadeUnicode = 0x10;
constexpr TRVFWarnings rvfrwTextMadeAnsi = 0x20;
constexpr TRVFWarnings rvfrwPictureDataInvalid = 0x40;
constexpr TRVFWarnings rvfrwStylePropertyUnknown = 0x80;

}  // namespace quillamy
