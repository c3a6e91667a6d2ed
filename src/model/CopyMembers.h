#pragma once
// Copying a chosen set of members from one object of a class to another.

namespace membercopy {

template <class T, class... Members>
void CopyMembers(const T& source, T& destination, Members T::*... members) {
    ((destination.*members = source.*members), ...);
}

}  // namespace membercopy
