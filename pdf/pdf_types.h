// The settings types of a PDF output, shared by the document, the file writer and the
// security handler.
#pragma once

#include "platform/base/enum_set.h"

namespace quillamy {

enum TCompressionType { ctNone, ctFlate };
enum TPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum TPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
// v15 is the publisher's own default: a compressed file then packs its small objects into object
// streams. The settings form and the settings files offer 1.3 and 1.4.
enum TPDFVersion { v13, v14, v15 };
enum TPDFKeyLength { kl40, kl128 };

enum TPDFCriptoOption {
  coPrint,
  coModifyStructure,
  coCopyInformation,
  coModifyAnnotation,
  coPrintHi,
  coFillAnnotation,
  coExtractInfo,
  coAssemble
};
using TPDFCtiptoOptions = TEnumSet<TPDFCriptoOption>;

enum TViewerPreference { vpHideToolBar, vpHideMenuBar, vpHideWindowUI, vpFitWindow, vpCenterWindow };
using TViewerPreferences = TEnumSet<TViewerPreference>;

}  // namespace quillamy
