// Tags of items and checkpoints: an integer, or an owned string when the document keeps its
// tags as strings (rvoTagsArePChars). A tag never holds an address.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quillamy {

class TRVTag {
 public:
  TRVTag() = default;
  TRVTag(int32_t Value) : Number_(Value) {}  // NOLINT: tags are built from numbers freely
  explicit TRVTag(std::string Text) : Text_(std::make_unique<std::string>(std::move(Text))) {}
  TRVTag(const TRVTag& Other)
      : Number_(Other.Number_), Text_(Other.Text_ ? std::make_unique<std::string>(*Other.Text_) : nullptr) {}
  TRVTag(TRVTag&& Other) noexcept = default;
  TRVTag& operator=(const TRVTag& Other) {
    if (this != &Other) {
      Number_ = Other.Number_;
      Text_ = Other.Text_ ? std::make_unique<std::string>(*Other.Text_) : nullptr;
    }
    return *this;
  }
  TRVTag& operator=(TRVTag&& Other) noexcept = default;

  bool IsString() const { return Text_ != nullptr; }
  // The number of a number tag; a string tag read as a number (0 when it is none).
  int32_t AsInteger() const;
  // The text of a string tag; a number tag as decimal text ("" for 0).
  std::string AsString() const;
  // An empty string tag stands for "no tag", as a null string did.
  bool IsEmpty() const;

  // A number tag never equals a string tag.
  bool operator==(const TRVTag& Other) const {
    if (IsString() != Other.IsString()) return false;
    return IsString() ? *Text_ == *Other.Text_ : Number_ == Other.Number_;
  }

 private:
  // Every item has a tag and few have a string one: the text lives outside the item.
  int32_t Number_ = 0;
  std::unique_ptr<std::string> Text_;
};

// A copy of Tag in the form a document with TagsArePChars keeps: strings are copied as text,
// and a tag of the other form is converted (never reinterpreted).
TRVTag CopyTag(const TRVTag& Tag, bool TagsArePChars);
// Number tags: equal values; string tags: both absent, or both present with the same
// characters (case-sensitive).
bool AreTagsEqual(const TRVTag& Tag1, const TRVTag& Tag2, bool TagsArePChars);

}  // namespace quillamy
