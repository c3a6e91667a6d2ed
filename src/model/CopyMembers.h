#pragma once
// Copying a chosen set of members from one object of a class to another (a member may be one
// that a base of the class holds).

namespace membercopy {

template <class T, class... Members>
void CopyMembers(const T& source, T& destination, Members... members) {
    ((destination.*members = source.*members), ...);
}

}  // namespace membercopy
