// The style collections (text, paragraph and list styles) as property
// streams (rv_property_stream.h): the bodies of RVF style records. Properties keep the
// names stored files use; a property equal to its default is not written.
#pragma once

#include <string>

namespace quillamy {

class TStream;
class TCustomRVInfos;

// Writes a TFontInfos, TParaInfos or TRVListInfos collection. Inside RVF a list collection's
// RVData names the document (image lists then go by tag).
void WriteStyleCollection(TStream& Stream, const TCustomRVInfos& Styles);
// Empties Styles and reads the stream into it with the collection's own item class. Answers
// true when a property was unknown or unusable and was skipped. A malformed stream (not
// starting with the collection byte 14, cut short, hostile lengths) raises EReadError.
bool ReadStyleCollection(const std::string& Data, TCustomRVInfos& Styles);

}  // namespace quillamy
