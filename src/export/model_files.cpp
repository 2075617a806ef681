/*
 * Turns a print model into the bytes of an STL, OBJ or GLB file and writes them to disk. Each
 * writer walks the bodies, their parts and the parts' triangles, whose corners are indices into
 * the body's shared positions and normals. STL keeps the model's millimetres and axes, OBJ turns
 * the axes y up, and GLB also scales to metres. OBJ and GLB gather their materials while writing
 * the triangles, so the material definitions can be written only after that walk. The save
 * function picks the writer, and for OBJ it writes a second file of colours.
 */
#include "export/model_files.h"

#include "document/file_access.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <span>
#include <tuple>
#include <utility>

namespace kaln {

namespace {

constexpr double METRES_PER_MILLIMETRE = 0.001;

// The construction's z-up axes turned y up.
Vec3 yUp(Vec3 p) {
    // A quarter turn about x, not a mirroring: (1, 2, 3) becomes (1, 3, -2) and up (0, 0, 1)
    // becomes (0, 1, 0). Because handedness is kept, triangles keep their turning sense and still
    // face outwards, so the writers need not reorder corners. Positions and normals must both go
    // through it.
    return {p.x, p.z, -p.y};
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first whatever the machine's own byte order, as both binary formats require:
    // 0x01020304 goes out as 04 03 02 01.
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putF32(std::vector<uint8_t>& out, double v) {
    // memcpy rather than std::bit_cast, which the web build's library lacks.
    const float f = static_cast<float>(v);
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(out, bits);
}
void putVec(std::vector<uint8_t>& out, Vec3 v) {
    putF32(out, v.x);
    putF32(out, v.y);
    putF32(out, v.z);
}

// Opacities as the figure gives them (0.8, 0.98), not their nearest single-precision value.
double opacityValue(float opacity) {
    // Rounds to three decimals: 0.8f widened to double is 0.800000011920929, which nine digits
    // would print as 0.800000012; here 800.0000119 rounds to 800 and gives 0.8.
    return std::round(static_cast<double>(opacity) * 1000.0) / 1000.0;
}

Vec3 unit(Vec3 a) {
    const double l = std::sqrt(dot(a, a));
    // A zero-length vector gives the zero vector instead of a division by zero, so a triangle
    // without area gets the normal (0, 0, 0) in an STL.
    return l > 0.0 ? (1.0 / l) * a : Vec3{};
}

// Red, green and blue in 0 … 1 from 0x00BBGGRR.
std::array<double, 3> rgb(uint32_t colour) {
    // Red sits in the lowest byte, so 0x000080FF gives 1.0, about 0.502 and 0.0.
    return {(colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
            ((colour >> 16) & 0xFF) / 255.0};
}

// glTF's colour factors are linear light; the figure's colours are sRGB.
double linear(double srgb) {
    // The sRGB curve, straight near black and a power above it. It takes 0 to 0 and 1 to 1, but
    // 0.5 to about 0.214, so unconverted colours would look too pale in a glTF viewer.
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

std::string number(double v) {
    // No "-0" for a coordinate that is zero.
    if (!std::isfinite(v) || v == 0.0)
        v = 0.0;
    // Nine significant digits are enough for a single-precision value to read back unchanged,
    // which the bounds in a GLB rely on. Infinities and NaN have become 0 by now, since JSON has
    // no way to write them.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// A name as a JSON string's contents.
std::string jsonEscaped(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A name as one word of OBJ (which ends names at white space).
std::string objName(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        out += std::isspace(c) || c < 0x20 ? '_' : static_cast<char>(c);
    // An empty name would leave the "o" line without its word.
    return out.empty() ? std::string("unnamed") : out;
}

// The materials of a model: one per colour and opacity, in order of first use.
struct Materials {
    std::vector<std::pair<uint32_t, float>> list;
    // Returns the index of the part's material, adding it on first use. Entries are only appended,
    // so an index handed out earlier stays right; GLB writes these indices straight into its
    // primitives. Colour and opacity must match exactly to share an entry.
    std::size_t of(const MeshPart& part) {
        const std::pair<uint32_t, float> key{part.colour, part.opacity};
        const auto it = std::find(list.begin(), list.end(), key);
        if (it != list.end())
            return static_cast<std::size_t>(it - list.begin());
        list.push_back(key);
        return list.size() - 1;
    }
    // The name carries the colour as red, green, blue, and the opacity in percent when below 1:
    // colour 0x000080FF at 0.8 gives colour_ff8000_080. OBJ's usemtl and newmtl lines both take
    // their names from here, which is what makes them match.
    static std::string name(std::pair<uint32_t, float> m) {
        char text[32];
        const auto [r, g, b] =
            std::array<unsigned, 3>{m.first & 0xFF, (m.first >> 8) & 0xFF, (m.first >> 16) & 0xFF};
        if (m.second < 1.0f)
            std::snprintf(text, sizeof text, "colour_%02x%02x%02x_%03d", r, g, b,
                          static_cast<int>(std::lround(m.second * 100)));
        else
            std::snprintf(text, sizeof text, "colour_%02x%02x%02x", r, g, b);
        return text;
    }
};

std::span<const uint8_t> bytesOf(const std::string& text) {
    // Only a view: the string must outlive the span and stay unchanged while it is in use.
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

std::optional<ModelFormat> modelFormatForPath(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Lower-cased first, so "Ball.STL" counts as STL. The cast to unsigned char is needed because
    // tolower is undefined for negative values.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".stl")
        return ModelFormat::Stl;
    if (ext == ".obj")
        return ModelFormat::Obj;
    if (ext == ".glb")
        return ModelFormat::Glb;
    // An unknown or absent extension gives no format, leaving the choice to the caller.
    return std::nullopt;
}

std::vector<uint8_t> stlBytes(const PrintModel& model) {
    std::vector<uint8_t> out;
    const std::size_t count = model.triangleCount();
    // 84 is the 80-byte header plus the 4-byte triangle count; each triangle takes 50, twelve
    // floats (48 bytes) and a 2-byte field. Two triangles make 184 bytes.
    out.reserve(84 + 50 * count);
    // Readers take a header that begins with "solid" for the text form.
    char header[80];
    std::memset(header, ' ', sizeof header);
    const char title[] = "KALN 3D model, millimetres";
    // One less than sizeof leaves out the terminating zero, so spaces fill the rest of the header.
    std::memcpy(header, title, sizeof title - 1);
    out.insert(out.end(), header, header + sizeof header);
    putU32(out, static_cast<uint32_t>(std::min<std::size_t>(count, 0xFFFFFFFFu)));
    for (const MeshBody& body : model.bodies)
        for (const MeshPart& part : body.parts)
            for (const MeshTriangle& t : part.triangles) {
                const Vec3 a = body.positions[t.position[0]];
                const Vec3 b = body.positions[t.position[1]];
                const Vec3 c = body.positions[t.position[2]];
                // The facet normal comes from the order of the corners, not from the body's stored
                // normals, so it agrees with the turning sense of the triangle.
                putVec(out, unit(cross(b - a, c - a)));
                putVec(out, a);
                putVec(out, b);
                putVec(out, c);
                putU16(out, 0);
            }
    return out;
}

ObjText objText(const PrintModel& model, const std::string& mtlFileName) {
    ObjText text;
    Materials materials;
    std::string& o = text.obj;
    o += "# KALN 3D model, millimetres, y up\n";
    o += "mtllib " + mtlFileName + "\n";
    // OBJ numbers vertices from 1 and through the whole file, while a body's indices start at 0.
    // After a first body of 8 positions the base is 9, so position 0 of the second body is written
    // as 9. Positions and normals are counted separately.
    std::size_t positionBase = 1;
    std::size_t normalBase = 1;
    for (const MeshBody& body : model.bodies) {
        o += "o " + objName(body.name) + "\n";
        for (Vec3 p : body.positions) {
            const Vec3 q = yUp(p);
            o += "v " + number(q.x) + " " + number(q.y) + " " + number(q.z) + "\n";
        }
        for (Vec3 n : body.normals) {
            const Vec3 q = yUp(n);
            o += "vn " + number(q.x) + " " + number(q.y) + " " + number(q.z) + "\n";
        }
        for (const MeshPart& part : body.parts) {
            if (part.triangles.empty())
                continue;
            o += "usemtl " + Materials::name(materials.list[materials.of(part)]) + "\n";
            for (const MeshTriangle& t : part.triangles) {
                o += "f";
                // Each corner is written as position//normal; the empty middle is the place of a
                // texture coordinate.
                for (int k = 0; k < 3; ++k)
                    o += " " +
                         std::to_string(positionBase + t.position[static_cast<std::size_t>(k)]) +
                         "//" + std::to_string(normalBase + t.normal[static_cast<std::size_t>(k)]);
                o += "\n";
            }
        }
        // Advances by every position and normal written, used by a triangle or not, since each "v"
        // and "vn" line takes a number.
        positionBase += body.positions.size();
        normalBase += body.normals.size();
    }
    std::string& m = text.mtl;
    m += "# KALN 3D model colours\n";
    // The list is complete only now that all parts have been through it, so each name used above
    // gets its definition.
    for (const auto& material : materials.list) {
        const auto c = rgb(material.first);
        const std::string colour = number(c[0]) + " " + number(c[1]) + " " + number(c[2]);
        m += "newmtl " + Materials::name(material) + "\n";
        m += "Ka " + colour + "\nKd " + colour + "\nKs 0.2 0.2 0.2\nNs 20\n";
        m += "d " + number(opacityValue(material.second)) + "\n";
        m += "illum 2\n";
    }
    return text;
}

std::vector<uint8_t> glbBytes(const PrintModel& model) {
    std::vector<uint8_t> bin;
    std::string views;
    std::string accessors;
    std::string meshes;
    std::string nodes;
    std::string sceneNodes;
    Materials materials;
    int viewCount = 0;
    int accessorCount = 0;
    // Adds a JSON entry for a stretch of the binary buffer and returns its number. The count is
    // raised while deciding on the comma, so the new entry's number is the count less one. The
    // accessor lambda below works the same way.
    const auto addView = [&](std::size_t offset, std::size_t length, int target) {
        if (viewCount++)
            views += ",";
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(length) +
                 ",\"target\":" + std::to_string(target) + "}";
        return viewCount - 1;
    };
    const auto addAccessor = [&](int view, int componentType, std::size_t count, const char* type,
                                 const std::string& bounds) {
        if (accessorCount++)
            accessors += ",";
        accessors += "{\"bufferView\":" + std::to_string(view) +
                     ",\"componentType\":" + std::to_string(componentType) +
                     ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + bounds +
                     "}";
        return accessorCount - 1;
    };
    int meshCount = 0;
    for (const MeshBody& body : model.bodies) {
        std::string primitives;
        for (const MeshPart& part : body.parts) {
            if (part.triangles.empty())
                continue;
            // glTF's vertices carry their normal: one per pair of position and normal used.
            std::map<std::pair<uint32_t, uint32_t>, uint32_t> vertexOf;
            std::vector<Vec3> positions;
            std::vector<Vec3> normals;
            std::vector<uint32_t> indices;
            for (const MeshTriangle& t : part.triangles)
                for (int k = 0; k < 3; ++k) {
                    const auto key = std::make_pair(t.position[static_cast<std::size_t>(k)],
                                                    t.normal[static_cast<std::size_t>(k)]);
                    // The next free index is offered with the key and kept only if the pair is
                    // new. A box corner shared by three faces with different normals becomes three
                    // vertices, while corners that agree in both share one.
                    auto [it, added] =
                        vertexOf.try_emplace(key, static_cast<uint32_t>(positions.size()));
                    // Both lists grow together, so one index serves position and normal alike.
                    if (added) {
                        positions.push_back(METRES_PER_MILLIMETRE * yUp(body.positions[key.first]));
                        normals.push_back(unit(yUp(body.normals[key.second])));
                    }
                    indices.push_back(it->second);
                }
            // Parts without triangles were skipped above, so there is a first position to start
            // from.
            Vec3 lo = positions.front();
            Vec3 hi = lo;
            // Each part appends its positions, normals and indices to the buffer in turn.
            // Everything is written as four-byte values, so every offset is a multiple of four, as
            // glTF's alignment demands.
            std::size_t offset = bin.size();
            for (Vec3& p : positions) {
                // The bounds are of the values as stored, in single precision.
                p = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                putVec(bin, p);
            }
            const int positionView = addView(offset, bin.size() - offset, 34962);
            // The bounds began with the first position before it was rounded, so they are rounded
            // here too. Rounding keeps order, so the result is exactly the smallest and largest
            // stored value.
            const std::string bounds =
                ",\"min\":[" + number(static_cast<float>(lo.x)) + "," +
                number(static_cast<float>(lo.y)) + "," + number(static_cast<float>(lo.z)) +
                "],\"max\":[" + number(static_cast<float>(hi.x)) + "," +
                number(static_cast<float>(hi.y)) + "," + number(static_cast<float>(hi.z)) + "]";
            const int positionAccessor =
                addAccessor(positionView, 5126, positions.size(), "VEC3", bounds);
            offset = bin.size();
            for (Vec3 n : normals)
                putVec(bin, n);
            const int normalAccessor = addAccessor(addView(offset, bin.size() - offset, 34962),
                                                   5126, normals.size(), "VEC3", "");
            offset = bin.size();
            for (uint32_t i : indices)
                putU32(bin, i);
            const int indexAccessor = addAccessor(addView(offset, bin.size() - offset, 34963), 5125,
                                                  indices.size(), "SCALAR", "");
            if (!primitives.empty())
                primitives += ",";
            primitives += "{\"attributes\":{\"POSITION\":" + std::to_string(positionAccessor) +
                          ",\"NORMAL\":" + std::to_string(normalAccessor) +
                          "},\"indices\":" + std::to_string(indexAccessor) +
                          ",\"material\":" + std::to_string(materials.of(part)) + ",\"mode\":4}";
        }
        // A body without triangles gets no mesh, as glTF does not allow one without primitives.
        // The counter moves only for meshes written, so node n, mesh n and the scene's entry n
        // stay in step.
        if (primitives.empty())
            continue;
        if (meshCount) {
            meshes += ",";
            nodes += ",";
            sceneNodes += ",";
        }
        const std::string name = jsonEscaped(body.name);
        meshes += "{\"name\":\"" + name + "\",\"primitives\":[" + primitives + "]}";
        nodes += "{\"name\":\"" + name + "\",\"mesh\":" + std::to_string(meshCount) + "}";
        sceneNodes += std::to_string(meshCount);
        ++meshCount;
    }
    std::string materialList;
    // Written in list order, because the primitives refer to materials by position.
    for (const auto& material : materials.list) {
        if (!materialList.empty())
            materialList += ",";
        const auto c = rgb(material.first);
        const bool transparent = material.second < 1.0f;
        materialList += "{\"name\":\"" + Materials::name(material) +
                        "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" +
                        number(linear(c[0])) + "," + number(linear(c[1])) + "," +
                        number(linear(c[2])) + "," + number(opacityValue(material.second)) +
                        "],\"metallicFactor\":0,\"roughnessFactor\":0.6}";
        // Opacity below 1 has no effect in glTF unless blending is asked for; opaque materials
        // rely on the default mode.
        if (transparent)
            materialList += ",\"alphaMode\":\"BLEND\",\"doubleSided\":true";
        materialList += "}";
    }
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"KALN 3D " KALN_VERSION_TEXT
                       "\"},\"scene\":0,\"scenes\":[{\"nodes\":[" +
                       sceneNodes + "]}],\"nodes\":[" + nodes + "],\"meshes\":[" + meshes +
                       "],\"materials\":[" + materialList + "],\"accessors\":[" + accessors +
                       "],\"bufferViews\":[" + views +
                       "],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "}]}";
    // GLB chunks must be a multiple of four bytes long. Spaces after the JSON leave its meaning
    // alone: 1001 bytes become 1004. This must come before the lengths below are taken.
    while (json.size() % 4)
        json += ' ';
    while (bin.size() % 4)
        bin.push_back(0);

    std::vector<uint8_t> out;
    out.reserve(12 + 8 + json.size() + 8 + bin.size());
    putU32(out, 0x46546C67); // "glTF"
    putU32(out, 2);
    // The total covers the 12-byte file header and both 8-byte chunk headers: 1004 bytes of JSON
    // and 240 of binary give 1272.
    putU32(out, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    putU32(out, static_cast<uint32_t>(json.size()));
    putU32(out, 0x4E4F534A); // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    putU32(out, static_cast<uint32_t>(bin.size()));
    putU32(out, 0x004E4942); // "BIN"
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

ModelSaveResult saveModelFile(const PrintModel& model, const std::filesystem::path& path,
                              ModelFormat format) {
    if (model.empty())
        return ModelSaveResult::NothingToSave;
    if (format == ModelFormat::Obj) {
        std::filesystem::path mtl = path;
        mtl.replace_extension(".mtl");
        // Both targets are checked before either is written, so a refused one leaves the other as
        // it was.
        if (checkSaveTarget(path) != SaveTarget::Writable ||
            checkSaveTarget(mtl) != SaveTarget::Writable)
            return ModelSaveResult::CannotCreateFile;
        // Only the file name goes into the OBJ, not the folder, so the two files can be moved
        // together. "ball.obj" refers to "ball.mtl".
        const ObjText text = objText(model, mtl.filename().string());
        // The colours first: an OBJ is never left naming colours that are not there.
        return replaceFileContents(mtl, bytesOf(text.mtl)) &&
                       replaceFileContents(path, bytesOf(text.obj))
                   ? ModelSaveResult::Saved
                   : ModelSaveResult::CannotCreateFile;
    }
    // Whatever is neither OBJ nor STL is written as GLB, so a format added to the enum needs its
    // own branch here.
    const std::vector<uint8_t> bytes =
        format == ModelFormat::Stl ? stlBytes(model) : glbBytes(model);
    return replaceFileContents(path, bytes) ? ModelSaveResult::Saved
                                            : ModelSaveResult::CannotCreateFile;
}

} // namespace kaln
