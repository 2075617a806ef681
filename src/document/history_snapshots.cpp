#include "document/history_snapshots.h"

#ifndef KALN_SNAPSHOTS_UNCOMPRESSED
#include <zstd.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "document/byte_io.h"
#include "document/construction_file.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"

namespace kaln {

namespace {

// A difference above a quarter of its anchor's size makes the list a new anchor: the
// differences from one anchor grow as the figure drifts away from it.
constexpr std::size_t DIFFERENCE_SHARE = 4;

// ---- the state the file leaves out ----------------------------------------------------------

// Gives `T&` or `const T&` to match the constness of the element handed in.
template <class T, class E> auto& as(E& e) {
    if constexpr (std::is_const_v<E>)
        return static_cast<const T&>(e);
    else
        return static_cast<T&>(e);
}

struct ExtraWriter {
    ByteWriter& out;
    void i32(int32_t v) { out.i32(v); }
    void vec3(const Vec3& v) {
        out.f64(v.x);
        out.f64(v.y);
        out.f64(v.z);
    }
};

struct ExtraReader {
    ByteReader& in;
    void i32(int32_t& v) { v = in.i32(); }
    void vec3(Vec3& v) {
        v.x = in.f64();
        v.y = in.f64();
        v.z = in.f64();
    }
};

// Selection, marks and hit points of every element (written by the caller); what drawing
// leaves in elements for picking (the extents of labels, of which the file keeps only where
// they start, and the square a plane is drawn as); whether a number is excluded from picking.
// Everything else either is in the file or follows from recomputing.
template <class Io, class E> void extraFields(Io& io, E& e) {
    if (elementClassOf(e.type) == ElementClass::Plane) {
        for (auto& corner : as<PlaneElement>(e).corners)
            io.vec3(corner);
    } else if (e.kind == EK_NUMBER) {
        auto& n = as<NumberElement>(e);
        io.i32(n.labelRect.right);
        io.i32(n.labelRect.bottom);
        io.i32(n.excludedFromPicking);
    } else if (e.kind == EK_COORDINATES) {
        auto& c = as<CoordinatesElement>(e);
        io.i32(c.labelRect.right);
        io.i32(c.labelRect.bottom);
    }
}

void writeExtras(ByteWriter& out, const ElementList& list) {
    ExtraWriter io{out};
    for (const Element* e = list.head(); e; e = e->next()) {
        out.i32(e->selected);
        out.i32(e->mark);
        io.vec3(e->hitPoint);
        extraFields(io, *e);
    }
}

bool readExtras(ByteReader& in, ElementList& list) {
    ExtraReader io{in};
    for (Element* e = list.head(); e; e = e->next()) {
        e->selected = in.i32();
        e->mark = in.i32();
        io.vec3(e->hitPoint);
        extraFields(io, *e);
    }
    return in.ok() && in.remaining() == 0;
}

#ifndef KALN_SNAPSHOTS_UNCOMPRESSED

// ---- zstd -------------------------------------------------------------------------------------

// Level 3 finds the unchanged runs of a 1 MB image in about 1.5 ms; the faster levels miss
// most of them and leave differences six times larger.
constexpr int COMPRESSION_LEVEL = 3;

struct FreeCompressor {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct FreeDecompressor {
    void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// A window that reaches back over the whole of the image it refers to.
int windowLogFor(std::size_t bytes) {
    const int needed = static_cast<int>(std::bit_width(std::max<std::size_t>(bytes, 1)));
    return std::clamp(needed, 10, 30); // zstd takes windows of 1 KiB to 1 GiB here
}

#endif

} // namespace

std::vector<uint8_t> snapshotBytes(ElementList& list) {
    const std::vector<uint8_t> image = encodeConstruction({}, list);
    ByteWriter out;
    out.reserve(4 + image.size() + static_cast<std::size_t>(list.size()) * 36);
    out.u32(static_cast<uint32_t>(image.size()));
    out.bytes(image.data(), image.size());
    writeExtras(out, list);
    return out.take();
}

bool listFromSnapshot(std::span<const uint8_t> bytes, AngleUnit unit, ElementList& out) {
    ByteReader in(bytes);
    const uint32_t imageSize = in.u32();
    const auto image = in.bytes(imageSize);
    if (!in.ok())
        return false;
    ConstructionFileData data;
    if (decodeConstruction(image, data) != LOAD_READ)
        return false;
    data.list.recompute(unit);
    if (!readExtras(in, data.list))
        return false;
    out = std::move(data.list);
    return true;
}

// ---- SnapshotStore ----------------------------------------------------------------------------

#ifdef KALN_SNAPSHOTS_UNCOMPRESSED

// Without a compressor an image is kept as it is, and a difference as the runs of bytes that
// differ from the base at the same offsets: a drag, which changes numbers in place, still
// costs about what it changed.
struct SnapshotStore::Codec {
    static void put(std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    static bool get(std::span<const uint8_t> in, std::size_t& at, uint32_t& v) {
        if (in.size() - at < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t{in[at + static_cast<std::size_t>(i)]} << (8 * i);
        at += 4;
        return true;
    }

    // `raw` as it is, or as (same, changed, changed bytes) runs against `base`.
    std::vector<uint8_t> compress(std::span<const uint8_t> raw, std::span<const uint8_t> base) {
        if (base.empty())
            return {raw.begin(), raw.end()};
        std::vector<uint8_t> out;
        std::size_t i = 0;
        while (i < raw.size()) {
            const std::size_t sameFrom = i;
            while (i < raw.size() && i < base.size() && raw[i] == base[i])
                ++i;
            const std::size_t changedFrom = i;
            // A changed run ends at 8 equal bytes, so that short equal gaps cost no header.
            std::size_t equal = 0;
            while (i < raw.size() && equal < 8) {
                equal = i < base.size() && raw[i] == base[i] ? equal + 1 : 0;
                ++i;
            }
            if (equal == 8)
                i -= 8;
            put(out, static_cast<uint32_t>(changedFrom - sameFrom));
            put(out, static_cast<uint32_t>(i - changedFrom));
            out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(changedFrom),
                       raw.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return out;
    }

    bool decompress(std::span<const uint8_t> packed, std::span<const uint8_t> base,
                    std::size_t rawSize, std::vector<uint8_t>& raw) {
        if (base.empty()) {
            if (packed.size() != rawSize)
                return false;
            raw.assign(packed.begin(), packed.end());
            return true;
        }
        raw.clear();
        raw.reserve(rawSize);
        std::size_t at = 0;
        uint32_t same = 0;
        uint32_t changed = 0;
        while (at < packed.size()) {
            if (!get(packed, at, same) || !get(packed, at, changed) ||
                base.size() < raw.size() + same || packed.size() - at < changed ||
                rawSize - raw.size() < std::size_t{same} + changed)
                return false;
            raw.insert(raw.end(), base.begin() + static_cast<std::ptrdiff_t>(raw.size()),
                       base.begin() + static_cast<std::ptrdiff_t>(raw.size() + same));
            raw.insert(raw.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                       packed.begin() + static_cast<std::ptrdiff_t>(at + changed));
            at += changed;
        }
        return raw.size() == rawSize;
    }
};

#else

struct SnapshotStore::Codec {
    std::unique_ptr<ZSTD_CCtx, FreeCompressor> compressor{ZSTD_createCCtx()};
    std::unique_ptr<ZSTD_DCtx, FreeDecompressor> decompressor{ZSTD_createDCtx()};

    // `raw` compressed on its own, or against `base`; empty on failure.
    std::vector<uint8_t> compress(std::span<const uint8_t> raw, std::span<const uint8_t> base) {
        ZSTD_CCtx* c = compressor.get();
        if (!c)
            return {};
        ZSTD_CCtx_reset(c, ZSTD_reset_session_and_parameters);
        ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, COMPRESSION_LEVEL);
        ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, windowLogFor(raw.size() + base.size()));
        if (!base.empty() && ZSTD_isError(ZSTD_CCtx_refPrefix(c, base.data(), base.size())))
            return {};
        std::vector<uint8_t> out(ZSTD_compressBound(raw.size()));
        const std::size_t n = ZSTD_compress2(c, out.data(), out.size(), raw.data(), raw.size());
        if (ZSTD_isError(n))
            return {};
        out.resize(n);
        out.shrink_to_fit();
        return out;
    }

    bool decompress(std::span<const uint8_t> packed, std::span<const uint8_t> base,
                    std::size_t rawSize, std::vector<uint8_t>& raw) {
        ZSTD_DCtx* d = decompressor.get();
        if (!d)
            return false;
        ZSTD_DCtx_reset(d, ZSTD_reset_session_and_parameters);
        ZSTD_DCtx_setParameter(d, ZSTD_d_windowLogMax, 30);
        if (!base.empty() && ZSTD_isError(ZSTD_DCtx_refPrefix(d, base.data(), base.size())))
            return false;
        raw.resize(rawSize);
        const std::size_t n =
            ZSTD_decompressDCtx(d, raw.data(), raw.size(), packed.data(), packed.size());
        return !ZSTD_isError(n) && n == rawSize;
    }
};

#endif

SnapshotStore::SnapshotStore() : codec_(std::make_unique<Codec>()) {}
SnapshotStore::~SnapshotStore() = default;
SnapshotStore::SnapshotStore(SnapshotStore&&) noexcept = default;
SnapshotStore& SnapshotStore::operator=(SnapshotStore&&) noexcept = default;

void SnapshotStore::clear() {
    latest_.reset();
    latestImage_ = {};
    unpacked_.reset();
    unpackedImage_ = {};
}

std::optional<PackedList> SnapshotStore::pack(ElementList& list, AngleUnit unit) {
    std::vector<uint8_t> raw = snapshotBytes(list);
    // Only what comes back exactly is packed: the same classes, the same state.
    ElementList again;
    if (!listFromSnapshot(raw, unit, again) || again.size() != list.size())
        return std::nullopt;
    for (int i = 0; i < list.size(); ++i) {
        const Element& mine = *list.at(i);
        const Element& read = *again.at(i);
        if (typeid(mine) != typeid(read))
            return std::nullopt;
    }
    if (snapshotBytes(again) != raw)
        return std::nullopt;

    PackedList packed;
    packed.rawSize = raw.size();
    if (latest_) {
        packed.difference = codec_->compress(raw, latestImage_);
        if (!packed.difference.empty() &&
            packed.difference.size() * DIFFERENCE_SHARE <= latest_->compressed.size()) {
            packed.anchor = latest_;
            return packed;
        }
        packed.difference.clear();
    }
    auto anchor = std::make_shared<SnapshotAnchor>();
    anchor->compressed = codec_->compress(raw, {});
    anchor->rawSize = raw.size();
    if (anchor->compressed.empty())
        return std::nullopt;
    latest_ = anchor;
    latestImage_ = std::move(raw);
    packed.anchor = std::move(anchor);
    return packed;
}

const std::vector<uint8_t>*
SnapshotStore::anchorImage(const std::shared_ptr<const SnapshotAnchor>& anchor) {
    if (anchor == latest_)
        return &latestImage_;
    if (anchor != unpacked_) {
        unpacked_.reset();
        if (!codec_->decompress(anchor->compressed, {}, anchor->rawSize, unpackedImage_))
            return nullptr;
        unpacked_ = anchor;
    }
    return &unpackedImage_;
}

bool SnapshotStore::imageOf(const PackedList& packed, std::vector<uint8_t>& image) {
    const std::vector<uint8_t>* base = anchorImage(packed.anchor);
    if (!base)
        return false;
    if (packed.difference.empty()) {
        image = *base;
        return true;
    }
    return codec_->decompress(packed.difference, *base, packed.rawSize, image);
}

bool SnapshotStore::stillHolds(const PackedList& packed, ElementList& list) {
    std::vector<uint8_t> image;
    return imageOf(packed, image) && image == snapshotBytes(list);
}

std::optional<ElementList> SnapshotStore::unpack(const PackedList& packed, AngleUnit unit) {
    std::vector<uint8_t> image;
    ElementList list;
    if (!imageOf(packed, image) || !listFromSnapshot(image, unit, list))
        return std::nullopt;
    return list;
}

} // namespace kaln
