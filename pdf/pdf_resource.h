// The objects that pages refer to by resource name: fonts and images. Each is written once
// per file and shared by every page that uses it. The font registry and the image list
// build their concrete classes on these.
#pragma once

#include <string>

#include "platform/base/object.h"

namespace quillamy {

class TPDFDocument;

class TPDFResourceObject : public TObject {
 public:
  // The number of the object pages refer to; 0 until allocated.
  int ObjectNumber = 0;
  // A font is numbered and listed in a page's resources only when it is flagged as used.
  bool Used = true;
  // Set by Save; an image is written with the first page that shows it (one pass) or at the
  // end of the document.
  bool Written = false;

  // "F0", "Im3" and the like.
  virtual std::string ResourceName() const = 0;
  // Writes the object (and its auxiliary objects) through the document's primitives.
  virtual void Save(TPDFDocument& Document) = 0;
};

class TPDFImage : public TPDFResourceObject {
 public:
  virtual int BitsPerComponent() const = 0;
  virtual bool Grayscale() const = 0;
};

}  // namespace quillamy
