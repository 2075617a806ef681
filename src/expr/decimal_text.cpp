#include "expr/decimal_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

// libc++ before version 14 declares the floating-point conversions of <charconv> deleted.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define KALN_PORTABLE_FLOAT_TEXT 1
#endif

namespace kaln {

namespace {

// An unsigned integer of any size, 32-bit limbs, least significant first: exact decimal
// values are ratios of two of them.
class BigInt {
  public:
    explicit BigInt(uint32_t v = 0) {
        if (v)
            limbs_.push_back(v);
    }

    bool isZero() const { return limbs_.empty(); }

    // this = this * m + a
    void multiplyAdd(uint32_t m, uint32_t a) {
        uint64_t carry = a;
        for (uint32_t& limb : limbs_) {
            const uint64_t t = uint64_t{limb} * m + carry;
            limb = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry)
            limbs_.push_back(static_cast<uint32_t>(carry));
    }
    void multiplyByPowerOf10(int n) {
        for (; n >= 9; n -= 9)
            multiplyAdd(1000000000u, 0);
        static constexpr std::array<uint32_t, 9> SMALL = {
            1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (n > 0)
            multiplyAdd(SMALL[static_cast<std::size_t>(n)], 0);
    }

    int bitLength() const {
        if (limbs_.empty())
            return 0;
        return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
    }

    void shiftLeft(int bits) {
        if (isZero() || bits <= 0)
            return;
        const std::size_t whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        limbs_.insert(limbs_.begin(), whole, 0u);
        if (part) {
            uint32_t carry = 0;
            for (std::size_t i = whole; i < limbs_.size(); ++i) {
                const uint32_t limb = limbs_[i];
                limbs_[i] = (limb << part) | carry;
                carry = limb >> (32 - part);
            }
            if (carry)
                limbs_.push_back(carry);
        }
    }
    void shiftRightOne() {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const uint32_t next = i + 1 < limbs_.size() ? limbs_[i + 1] : 0u;
            limbs_[i] = (limbs_[i] >> 1) | (next << 31);
        }
        trim();
    }

    friend int compare(const BigInt& a, const BigInt& b) {
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i])
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }
    // this -= b, for b <= this
    void subtract(const BigInt& b) {
        int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            int64_t t = int64_t{limbs_[i]} - borrow - (i < b.limbs_.size() ? b.limbs_[i] : 0);
            borrow = t < 0;
            if (t < 0)
                t += int64_t{1} << 32;
            limbs_[i] = static_cast<uint32_t>(t);
        }
        trim();
    }

  private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }
    std::vector<uint32_t> limbs_;
};

constexpr std::array<double, 23> EXACT_POWERS_OF_10 = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The double nearest to digits × 10^exponent (ties to even); `digits` holds decimal digits
// only. Nothing when that double is infinite or 0 though the value is not.
std::optional<double> decimalValue(std::string_view digits, long exponent) {
    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == '0') {
        digits.remove_suffix(1);
        ++exponent;
    }
    if (digits.empty())
        return 0.0;
    const long count = static_cast<long>(digits.size());
    // Past these the value is beyond the largest double, or below half the smallest.
    if (count + exponent > 310)
        return std::nullopt;
    if (count + exponent < -324)
        return std::nullopt;

    // Below 2^53 with an exact power of ten, one rounding gives the nearest double.
    if (count <= 15 && exponent >= -22 && exponent <= 22) {
        double m = 0;
        for (char c : digits)
            m = m * 10 + (c - '0');
        const double p = EXACT_POWERS_OF_10[static_cast<std::size_t>(std::labs(exponent))];
        return exponent >= 0 ? m * p : m / p;
    }

    BigInt numerator;
    for (char c : digits)
        numerator.multiplyAdd(10, static_cast<uint32_t>(c - '0'));
    BigInt denominator(1);
    if (exponent >= 0)
        numerator.multiplyByPowerOf10(static_cast<int>(exponent));
    else
        denominator.multiplyByPowerOf10(static_cast<int>(-exponent));

    // Scaled by 2^shift the quotient lies in [2^53, 2^55): 53 bits and at least one more.
    const int shift = 54 - (numerator.bitLength() - denominator.bitLength());
    if (shift > 0)
        numerator.shiftLeft(shift);
    else
        denominator.shiftLeft(-shift);
    uint64_t quotient = 0;
    BigInt step = denominator;
    step.shiftLeft(54);
    for (int bit = 54; bit >= 0; --bit) {
        if (compare(numerator, step) >= 0) {
            numerator.subtract(step);
            quotient |= uint64_t{1} << bit;
        }
        step.shiftRightOne();
    }
    const bool remainder = !numerator.isZero();

    // value = quotient × 2^-shift; keep 53 bits, fewer below the normal range.
    int dropped = std::bit_width(quotient) - 53;
    int binaryExponent = dropped - shift;
    if (binaryExponent < -1074) {
        dropped += -1074 - binaryExponent;
        binaryExponent = -1074;
    }
    if (dropped > 56)
        return std::nullopt; // every bit and the rounding bit dropped: 0
    uint64_t kept = quotient >> dropped;
    const bool half = (quotient >> (dropped - 1)) & 1u;
    const bool below = (quotient & ((uint64_t{1} << (dropped - 1)) - 1)) != 0 || remainder;
    if (half && (below || (kept & 1u)))
        ++kept;
    if (kept == uint64_t{1} << 53) {
        kept >>= 1;
        ++binaryExponent;
    }
    if (kept == 0 || binaryExponent + 52 > 1023)
        return std::nullopt;
    return std::ldexp(static_cast<double>(kept), binaryExponent);
}

