// Actions that annotations and outline entries trigger, and the document's list that owns
// them.
#pragma once

#include <memory>
#include <string>

#include "platform/base/object.h"
#include "platform/base/object_list.h"

namespace quillamy {

class TPDFDocument;

class TPDFAction : public TObject {
 public:
  TPDFAction() = default;
  ~TPDFAction() override;

  TPDFDocument* FDocument = nullptr;
  int ObjectNumber = 0;

  // An action to run after this one. It stays owned here until the document registers it
  // (PrepareWrite); the document's list owns it from then on.
  TPDFAction* Next() const { return Next_; }

  // Allocates the object number when there is none and registers the chained action.
  void PrepareWrite();
  // Makes the action's own entries now, for Save to write as they are: the action changes no
  // more (the link's page's turn made it and its number).
  void Prepare() { FPrepared = Entries(); }
  void Save();

 protected:
  // The dictionary's entries of the action's own, a line each (the "/Next" line follows).
  virtual std::string Entries() const = 0;
  // The "/Next" line when an action is chained.
  void WriteNext();

 private:
  TPDFAction* Next_ = nullptr;
  std::unique_ptr<TPDFAction> OwnedNext_;
  std::string FPrepared;  // Entries() as Prepare made them
};

class TPDFURLAction : public TPDFAction {
 public:
  // TPDFException "URL cannot be empty" for an empty text.
  void SetURL(const std::string& URL);
  const std::string& URL() const { return FURL; }

 protected:
  std::string Entries() const override;

 private:
  std::string FURL;
};

// A jump to a named place of this document (the catalog's /Dests gives its page and position).
class TPDFGoToAction : public TPDFAction {
 public:
  // TPDFException "Destination cannot be empty" for an empty name.
  void SetDestination(const std::string& Name);
  const std::string& Destination() const { return FDestination; }

 protected:
  std::string Entries() const override;

 private:
  std::string FDestination;
};

class TPDFActions {
 public:
  explicit TPDFActions(TPDFDocument* Document) : FDocument(Document) {}

  // Takes ownership, sets the action's document and answers its index.
  int Add(std::unique_ptr<TPDFAction> Action);
  void Clear() { Items_.Clear(); }
  int Count() const { return Items_.Count(); }
  TPDFAction* GetItem(int Index) const { return Items_[Index]; }

 private:
  TPDFDocument* FDocument;
  TObjectList<TPDFAction> Items_;
};

}  // namespace quillamy
