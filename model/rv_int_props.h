// Integer properties reached by name: the table item's RVF record reads and writes them, and
// the undo records of property changes read, set and restore them. One entry per property:
// its name, its default (what a writer may leave out), a getter and a range-checked setter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/rv_para_parts.h"
#include "platform/base/colors.h"

namespace quillamy {

struct TRVIntProp {
  const char* Name;
  int64_t Default;
  std::function<int64_t()> Get;
  std::function<bool(int64_t)> Set;  // false: the value is out of range
};
using TRVIntPropList = std::vector<TRVIntProp>;

// An integer field of any integral or enumeration type, checked against Min..Max.
template <class T>
TRVIntProp IntField(const char* Name, T& Field, int64_t Default, int64_t Min = INT32_MIN, int64_t Max = INT32_MAX) {
  return {Name, Default, [&Field] { return static_cast<int64_t>(Field); },
          [&Field, Min, Max](int64_t V) {
            if (V < Min || V > Max) return false;
            Field = static_cast<T>(V);
            return true;
          }};
}

// A colour, as the signed 32-bit number it is stored as.
TRVIntProp ColorField(const char* Name, TColor& Field, TColor Default);
// Four border flags as a mask: 1 left, 2 top, 4 right, 8 bottom.
TRVIntProp BordersField(const char* Name, TRVBooleanRect& R);
int BordersMask(const TRVBooleanRect& R);

// The entry named Name (exact), or null.
const TRVIntProp* FindIntProp(const TRVIntPropList& Props, const std::string& Name);

// An object whose integer properties can be read and set by name (an item, a table cell).
class TRVIntPropHolder {
 public:
  virtual ~TRVIntPropHolder() = default;
  // The entries refer to this object's own fields; they are valid while it lives.
  virtual TRVIntPropList GetIntProps() = 0;
};

}  // namespace quillamy
