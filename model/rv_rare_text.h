// A text most objects leave empty (an item's hint): a pointer's size while empty, instead of a
// whole string in every item. Reads as a const std::string.
#pragma once

#include <memory>
#include <string>

namespace quillamy {

class TRVRareText {
 public:
  TRVRareText() = default;
  TRVRareText(std::string Text) { Assign(std::move(Text)); }  // NOLINT: set from strings freely
  TRVRareText(const char* Text) { Assign(Text); }             // NOLINT
  TRVRareText(const TRVRareText& Other) { Assign(Other.Str()); }
  TRVRareText(TRVRareText&& Other) noexcept = default;
  TRVRareText& operator=(const TRVRareText& Other) {
    if (this != &Other) Assign(Other.Str());
    return *this;
  }
  TRVRareText& operator=(TRVRareText&& Other) noexcept = default;
  TRVRareText& operator=(std::string Text) {
    Assign(std::move(Text));
    return *this;
  }
  TRVRareText& operator=(const char* Text) {
    Assign(Text);
    return *this;
  }

  const std::string& Str() const { return Text_ ? *Text_ : Empty(); }
  operator const std::string&() const { return Str(); }  // NOLINT: reads as a string
  bool empty() const { return !Text_; }
  size_t size() const { return Str().size(); }
  void clear() { Text_.reset(); }

  friend bool operator==(const TRVRareText& A, const TRVRareText& B) { return A.Str() == B.Str(); }
  friend bool operator==(const TRVRareText& A, const std::string& B) { return A.Str() == B; }
  friend bool operator==(const TRVRareText& A, const char* B) { return A.Str() == B; }

 private:
  static const std::string& Empty() {
    static const std::string None;
    return None;
  }
  // An empty text is kept as no text at all.
  void Assign(std::string Text) {
    if (Text.empty())
      Text_.reset();
    else if (Text_)
      *Text_ = std::move(Text);
    else
      Text_ = std::make_unique<std::string>(std::move(Text));
  }
  std::unique_ptr<std::string> Text_;
};

}  // namespace quillamy
