/*
 * Checks the exported model files by taking apart what the writers produce from one small sample
 * of two bodies. The STL and GLB bytes are decoded with the little-endian readers u32 and f32 and
 * compared with the mesh or with their own length fields, while the OBJ and MTL texts are searched
 * for expected lines. The last test saves to a scratch folder and then lists it, so that leftovers
 * of a failed save would show up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "export/mesh_shapes.h"
#include "export/model_files.h"
#include "support/scratch_folder.h"

namespace kaln {
namespace {

namespace fs = std::filesystem;

// Two bodies: a red plate and a half-transparent ball.
PrintModel sampleModel() {
    PrintModel model;
    MeshBody& plate = model.bodies.emplace_back();
    plate.name = "plate \"P\"";
    // The lowest byte of a colour is red: the material test below expects this one as ff0000 and
    // the ball's 0x00FF0000 as 0000ff.
    plate.parts.push_back({0x000000FF, 1.0f, {}});
    const Vec3 square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    mesh::addSlab(plate, 0, square, 1.0);
    // The plate is finished before the ball is added, because growing bodies may move its elements
    // and leave the plate reference dangling.
    MeshBody& ball = model.bodies.emplace_back();
    ball.name = "ball";
    ball.parts.push_back({0x00FF0000, 0.8f, {}});
    mesh::addBall(ball, 0, {20, 0, 5}, 3.0, 12);
    return model;
}

uint32_t u32(const std::vector<uint8_t>& b, std::size_t at) {
    // Bytes 01 02 00 00 read as 0x0201 = 513. The top byte is cast before the shift because a
    // value of 0x80 or more would not fit a signed int. The caller must make sure that four bytes
    // are there.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
float f32(const std::vector<uint8_t>& b, std::size_t at) {
    const uint32_t bits = u32(b, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(StlBytes, EveryTriangleWithItsNormalAndCornersInOrder) {
    const PrintModel model = sampleModel();
    const std::vector<uint8_t> bytes = stlBytes(model);
    const std::size_t n = model.triangleCount();
    // A binary STL has an 80-byte header and a 4-byte count, then 50 bytes per triangle: twelve
    // floats and a 2-byte attribute.
    ASSERT_EQ(bytes.size(), 84 + 50 * n);
    // Readers commonly take a file that starts with this word for the text form of STL.
    EXPECT_NE(std::string(bytes.begin(), bytes.begin() + 5), "solid");
    EXPECT_EQ(u32(bytes, 80), n);
    std::size_t at = 84;
    for (const MeshBody& body : model.bodies)
        for (const MeshPart& part : body.parts)
            for (const MeshTriangle& t : part.triangles) {
                const Vec3 a = body.positions[t.position[0]];
                const Vec3 b = body.positions[t.position[1]];
                const Vec3 c = body.positions[t.position[2]];
                const Vec3 normal{f32(bytes, at), f32(bytes, at + 4), f32(bytes, at + 8)};
                const Vec3 winding = cross(b - a, c - a);
                EXPECT_GT(dot(normal, winding), 0.0);
                EXPECT_NEAR(dot(normal, normal), 1.0, 1e-5);
                // One coordinate of each corner is sampled: the corners start at 12, 24 and 36, so
                // b.y is at 24 + 4 and c.z at 36 + 8. Swapped corners would be noticed where these
                // coordinates differ.
                EXPECT_FLOAT_EQ(f32(bytes, at + 12), static_cast<float>(a.x));
                EXPECT_FLOAT_EQ(f32(bytes, at + 28), static_cast<float>(b.y));
                EXPECT_FLOAT_EQ(f32(bytes, at + 44), static_cast<float>(c.z));
                at += 50;
            }
}

TEST(ObjText, TurnedYUpWithOneMaterialPerColour) {
    const ObjText text = objText(sampleModel(), "sample.mtl");
    EXPECT_NE(text.obj.find("mtllib sample.mtl\n"), std::string::npos);
    // Names are single words.
    EXPECT_NE(text.obj.find("o plate_\"P\"\n"), std::string::npos);
    EXPECT_NE(text.mtl.find("newmtl colour_ff0000\nKa 1 0 0\nKd 1 0 0"), std::string::npos);
    EXPECT_NE(text.mtl.find("newmtl colour_0000ff_080\n"), std::string::npos);
    EXPECT_NE(text.mtl.find("d 0.8\n"), std::string::npos);
    // The plate's top corner (10, 10, 0.5) is (10, 0.5, −10) y up.
    EXPECT_NE(text.obj.find("v 10 0.5 -10\n"), std::string::npos);
    // Turning y up negates the old y, so a corner at y = 0 could come out as negative zero.
    EXPECT_EQ(text.obj.find("-0 "), std::string::npos);
}

TEST(GlbBytes, ChunksAndBufferAddUp) {
    const std::vector<uint8_t> bytes = glbBytes(sampleModel());
    // The 12-byte file header and two 8-byte chunk headers are the least a file with JSON and
    // binary data can have.
    ASSERT_GE(bytes.size(), 28u);
    EXPECT_EQ(u32(bytes, 0), 0x46546C67u);
    EXPECT_EQ(u32(bytes, 4), 2u);
    EXPECT_EQ(u32(bytes, 8), bytes.size());
    const uint32_t jsonLength = u32(bytes, 12);
    EXPECT_EQ(u32(bytes, 16), 0x4E4F534Au);
    EXPECT_EQ(jsonLength % 4, 0u);
    const std::string json(bytes.begin() + 20, bytes.begin() + 20 + jsonLength);
    // The JSON text starts at byte 20, so the next chunk has its length at 20 + jsonLength, its
    // type 4 bytes later and its data at 28 + jsonLength.
    const uint32_t binLength = u32(bytes, 20 + jsonLength);
    EXPECT_EQ(u32(bytes, 24 + jsonLength), 0x004E4942u);
    EXPECT_EQ(28 + jsonLength + binLength, bytes.size());
    EXPECT_NE(json.find("\"byteLength\":" + std::to_string(binLength) + "}"), std::string::npos);
    EXPECT_NE(json.find("\"name\":\"plate \\\"P\\\"\""), std::string::npos);
    EXPECT_NE(json.find("\"alphaMode\":\"BLEND\""), std::string::npos);
}

TEST(SaveModelFile, WritesWholeFilesOrNothing) {
    const test::ScratchFolder scratch("kaln_model_files_");
    const fs::path obj = scratch.path() / "m.obj";
    ASSERT_EQ(saveModelFile(sampleModel(), obj, ModelFormat::Obj), ModelSaveResult::Saved);
    EXPECT_TRUE(fs::exists(scratch.path() / "m.mtl"));
    // An empty model is reported as such and must not leave an empty file behind.
    EXPECT_EQ(saveModelFile(PrintModel{}, scratch.path() / "e.stl", ModelFormat::Stl),
              ModelSaveResult::NothingToSave);
    EXPECT_FALSE(fs::exists(scratch.path() / "e.stl"));
    // A target that is a folder cannot be replaced: the folder stays, no partial file.
    fs::create_directory(scratch.path() / "taken.glb");
    EXPECT_EQ(saveModelFile(sampleModel(), scratch.path() / "taken.glb", ModelFormat::Glb),
              ModelSaveResult::CannotCreateFile);
    EXPECT_TRUE(fs::is_directory(scratch.path() / "taken.glb"));
    // Nothing else was left behind.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"m.obj", "m.mtl", "taken.glb"}));
    EXPECT_EQ(modelFormatForPath("a/B.GLB"), ModelFormat::Glb);
    // The last extension alone decides, and the line above shows that its case does not matter.
    EXPECT_EQ(modelFormatForPath("a.stl.png"), std::nullopt);
}

} // namespace
} // namespace kaln
