/*
 * Exposes colour and border fields as named integers for reading and range-checked setting, and
 * finds an entry by name. The getters and setters capture the field by reference, so an entry must
 * not outlive the object that holds the field.
 */
#include "model/rv_int_props.h"

namespace quillamy {

TRVIntProp ColorField(const char* Name, TColor& Field, TColor Default) {
  return {Name, static_cast<int32_t>(Default), [&Field] { return static_cast<int64_t>(static_cast<int32_t>(Field)); },
          [&Field](int64_t V) {
            Field = static_cast<TColor>(static_cast<int32_t>(V));
            return true;
          }};
}

int BordersMask(const TRVBooleanRect& R) {
  return (R.Left ? 1 : 0) | (R.Top ? 2 : 0) | (R.Right ? 4 : 0) | (R.Bottom ? 8 : 0);
}

TRVIntProp BordersField(const char* Name, TRVBooleanRect& R) {
  return {Name, 15, [&R] { return static_cast<int64_t>(BordersMask(R)); },
          [&R](int64_t V) {
            if (V < 0 || V > 15) return false;
            // Mask 5 turns left and right on and the other two off.
            R.SetValues(V & 1, V & 2, V & 4, V & 8);
            return true;
          }};
}

const TRVIntProp* FindIntProp(const TRVIntPropList& Props, const std::string& Name) {
  for (const TRVIntProp& P : Props)
    if (Name == P.Name) return &P;
  return nullptr;
}

}  // namespace quillamy
