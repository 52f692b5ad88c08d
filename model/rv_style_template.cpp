/*
 * Keeps style templates in a parent chain, each link held twice: as a parent number, and as
 * Parent_ and Children_ pointers resolved from it within one collection. SetParentId updates both
 * forms and refuses a cycle. While the sheet is loading it records the number alone, so
 * UpdateParentReferences has to run afterwards to build the pointers. Ids are drawn on first
 * request, and default names come from a counter in the collection.
 */
#include "model/rv_style_template.h"

#include <algorithm>

#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/random.h"
#include "platform/base/safe_format.h"

namespace quillamy {

namespace {

constexpr const char* SNotValidHere = "This property is not valid here";
constexpr const char* SCircular = "Circular references are not allowed";

[[noreturn]] void NotValidHere() { throw EViruZoviError(SNotValidHere); }

}  // namespace

// These overrides raise for any argument, even the value already held, so code that treats styles
// alike through the base class must not call them on the styles inside a template.
void TRVSTFontInfo::SetStyleName(const std::string&) { NotValidHere(); }
void TRVSTFontInfo::SetBaseStyleNo(int32_t) { NotValidHere(); }
void TRVSTFontInfo::SetStandard(bool) { NotValidHere(); }
void TRVSTFontInfo::SetStyleTemplateId(TRVStyleTemplateId) { NotValidHere(); }
void TRVSTParaInfo::SetStyleName(const std::string&) { NotValidHere(); }
void TRVSTParaInfo::SetBaseStyleNo(int32_t) { NotValidHere(); }
void TRVSTParaInfo::SetStandard(bool) { NotValidHere(); }
void TRVSTParaInfo::SetStyleTemplateId(TRVStyleTemplateId) { NotValidHere(); }
void TRVSTListInfo::SetStyleName(const std::string&) { NotValidHere(); }
void TRVSTListInfo::SetBaseStyleNo(int32_t) { NotValidHere(); }
void TRVSTListInfo::SetStandard(bool) { NotValidHere(); }
void TRVSTListInfo::SetStyleTemplateId(TRVStyleTemplateId) { NotValidHere(); }

// TRVStyleTemplate

TRVStyleTemplate::TRVStyleTemplate(TRVStyleTemplateCollection* Owner)
    : Owner_(Owner),
      TextStyle_(std::make_unique<TRVSTFontInfo>()),
      ParaStyle_(std::make_unique<TRVSTParaInfo>()),
      ListStyle_(std::make_unique<TRVSTListInfo>()) {}

// Parent_ and Children_ are plain pointers, so both directions are cut here before the memory
// goes. During the collection's own destruction this is skipped, because a relative may already
// have been freed.
TRVStyleTemplate::~TRVStyleTemplate() {
  if (!Owner_ || Owner_->Destroying_) return;
  if (Parent_) Parent_->RemoveChild(this);
  for (TRVStyleTemplate* C : Children_) {
    C->Parent_ = nullptr;
    C->ParentId_ = -1;
  }
}

void TRVStyleTemplate::RemoveChild(TRVStyleTemplate* Child) { std::erase(Children_, Child); }

bool TRVStyleTemplate::MaintainsLinks() const {
  return Owner_ && Collection() == Owner_ && !(Owner_->Sheet() && Owner_->Sheet()->IsLoading());
}

void TRVStyleTemplate::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TRVStyleTemplate*>(Source)) {
    TextStyle_->Assign(S->TextStyle_.get());
    ParaStyle_->Assign(S->ParaStyle_.get());
    SetName(S->Name_);
    ValidTextProperties = S->ValidTextProperties;
    ValidParaProperties1 = S->ValidParaProperties1;
    ValidParaProperties2 = S->ValidParaProperties2;
    if (Collection() && Collection() == S->Collection()) ParentId_ = S->ParentId_;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TRVStyleTemplate::SetName(const TRVStyleTemplateName& Value) { Name_ = Value; }

// Compares the raw Id_ fields of the siblings, since calling GetId on them would draw ids in turn.
// Zero or less means no id yet.
TRVStyleTemplateId TRVStyleTemplate::GetId() const {
  while (Id_ <= 0) {
    const TRVStyleTemplateId Candidate = RandomGenerator().Random(0x7FFFFFFF);
    if (Candidate <= 0) continue;
    bool Taken = false;
    if (Owner_)
      for (int I = 0; I < Owner_->Count() && !Taken; ++I)
        Taken = Owner_->Items(I) != this && Owner_->Items(I)->Id_ == Candidate;
    if (!Taken) Id_ = Candidate;
  }
  return Id_;
}

void TRVStyleTemplate::SetParentId(TRVStyleTemplateId Value) {
  if (Value == ParentId_) return;
  const bool Links = MaintainsLinks();
  if (Links && ParentId_ > 0)
    if (TRVStyleTemplate* Old = Owner_->TemplateById(ParentId_)) Old->RemoveChild(this);
  if (Parent_ && !Links) Parent_->RemoveChild(this);
  ParentId_ = Value;
  // Parent_ stays null when links are off or no template has this id, but the number is kept, so
  // UpdateParentReferences can still resolve it.
  Parent_ = nullptr;
  if (!Links || Value <= 0) return;
  TRVStyleTemplate* P = Owner_->TemplateById(Value);
  if (!P) return;
  std::vector<const TRVStyleTemplate*> Visited;
  // Climbs from the new parent: with B under A, giving A the parent B visits B, then A, and is
  // refused. Visited ends the walk if the chain above already loops without passing through this
  // template.
  for (const TRVStyleTemplate* T = P; T && std::find(Visited.begin(), Visited.end(), T) == Visited.end();
       T = T->Parent_) {
    if (T == this) {
      ParentId_ = -1;
      throw ERefused<EViruZoviError>(SCircular);
    }
    Visited.push_back(T);
  }
  Parent_ = P;
  P->Children_.push_back(this);
}

// TRVStyleTemplateCollection

TRVStyleTemplateCollection::TRVStyleTemplateCollection(TRVStyle* Owner)
    : TCollection(Owner, [this] { return std::make_unique<TRVStyleTemplate>(this); }), Sheet_(Owner) {}

// Clear has to run here: the template destructors read Destroying_, which no longer exists once
// the base class is being torn down.
TRVStyleTemplateCollection::~TRVStyleTemplateCollection() {
  // The templates go with the collection: no links to keep.
  Destroying_ = true;
  Clear();
}

TRVStyleTemplate* TRVStyleTemplateCollection::Add() {
  auto* T = static_cast<TRVStyleTemplate*>(TCollection::Add());
  if (!(Sheet_ && Sheet_->IsLoading())) MakeUniqueName(*T);
  return T;
}

void TRVStyleTemplateCollection::MakeUniqueName(TRVStyleTemplate& Template) {
  if (Count() == 1 && Items(0) == &Template) NameCounter_ = 0;
  if (NameCounter_ == INT32_MAX) NameCounter_ = 0;
  std::string Name;
  for (int Tries = 0;; ++Tries) {
    ++NameCounter_;
    // A pattern without a number (or not a valid pattern) must not make us loop for ever.
    try {
      // With two templates in the collection the pattern gets tries 0 to 2; from try 3 on the
      // fixed pattern takes over, whose number changes each time.
      Name = Format(Tries <= Count() ? DefStyleName : "Style %d", {int64_t(NameCounter_)});
    } catch (const EConvertError&) {
      Name = Format("Style %d", {int64_t(NameCounter_)});
    }
    bool Used = false;
    for (int I = 0; I < Count() && !Used; ++I) Used = Items(I) != &Template && Items(I)->GetName() == Name;
    if (!Used) break;
    if (NameCounter_ == INT32_MAX) NameCounter_ = 0;
  }
  Template.SetName(Name);
}

void TRVStyleTemplateCollection::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TRVStyleTemplateCollection*>(Source)) {
    AssignStyleTemplates(*S, false);
    return;
  }
  TCollection::Assign(Source);
}

