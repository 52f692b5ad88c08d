// TEMWParser: turns one page's enhanced metafile into content operators of the page. The page
// creates one when it is closed, loads the page's metafile and, when the picture has a size,
// lets it write the operators.
#pragma once

namespace quillamy {

class TPDFPage;
class TMetafile;

class TEMWParser {
 public:
  explicit TEMWParser(TPDFPage& Page) : Page_(Page) {}

  void LoadMetafile(const TMetafile& Metafile);
  // The metafile's size in reference-device pixels; 0 before LoadMetafile.
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  // Writes the operators of the loaded metafile into the page's content. TPDFException
  // "Metafile not loaded" when there is none.
  void Execute();

 private:
  TPDFPage& Page_;
  const TMetafile* Metafile_ = nullptr;
  int Width_ = 0, Height_ = 0;
};

}  // namespace quillamy
