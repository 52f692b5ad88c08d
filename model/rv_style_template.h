// Style templates: named bundles of text and paragraph properties in a parent chain; and their
// collection with unique names and ids.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/rv_font_info.h"
#include "model/rv_list_info.h"
#include "model/rv_para_info.h"

namespace quillamy {

class TRVStyle;
class TRVStyleTemplateCollection;

// The styles a template holds: the base-record properties are not theirs to have.
class TRVSTFontInfo : public TCustomRVFontInfo {
 public:
  std::string ClassName() const override { return "TRVSTFontInfo"; }
  void SetStyleName(const std::string& Value) override;
  void SetBaseStyleNo(int32_t Value) override;
  void SetStandard(bool Value) override;
  void SetStyleTemplateId(TRVStyleTemplateId Value) override;
};

class TRVSTParaInfo : public TCustomRVParaInfo {
 public:
  std::string ClassName() const override { return "TRVSTParaInfo"; }
  void SetStyleName(const std::string& Value) override;
  void SetBaseStyleNo(int32_t Value) override;
  void SetStandard(bool Value) override;
  void SetStyleTemplateId(TRVStyleTemplateId Value) override;
};

class TRVSTListInfo : public TRVListInfo {
 public:
  std::string ClassName() const override { return "TRVSTListInfo"; }
  void SetStyleName(const std::string& Value) override;
  void SetBaseStyleNo(int32_t Value) override;
  void SetStandard(bool Value) override;
  void SetStyleTemplateId(TRVStyleTemplateId Value) override;
};

using TRVStyleTemplateName = std::string;

class TRVStyleTemplate : public TCollectionItem {
 public:
  explicit TRVStyleTemplate(TRVStyleTemplateCollection* Owner);
  ~TRVStyleTemplate() override;
  std::string ClassName() const override { return "TRVStyleTemplate"; }
  std::string DisplayName() const override { return Name_; }
  // Properties, name and valid sets; the parent number only within one collection; not the id.
  void Assign(const TPersistent* Source) override;

  TRVSTFontInfo& TextStyle() { return *TextStyle_; }
  const TRVSTFontInfo& TextStyle() const { return *TextStyle_; }
  TRVSTParaInfo& ParaStyle() { return *ParaStyle_; }
  const TRVSTParaInfo& ParaStyle() const { return *ParaStyle_; }
  TRVSTListInfo& ListStyle() { return *ListStyle_; }

  const TRVStyleTemplateName& GetName() const { return Name_; }
  void SetName(const TRVStyleTemplateName& Value);
  // Drawn from the random generator on first need, unique in the collection.
  TRVStyleTemplateId GetId() const;
  TRVStyleTemplateId GetParentId() const { return ParentId_; }
  // Raises EViruZoviError "Circular references are not allowed" for a parent link that would
  // close a cycle; the template is then left without a parent.
  void SetParentId(TRVStyleTemplateId Value);
  TRVStyleTemplate* Parent() const { return Parent_; }
  const std::vector<TRVStyleTemplate*>& Children() const { return Children_; }

  TRVFontInfoProperties ValidTextProperties;
  TRVParaInfoProperties ValidParaProperties1;
  TRVParaInfoProperties ValidParaProperties2;

 private:
  friend class TRVStyleTemplateCollection;
  TRVStyleTemplateCollection* Owner() const { return Owner_; }
  bool MaintainsLinks() const;
  void RemoveChild(TRVStyleTemplate* Child);

  TRVStyleTemplateCollection* Owner_;
  std::unique_ptr<TRVSTFontInfo> TextStyle_;
  std::unique_ptr<TRVSTParaInfo> ParaStyle_;
  std::unique_ptr<TRVSTListInfo> ListStyle_;
  TRVStyleTemplateName Name_;
  mutable TRVStyleTemplateId Id_ = 0;
  TRVStyleTemplateId ParentId_ = -1;
  TRVStyleTemplate* Parent_ = nullptr;
  std::vector<TRVStyleTemplate*> Children_;
};

class TRVStyleTemplateCollection : public TCollection {
 public:
  // Owner is the sheet (may be null for a free-standing collection).
  explicit TRVStyleTemplateCollection(TRVStyle* Owner);
  ~TRVStyleTemplateCollection() override;
  std::string ClassName() const override { return "TRVStyleTemplateCollection"; }
  TRVStyleTemplate* Items(int Index) const { return static_cast<TRVStyleTemplate*>(TCollection::Items(Index)); }
  // A new template with a unique name (unless the sheet is being loaded).
  TRVStyleTemplate* Add();
  void Assign(const TPersistent* Source) override;
  void AssignStyleTemplates(const TRVStyleTemplateCollection& Source, bool CopyIds);

  int FindById(TRVStyleTemplateId Id) const;
  TRVStyleTemplate* TemplateById(TRVStyleTemplateId Id) const;
  void UpdateParentReferences();
  void MakeUniqueName(TRVStyleTemplate& Template);

  TRVStyle* Sheet() const { return Sheet_; }

  std::string DefStyleName = "Style %d";

 private:
  friend class TRVStyleTemplate;
  TRVStyle* Sheet_;
  int32_t NameCounter_ = 0;
  bool Destroying_ = false;
};

}  // namespace quillamy