void TRVStyleTemplateCollection::AssignStyleTemplates(const TRVStyleTemplateCollection& Source, bool CopyIds) {
  if (&Source == this) return;
  BeginUpdate();
  Clear();
  for (int I = 0; I < Source.Count(); ++I) TCollection::Add()->Assign(Source.Items(I));
  if (CopyIds) {
    // All ids are set before the first parent number, because SetParentId looks its parent up by
    // id and a parent may stand later in the list.
    for (int I = 0; I < Count(); ++I) Items(I)->Id_ = Source.Items(I)->GetId();
    for (int I = 0; I < Count(); ++I) Items(I)->SetParentId(Source.Items(I)->GetParentId());
  } else {
    // The copies draw ids of their own, so the parent is carried over by its index, which is the
    // same in both collections.
    for (int I = 0; I < Count(); ++I)
      if (const TRVStyleTemplate* P = Source.Items(I)->Parent()) Items(I)->SetParentId(Items(P->Index())->GetId());
  }
  EndUpdate();
}

// Calls GetId, so a search gives ids to the templates it passes that had none.
int TRVStyleTemplateCollection::FindById(TRVStyleTemplateId Id) const {
  for (int I = 0; I < Count(); ++I)
    if (Items(I)->GetId() == Id) return I;
  return -1;
}

TRVStyleTemplate* TRVStyleTemplateCollection::TemplateById(TRVStyleTemplateId Id) const {
  const int I = FindById(Id);
  return I >= 0 ? Items(I) : nullptr;
}

// Clears the links of all templates first, so that a repeated call does not list a child twice. A
// number that matches no template leaves Parent_ null.
void TRVStyleTemplateCollection::UpdateParentReferences() {
  for (int I = 0; I < Count(); ++I) {
    Items(I)->Parent_ = nullptr;
    Items(I)->Children_.clear();
  }
  for (int I = 0; I < Count(); ++I) {
    TRVStyleTemplate* T = Items(I);
    if (T->ParentId_ <= 0) continue;
    if (TRVStyleTemplate* P = TemplateById(T->ParentId_)) {
      T->Parent_ = P;
      P->Children_.push_back(T);
    }
  }
}

}  // namespace quillamy
