#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>

namespace kaln {

// A fixed-size array that keeps up to N entries inside the object and only larger ones on
// the heap. Elements have a handful of parents, and a list copy clones every element on
// each edit: keeping the parents inline saves two allocations per element and keeps a
// recomputation's reads close together.
template <class T, std::size_t N> class InlineVector {
  public:
    InlineVector() = default;
    InlineVector(std::size_t n, const T& value) { assign(n, value); }
    InlineVector(std::initializer_list<T> values) { assign(values); }
    InlineVector(const InlineVector& o) { assign(o.begin(), o.end()); }
    InlineVector& operator=(const InlineVector& o) {
        if (this != &o)
            assign(o.begin(), o.end());
        return *this;
    }
    InlineVector& operator=(std::initializer_list<T> values) {
        assign(values);
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return heap_ ? heap_.get() : inline_; }
    const T* data() const { return heap_ ? heap_.get() : inline_; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }

    friend bool operator==(const InlineVector& a, const InlineVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    void reset(std::size_t n) {
        heap_.reset();
        if (n > N)
            heap_ = std::make_unique<T[]>(n);
        size_ = n;
    }
    void assign(std::size_t n, const T& value) {
        reset(n);
        std::fill(begin(), end(), value);
    }
    void assign(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    void assign(const T* first, const T* last) {
        reset(static_cast<std::size_t>(last - first));
        std::copy(first, last, begin());
    }

    std::size_t size_ = 0;
    T inline_[N]{};
    std::unique_ptr<T[]> heap_;
};

} // namespace kaln
