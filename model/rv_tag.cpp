/*
 * Reads a tag, which holds either a number or a text, in whichever form is asked for; copying and
 * comparing go through one chosen form.
 */
#include "model/rv_tag.h"

#include "platform/base/number_text.h"
#include "platform/base/safe_format.h"

namespace quillamy {

int32_t TRVTag::AsInteger() const {
  if (!Text_) return Number_;
  // Text that is not a number counts as 0, so compared as integers "abc" equals an empty tag.
  return TryParseNumber<int32_t>(*Text_).value_or(0);
}

std::string TRVTag::AsString() const {
  if (Text_) return *Text_;
  return Number_ == 0 ? std::string() : IntToStr(Number_);
}

bool TRVTag::IsEmpty() const {
  if (Text_) return Text_->empty();
  return Number_ == 0;
}

TRVTag CopyTag(const TRVTag& Tag, bool TagsArePChars) {
  if (TagsArePChars) return TRVTag(Tag.AsString());
  return TRVTag(Tag.AsInteger());
}

bool AreTagsEqual(const TRVTag& Tag1, const TRVTag& Tag2, bool TagsArePChars) {
  if (TagsArePChars) return Tag1.AsString() == Tag2.AsString();
  return Tag1.AsInteger() == Tag2.AsInteger();
}

}  // namespace quillamy
