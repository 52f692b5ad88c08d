// Makes an object in an owning list, for tests that fill lists with objects of their own.
#pragma once

#include <memory>
#include <utility>

#include "platform/base/object_list.h"

namespace quillamy::test {

// An object of class U made from Args and added to List, which owns it; the object.
template <class U, class T, class... Args>
U* AddNewTo(TObjectList<T>& List, Args&&... A) {
  auto P = std::make_unique<U>(std::forward<Args>(A)...);
  U* Raw = P.get();
  List.Add(std::move(P));
  return Raw;
}

}  // namespace quillamy::test
