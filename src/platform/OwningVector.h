#pragma once
// A vector of owned elements that copies deeply: a copy holds copies of the elements (an empty
// slot stays empty), made by the element's own copy constructor. Records that own their parts
// through it copy and compare with their defaulted copy and equality, so that a member added to a
// part is copied and compared without anyone listing it. The elements are of exactly the type
// named: nothing derives from the records kept in one.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class OwningVector : public std::vector<std::unique_ptr<T>> {
    using Base = std::vector<std::unique_ptr<T>>;

public:
    using Base::Base;
    OwningVector() = default;
    OwningVector(Base&& elements) noexcept : Base(std::move(elements)) {}
    OwningVector(const OwningVector& other) : Base() { AppendCopiesOf(other); }
    OwningVector(OwningVector&&) noexcept = default;
    OwningVector& operator=(const OwningVector& other) {
        if (this != &other) {
            OwningVector copy(other);
            Base::swap(copy);
        }
        return *this;
    }
    OwningVector& operator=(OwningVector&&) noexcept = default;
    OwningVector& operator=(Base&& elements) noexcept {
        Base::operator=(std::move(elements));
        return *this;
    }
    ~OwningVector() = default;

    // Equal when both hold equal elements in the same order, empty slots at the same places.
    friend bool operator==(const OwningVector& a, const OwningVector& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const T* x = a[i].get();
            const T* y = b[i].get();
            if ((x == nullptr) != (y == nullptr)) return false;
            if (x && !(*x == *y)) return false;
        }
        return true;
    }

private:
    void AppendCopiesOf(const OwningVector& other) {
        Base::reserve(other.size());
        for (const auto& element : other) {
            Base::push_back(element ? std::make_unique<T>(*element) : nullptr);
        }
    }
};
