/*
 * Finds components by pointer, not by content, and moves one to the end by erasing and appending
 * it.
 */
#include "model/CompPtrList.h"

#include <algorithm>

int CCompPtrList::Find(const CComp* comp) const {
    const auto it = std::find(begin(), end(), comp);
    return it == end() ? -1 : static_cast<int>(it - begin());
}

int CCompPtrList::MoveToEnd(CComp* comp) {
    const int index = Find(comp);
    if (index >= 0) erase(begin() + index);
    push_back(comp);
    return static_cast<int>(size()) - 1;
}
