#pragma once
// A long sweep runs in shares, each its own test, so that it spreads over the parts of its test
// program: a share takes every `shares`-th item of the walk from its own on, in the order the sweep
// comes to them, and together the shares walk every item exactly once.

#include <functional>
#include <memory>

#include <QString>

namespace sweepshares {

// Whether the item at `index` of the walk (counted from 0) falls to share `share` of `shares`.
constexpr bool InShare(int index, int share, int shares) {
    return index % shares == share;
}

// The fields of a walk that fall to one share, for a sweep's ProbeOnly. `walked` counts the fields
// as the sweep comes to them; one count may run over several windows. `counted`, when given, picks
// the fields the walk counts at all.
inline std::function<bool(const QString&)> FieldsOfShare(
    int share, int shares, std::shared_ptr<int> walked = std::make_shared<int>(0),
    std::function<bool(const QString&)> counted = {}) {
    return [share, shares, walked = std::move(walked),
            counted = std::move(counted)](const QString& name) {
        if (counted && !counted(name)) return false;
        return InShare((*walked)++, share, shares);
    };
}

}  // namespace sweepshares
