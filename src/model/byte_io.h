#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Little-endian encoding and decoding of the fixed-width fields of construction files,
// independent of the host's byte order.

namespace kaln {

class ByteWriter {
  public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u32(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<uint8_t>(v >> shift));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v) {
        for (int shift = 0; shift < 64; shift += 8)
            bytes_.push_back(static_cast<uint8_t>(v >> shift));
    }
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }

    void reserve(std::size_t n) { bytes_.reserve(n); }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& data() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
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
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }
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
