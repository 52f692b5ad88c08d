// Tags of items and checkpoints: an integer, or an owned string when the document keeps its
// tags as strings (rvoTagsArePChars). A tag never holds an address.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace quillamy {

class TRVTag {
 public:
  TRVTag() = default;
  TRVTag(int32_t Value) : Value_(Value) {}  // NOLINT: tags are built from numbers freely
  explicit TRVTag(std::string Text) : Value_(std::move(Text)) {}

  bool IsString() const { return std::holds_alternative<std::string>(Value_); }
  // The number of a number tag; a string tag read as a number (0 when it is none).
  int32_t AsInteger() const;
  // The text of a string tag; a number tag as decimal text ("" for 0).
  std::string AsString() const;
  // An empty string tag stands for "no tag", as a null string did.
  bool IsEmpty() const;

  bool operator==(const TRVTag& Other) const = default;

 private:
  std::variant<int32_t, std::string> Value_{0};
};

// A copy of Tag in the form a document with TagsArePChars keeps: strings are copied as text,
// and a tag of the other form is converted (never reinterpreted).
TRVTag CopyTag(const TRVTag& Tag, bool TagsArePChars);
// Number tags: equal values; string tags: both absent, or both present with the same
// characters (case-sensitive).
bool AreTagsEqual(const TRVTag& Tag1, const TRVTag& Tag2, bool TagsArePChars);

}  // namespace quillamy
