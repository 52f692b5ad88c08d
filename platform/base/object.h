// Root classes: TObject (virtual destruction, class name) and TPersistent (Assign).
#pragma once

#include <string>

namespace quillamy {

class TObject {
 public:
  virtual ~TObject() = default;
  // The class name ("TFontInfo", "TBitmap"); some are part of file formats.
  virtual std::string ClassName() const { return "TObject"; }
};

class TPersistent : public TObject {
 public:
  std::string ClassName() const override { return "TPersistent"; }
  // Copies Source into this object. The base raises EConvertError
  // "Cannot assign a <source class> to a <this class>"; descendants handle what they know and
  // call the inherited Assign for the rest.
  virtual void Assign(const TPersistent* Source);

 protected:
  // Lets Source copy itself into Dest when Dest does not know Source's class.
  virtual void AssignTo(TPersistent* Dest) const;
};

}  // namespace quillamy
