#pragma once
// A list of component pointers that owns nothing: the document keeps such lists (the load's
// selection among them) beside the components it owns.

#include <vector>

class CComp;

class CCompPtrList : public std::vector<CComp*> {
public:
    // Index of the component, or -1.
    int Find(const CComp* comp) const;
    // Moves the component to the end (appending it when absent); returns its new index.
    int MoveToEnd(CComp* comp);
};
