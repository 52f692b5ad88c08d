// Pieces the classic and the CSS HTML writers share: extra code of the application's hooks,
// the title and charset of the header, hints, and items that write their own HTML.
#pragma once

#include <string>
#include <vector>

#include "model/rv_lists.h"
#include "model/rv_types.h"
#include "platform/base/colors.h"

namespace quillamy {

class TCustomRVData;
class TRVHTMLBulletInfo;
class TRVMarkerItemInfo;
class TRVStyle;
class TStream;

namespace html_writer {

// The extra code the application adds to Area, written without a line end (after a blank
// when BlankBefore and the code is not empty).
void WriteExtra(TCustomRVData& Data, TStream& Stream, TRVHTMLSaveArea Area, bool CSSVersion, bool BlankBefore = false);
// The application's code before (Opening) or after a paragraph.
void WriteParaHook(TCustomRVData& Data, TStream& Stream, int ItemNo, bool Opening, bool CSSVersion);
// HTML and XML have no place for C0 control characters other than tab, LF and CR, not even
// as references: they are dropped so that any document gives a well-formed page.
std::string WithoutControlChars(const std::string& S);
// The title as element content: in UTF-8 on request, escaped.
std::string TitleText(const TRVStyle& Style, const std::string& Title, TRVSaveOptions Options);
// "UTF-8", the charset of text style 0, or empty (XHTML always names an encoding it can).
std::string CharsetName(const TRVStyle& Style, TRVSaveOptions Options, bool CSSVersion);
// title="..." of the item's hint, or empty.
std::string ItemHintAttribute(TCustomRVData& Data, int ItemNo, TRVSaveOptions Options);
// An item that writes its own HTML: the application's output, else the item's hook.
void WriteItemHTML(TCustomRVData& Data, TStream& Stream, int ItemNo, const std::string& Path,
                   const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor, TRVSaveOptions Options,
                   bool CSSVersion, TRVList<TRVHTMLBulletInfo>* Bullets);
// What one export works with: the document, the output, where pictures go, the options and
// the page colour.
struct TWriterContext {
  TWriterContext(TCustomRVData& Data, TStream& Stream, const std::string& Path, const std::string& ImagesPrefix,
                 TRVSaveOptions Options, TColor Color, int& ImageSaveNo, TRVList<TRVHTMLBulletInfo>* Bullets);
  TCustomRVData& D;
  TStream& S;
  const std::string& Path;
  const std::string& ImagesPrefix;
  TRVSaveOptions Options;
  TColor Color;
  int& ImageSaveNo;
  TRVList<TRVHTMLBulletInfo>* Bullets;
  const TRVStyle& Style;
  int AnchorCounter = 0;
  // The marker whose HTML lists are open, and whether its list item is.
  const TRVMarkerItemInfo* OpenMarker = nullptr;
  bool ListItemOpen = false;
  // The open list levels, outermost first: the marker whose list level it is, and whether its
  // item stays open around the deeper list that follows it (a nested list belongs inside its
  // item, whichever list it is of).
  struct TOpenLevel {
    const TRVMarkerItemInfo* Marker;
    int Level;
    bool ItemHeld;
  };
  std::vector<TOpenLevel> OpenLevels;

  // A marker that starts an HTML list item: it has a level and is not written as text.
  const TRVMarkerItemInfo* ListMarker(int ItemNo) const;
  // "</li>" and the application's closing code; false when no list item was open.
  bool CloseListItem(int ItemNo, bool CSSVersion);
  // Closes every list the open marker opened.
  void CloseLists(bool CSSVersion);
  // Closes and opens the lists (and the items held open around them) between the open
  // marker's and Marker's (null: none).
  void SwitchLists(const TRVMarkerItemInfo* Marker, bool CSSVersion);
};

// Attr (attributes, possibly with a style attribute) with CSS added to its style attribute,
// so that an element never gets two.
std::string WithStyle(const std::string& Attr, const std::string& CSS);

// Whether the item is a hyperlink: text by its style's Jump, other items by their trait.
bool IsHyperlink(const TCustomRVData& Data, int ItemNo);
// Text in the system code page, made UTF-8 on request.
std::string SystemTextToOutput(const std::string& S, TRVSaveOptions Options);

}  // namespace html_writer
}  // namespace quillamy
