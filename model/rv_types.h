// Small types shared by the item model, the container and everything built on them: style
// numbers of item kinds, item option bits, traits, paint states, the resolution record and the
// enumerations that the container's hooks pass.
#pragma once

#include <climits>
#include <cstdint>

#include "platform/fonts/log_font.h"

namespace quillamy {

// Item kinds by style number.
constexpr int32_t rvsBreak = -1;
constexpr int32_t rvsCheckpoint = -2;
constexpr int32_t rvsPicture = -3;
constexpr int32_t rvsHotspot = -4;
constexpr int32_t rvsComponent = -5;
constexpr int32_t rvsBullet = -6;
constexpr int32_t rvsBack = -7;
constexpr int32_t rvsVersionInfo = -8;
constexpr int32_t rvsDocProperty = -9;
constexpr int32_t rvsHotPicture = -10;
constexpr int32_t rvsListMarker = -11;
constexpr int32_t rvsTab = -12;
constexpr int32_t rvsTable = -60;
// A text item in its paragraph's default text style.
constexpr int32_t rvsDefStyle = INT32_MAX;

// Item option bits (ItemOptions); only the low four are ever stored.
using TRVItemOptions = uint8_t;
constexpr TRVItemOptions rvifContinuePara = 0x01;
constexpr TRVItemOptions rvifPageBreakBefore = 0x02;
constexpr TRVItemOptions rvifLineBreakBefore = 0x04;
constexpr TRVItemOptions rvifUnicodeText = 0x08;

// Item state bits (ItemState).
constexpr uint8_t rvisSpellingChecked = 0x01;

enum TRVItemTrait : uint8_t {
  itFullLine = 0,
  itValid = 1,
  itHasRVFLines = 2,
  itObjectLike = 3,
  itChangesFont = 4,
  itUnicodeText = 5,
  itInTextOnlyOutput = 6,
  itOwnsFocusControl = 7,
  itResizable = 8,
  itResizeHandlesOutside = 9,
  itHasSubRVData = 10,
  itReserved11 = 11,
  itReserved12 = 12,
  itTakesAssociatedStyle = 13
};

enum TRVItemStyledTrait : uint8_t {
  stPrintAsBitmap = 0,
  stJump = 1,
  stTabStop = 2,
  stHoverRedraw = 3,
  stFocusFrame = 4,
  stWidthDependent = 5
};

// Drawing states that painting passes to items.
using TRVItemPaintState = uint16_t;
constexpr TRVItemPaintState ipsSelected = 0x01;
constexpr TRVItemPaintState ipsCurrent = 0x02;
constexpr TRVItemPaintState ipsHover = 0x04;
constexpr TRVItemPaintState ipsControlFocused = 0x40;
constexpr TRVItemPaintState ipsPrintFlag = 0x80;
constexpr TRVItemPaintState ipsRightToLeft = 0x100;
constexpr TRVItemPaintState ipsShowSpecialCharacters = 0x200;

enum TRVVAlign : uint8_t { rvvaBaseline = 0, rvvaMiddle = 1 };

enum TRVBiDiMode : uint8_t { rvbdUnspecified = 0, rvbdLeftToRight = 1, rvbdRightToLeft = 2 };

enum TRVColorMode : uint8_t {
  rvcmColor = 0,
  rvcmPrinterColor = 1,
  rvcmGrayScale = 2,
  rvcmBlackAndWhite = 3,
  rvcmBlackOnWhite = 4
};

enum TRVPaletteAction : uint8_t {
  rvpaDoNothing = 0,
  rvpaAssignPalette = 1,
  rvpaCreateCopies = 2,
  rvpaCreateCopiesEx = 3
};

// The viewer's options (TRVOptions, bit = ordinal); the container reads them through
// GetOptions. The viewer's default is 0xFD25.
using TRVOptions = uint32_t;
constexpr TRVOptions rvoAllowSelection = 1u << 0;
constexpr TRVOptions rvoSingleClick = 1u << 1;
constexpr TRVOptions rvoScrollToEnd = 1u << 2;
// Lines wrap at the client width even when the document is wider.
constexpr TRVOptions rvoClientTextWidth = 1u << 3;
constexpr TRVOptions rvoShowCheckpoints = 1u << 4;
constexpr TRVOptions rvoShowPageBreaks = 1u << 5;
constexpr TRVOptions rvoShowSpecialCharacters = 1u << 6;
constexpr TRVOptions rvoTagsArePChars = 1u << 7;
constexpr TRVOptions rvoAutoCopyText = 1u << 8;
constexpr TRVOptions rvoAutoCopyUnicodeText = 1u << 9;
constexpr TRVOptions rvoAutoCopyRVF = 1u << 10;
constexpr TRVOptions rvoAutoCopyImage = 1u << 11;
constexpr TRVOptions rvoAutoCopyRTF = 1u << 12;
constexpr TRVOptions rvoFormatInvalidate = 1u << 13;
constexpr TRVOptions rvoDblClickSelectsWord = 1u << 14;
constexpr TRVOptions rvoRClickDeselects = 1u << 15;
constexpr TRVOptions rvoDisallowDrag = 1u << 16;
constexpr TRVOptions rvoShowItemHints = 1u << 17;

using TRVFOptions = uint16_t;
using TRVRTFOptions = uint32_t;
using TRVFWarnings = uint8_t;

enum TRVFReaderStyleMode : uint8_t { rvf_sIgnore = 0, rvf_sInsertMap = 1, rvf_sInsertMerge = 2 };

enum TRVItemAction : uint8_t {
  rviaInserting = 0,
  rviaInserted = 1,
  rviaTextModifying = 2,
  rviaDestroying = 3,
  rviaMovingToUndoList = 4
};

enum TRVControlAction : uint8_t {
  rvcaAfterRVFLoad = 0,
  rvcaDestroy = 1,
  rvcaMoveToUndoList = 2,
  rvcaMoveFromUndoList = 3,
  rvcaDestroyInUndoList = 4,
  rvcaBeforeRVFSave = 5,
  rvcaAfterRVFSave = 6
};

enum TRVSaveFormat : uint8_t { rvsfText = 0, rvsfHTML = 1, rvsfRTF = 2, rvsfRVF = 3 };
enum TRVLoadFormat : uint8_t { rvlfText = 0, rvlfHTML = 1, rvlfRTF = 2, rvlfRVF = 3, rvlfURL = 4, rvlfOther = 5 };
enum TRVLongOperation : uint8_t { rvloLoading = 0, rvloConverting = 1 };
enum TRVProgressStage : uint8_t { rvpstgStarting = 0, rvpstgRunning = 1, rvpstgEnding = 2 };
enum TRVRTFSaveArea : uint8_t {
  rv_rtfs_TextStyle = 0,
  rv_rtfs_ParaStyle = 1,
  rv_rtfs_CellProps = 2,
  rv_rtfs_RowProps = 3,
  rv_rtfs_Doc = 4
};
enum TRVHTMLSaveArea : uint8_t { rv_thms_Head = 0, rv_thms_BodyAttribute = 1, rv_thms_Body = 2, rv_thms_End = 3 };
enum TRVSaveRange : uint8_t { rvsrWhole = 0, rvsrSelection = 1 };

// Options of the HTML writers (TRVSaveOptions), by ordinal.
using TRVSaveOptions = uint32_t;
constexpr TRVSaveOptions rvsoOverrideImages = 1u << 0;
constexpr TRVSaveOptions rvsoFirstOnly = 1u << 1;
constexpr TRVSaveOptions rvsoMiddleOnly = 1u << 2;
constexpr TRVSaveOptions rvsoLastOnly = 1u << 3;
constexpr TRVSaveOptions rvsoDefault0Style = 1u << 4;
constexpr TRVSaveOptions rvsoNoHypertextImageBorders = 1u << 5;
constexpr TRVSaveOptions rvsoImageSizes = 1u << 6;
constexpr TRVSaveOptions rvsoForceNonTextCSS = 1u << 7;
constexpr TRVSaveOptions rvsoUseCheckpointsNames = 1u << 8;
constexpr TRVSaveOptions rvsoMarkersAsText = 1u << 9;
constexpr TRVSaveOptions rvsoInlineCSS = 1u << 10;
constexpr TRVSaveOptions rvsoNoDefCSSStyle = 1u << 11;
constexpr TRVSaveOptions rvsoUseItemImageFileNames = 1u << 12;
constexpr TRVSaveOptions rvsoXHTML = 1u << 13;
constexpr TRVSaveOptions rvsoUTF8 = 1u << 14;

// Mouse cursors.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crJump = 101;

// Screen and device resolutions of a formatting pass.
struct TRVScreenDeviceRes {
  int32_t ScreenPpiX = 96;
  int32_t ScreenPpiY = 96;
  int32_t DevicePpiX = 96;
  int32_t DevicePpiY = 96;
  int32_t LeftMarginDev = 0;
  int32_t RightMarginDev = 0;
};

}  // namespace quillamy