// The decimal digits of `a` > 0 rounded to `precision` significant digits, and the exponent
// of the first of them.
std::string roundedDigits(double a, int precision, int& firstExponent) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, a);
    std::string digits;
    const char* c = buffer;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9')
            digits += *c; // skips the decimal separator, whatever the locale makes it
    firstExponent = *c ? std::atoi(c + 1) : 0;
    return digits;
}

// digits ± 1 in the last place, with the exponent of the first digit kept right.
std::string neighbour(std::string digits, int direction, int& firstExponent) {
    std::size_t i = digits.size();
    if (direction > 0) {
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++firstExponent;
        } else {
            ++digits[i - 1];
        }
    } else {
        while (i > 0 && digits[i - 1] == '0')
            digits[--i] = '9';
        if (i == 0)
            return {};
        --digits[i - 1];
        if (digits.front() == '0' && digits.size() > 1) {
            digits.erase(digits.begin());
            digits.push_back('9');
            --firstExponent;
        }
    }
    return digits;
}

char* appendText(char* out, std::string_view s) {
    return std::copy(s.begin(), s.end(), out);
}

} // namespace

std::optional<double> portableReadDecimal(std::string_view text) {
    std::string digits;
    long pointShift = 0;
    bool point = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            if (point)
                --pointShift;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return std::nullopt;
    long exponent = 0;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E')
            return std::nullopt;
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        if (i == text.size())
            return std::nullopt;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            // Far past the range of doubles any larger exponent gives the same answer.
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000000L);
        }
        if (negative)
            exponent = -exponent;
    }
    return decimalValue(digits, exponent + pointShift);
}

char* portableWriteShortest(char* first, double v) {
    char* out = first;
    if (std::signbit(v))
        *out++ = '-';
    const double a = std::fabs(v);
    if (a == 0) {
        *out++ = '0';
        return out;
    }
    std::string digits;
    int firstExponent = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        int e = 0;
        std::string candidate = roundedDigits(a, precision, e);
        const auto readsBack = [&](const std::string& d, int fe) {
            return !d.empty() && decimalValue(d, fe - static_cast<long>(d.size()) + 1) == a;
        };
        // The nearest digits come first; near a power of two, where the doubles below are
        // twice as close as those above, a neighbour can read back when they do not.
        if (readsBack(candidate, e)) {
            digits = candidate;
            firstExponent = e;
            break;
        }
        bool found = false;
        for (int direction : {-1, 1}) {
            int ne = e;
            std::string other = neighbour(candidate, direction, ne);
            if (readsBack(other, ne)) {
                digits = other;
                firstExponent = ne;
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const int count = static_cast<int>(digits.size());
    const int lastExponent = firstExponent - count + 1;
    const int exponentDigits = std::abs(firstExponent) >= 100 ? 3 : 2;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    int fixedLength = 0;
    if (lastExponent >= 0)
        fixedLength = count + lastExponent;
    else if (firstExponent >= 0)
        fixedLength = count + 1;
    else
        fixedLength = 2 + (-firstExponent - 1) + count;

    if (scientificLength < fixedLength) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = appendText(out, std::string_view(digits).substr(1));
        }
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "e%c%02d", firstExponent < 0 ? '-' : '+',
                      std::abs(firstExponent));
        return appendText(out, exponentText);
    }
    if (lastExponent >= 0) {
        // A whole number is written with all its digits, exactly.
        char whole[SHORTEST_TEXT_SIZE];
        std::snprintf(whole, sizeof whole, "%.0f", a);
        return appendText(out, whole);
    }
    if (firstExponent >= 0) {
        const std::size_t wholeDigits = static_cast<std::size_t>(firstExponent) + 1;
        out = appendText(out, std::string_view(digits).substr(0, wholeDigits));
        *out++ = '.';
        return appendText(out, std::string_view(digits).substr(wholeDigits));
    }
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -firstExponent - 1, '0');
    return appendText(out, digits);
}

#ifdef KALN_PORTABLE_FLOAT_TEXT

std::optional<double> readDecimal(std::string_view text) {
    return portableReadDecimal(text);
}

char* writeShortest(char* first, double v) {
    return portableWriteShortest(first, v);
}

#else

std::optional<double> readDecimal(std::string_view text) {
    // std::from_chars also takes a sign and "inf" or "nan"; the text here starts with a
    // digit or the point, and must be read to its end.
    double value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
        return std::nullopt;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc() && ptr == end)
        return value;
    return std::nullopt;
}

char* writeShortest(char* first, double v) {
    return std::to_chars(first, first + SHORTEST_TEXT_SIZE, v).ptr;
}

#endif

} // namespace kaln
