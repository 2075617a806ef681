#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "document/bit_cast.h"

// Little-endian encoding and decoding of the fixed-width fields of construction files,
// independent of the host's byte order.

namespace kaln {

class ByteWriter {
  public:
    void u8(uint8_t v) { put(&v, 1); }
    void u32(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        put(b, 4);
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v) {
        uint8_t b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<uint8_t>(v >> (8 * i));
        put(b, 8);
    }
    void f32(float v) { u32(bit_cast<uint32_t>(v)); }
    void f64(double v) { u64(bit_cast<uint64_t>(v)); }
    void bytes(const void* data, std::size_t n) { put(data, n); }

    void reserve(std::size_t n) {
        if (n > bytes_.size())
            bytes_.resize(n);
    }
    std::size_t size() const { return size_; }
    std::span<const uint8_t> data() const { return {bytes_.data(), size_}; }
    std::vector<uint8_t> take() {
        bytes_.resize(size_);
        size_ = 0;
        return std::move(bytes_);
    }

  private:
    // The buffer grows ahead of the bytes written, so that a field is one copy: the undo
    // history encodes whole lists, and pushing byte by byte dominated its time.
    void put(const void* data, std::size_t n) {
        if (n > bytes_.size() - size_)
            bytes_.resize(std::max<std::size_t>(2 * bytes_.size(), size_ + n + 256));
        if (n > 0)
            std::memcpy(bytes_.data() + size_, data, n);
        size_ += n;
    }

    std::vector<uint8_t> bytes_;
    std::size_t size_ = 0;
};

// Reads from a byte buffer it does not own. A read past the end fails the reader: it then
// yields zeros and stays failed, so a caller may check once after a group of fields.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }
    // Whether n more bytes are there, without consuming them.
    bool has(std::size_t n) const { return ok_ && n <= data_.size() - pos_; }

    uint8_t u8() {
        if (!take(1))
            return 0;
        return data_[pos_ - 1];
    }
    uint32_t u32() {
        if (!take(4))
            return 0;
        const uint8_t* p = data_.data() + pos_ - 4;
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() {
        const uint64_t low = u32();
        const uint64_t high = u32();
        return low | high << 32;
    }
    float f32() { return bit_cast<float>(u32()); }
    double f64() { return bit_cast<double>(u64()); }
    // The next n bytes, or an empty span (and a failed reader) when fewer remain.
    std::span<const uint8_t> bytes(std::size_t n) {
        if (!take(n))
            return {};
        return data_.subspan(pos_ - n, n);
    }

  private:
    bool take(std::size_t n) {
        if (!has(n)) {
            ok_ = false;
            return false;
        }
        pos_ += n;
        return true;
    }

    std::span<const uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace kaln
