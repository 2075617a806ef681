/*
 * Exports constructions to STL, GLB and OBJ with the real program, then checks the files with
 * outside tools or a small parser. Input is either a solid built and saved by writeSolid, which
 * also returns the volume to expect, or a file from the examples folder. exportFile runs the
 * program, and admeshReport turns admesh's text into named numbers that the STL tests compare.
 * Each test works in a scratch folder of its own, so the outputs of one cannot satisfy another.
 * The last test covers refusals: exit code, message and what is left on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/construction.h"
#include "document/construction_file.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "support/builder.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

// kaln3d --export to STL, OBJ and glTF, read back by readers that are not ours: Debian's
// admesh for STL, the Khronos glTF validator (npm, tests/validators) for GLB, and a parse of
// the OBJ and its MTL.

namespace kaln {
namespace {

namespace fs = std::filesystem;

// Makes one shell word of any text. A single quote cannot be escaped inside single quotes, so the
// quoting is closed, an escaped quote added and the quoting opened again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

const fs::path EXAMPLES = fs::path(KALN_SOURCE_DIR) / "examples";
const fs::path VALIDATOR = fs::path(KALN_SOURCE_DIR) / "tests" / "validators" / "validate-gltf.js";

// The options go in unquoted so that the shell splits them into words. stderr is merged into the
// output, so callers find messages there, and an empty output means that the program was silent on
// both streams.
test::ProgramRun exportFile(const fs::path& input, const fs::path& output,
                            const std::string& options = "") {
    return test::runShell("env -u DISPLAY -u WAYLAND_DISPLAY " + quoted(KALN3D_EXECUTABLE) +
                          " --export " + quoted(input.string()) + " " + quoted(output.string()) +
                          " " + options + " 2>&1");
}

// A construction of one solid on a tilted axis, with every point hidden, and its volume
// measured; or a sphere.
struct SolidFile {
    int32_t type;
    // The element type that measures the volume of this kind of solid; it has to match the type
    // above, because it is added with that solid as its parent.
    int32_t volumeMeasure;
};

// Saves the construction to path and returns the volume in cubic construction units, as the model
// computes it. This gives the test a value that does not come from the exported mesh.
double writeSolid(const fs::path& path, SolidFile solid) {
    test::Builder b;
    Element* a = b.point(0.3, -0.2, 0.1);
    Element* c = b.point(0.5, 0.1, 1.2);
    Element* axis = b.add(ET_LINE, {a, c});
    Element* first = b.point(1.4, 0.2, 0.3);
    Element* owner = nullptr;
    if (solid.type == ET_SPHERE) {
        owner = b.add(ET_SPHERE, {a, first});
    } else {
        for (auto& e : makePolyhedron(solid.type, first, axis, {1, 0, 0x00C08040}, {2, 0, 0xFF}))
            b.list.append(std::move(e));
        // This depends on the list order: first was made right after axis, so the element after it
        // is the first that makePolyhedron supplied, and that one owns the volume. Adding another
        // element between axis and the solid would make this pick the wrong one.
        owner = axis->next()->next();
    }
    Element* volume = b.add(solid.volumeMeasure, {owner});
    b.recompute();
    // Only the solid may reach the mesh: a point or the axis exported beside it would break the
    // count of one part and the volume.
    for (Element* e = b.list.head(); e; e = e->next())
        if (e->kind == EK_POINT || e->kind == EK_LINE)
            e->visible = 0;
    // The value is valid only after recompute, and is read before the list is moved into the
    // construction.
    const double v = static_cast<NumberElement*>(volume)->value;
    Construction construction;
    construction.installList(std::move(b.list));
    // An ASSERT macro returns without a value, so it cannot be used in a function that returns
    // double.
    EXPECT_TRUE(writeConstruction(construction, path, 0));
    return v;
}

// admesh's report: its "Name : value" lines.
std::map<std::string, double> admeshReport(const fs::path& stl) {
    const test::ProgramRun run = test::runShell("admesh " + quoted(stl.string()) + " 2>&1");
    std::map<std::string, double> report;
    // The name starts with a capital, ends in a small letter and may hold digits, as in "Facets
    // with 1 disconnected edge". Matching runs over the whole output, so a line with two pairs,
    // such as "Number of parts : 1  Volume : 1000.0", gives two entries.
    const std::regex line(R"(([A-Z][A-Za-z0-9 ]*[a-z])\s*:\s*(-?[0-9.]+))");
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it)
        report[(*it)[1].str()] = std::stod((*it)[2].str());
    return report;
}

class SolidToStl : public testing::TestWithParam<SolidFile> {};

// admesh finds one closed part, nothing to mend, and the solid's own volume (in cubic
// millimetres, at 10 mm per unit).
TEST_P(SolidToStl, AdmeshFindsOneClosedPartOfTheSolidsVolume) {
    const test::ScratchFolder scratch("kaln_stl_");
    const fs::path k3d = scratch.path() / "solid.k3d";
    const double volume = writeSolid(k3d, GetParam());
    ASSERT_GT(volume, 0.0);
    const fs::path stl = scratch.path() / "solid.stl";
    const test::ProgramRun run = exportFile(k3d, stl);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");

    std::map<std::string, double> r = admeshReport(stl);
    ASSERT_TRUE(r.count("Volume")) << "admesh did not report";
    // Reading a missing key with [] gives 0, which the zero checks below would take for a good
    // result, so presence is tested first.
    for (const char* key : {"Number of parts", "Facets with 1 disconnected edge", "Backwards edges",
                            "Normals fixed", "Number of facets"})
        ASSERT_TRUE(r.count(key)) << "admesh did not report " << key;
    EXPECT_EQ(r["Number of parts"], 1);
    for (const char* mended : {"Degenerate facets", "Edges fixed", "Facets removed", "Facets added",
                               "Facets reversed", "Backwards edges", "Normals fixed",
                               "Facets with 1 disconnected edge", "Total disconnected facets"})
        EXPECT_EQ(r[mended], 0) << mended;
    // At 10 mm per unit a cubic unit is 10 * 10 * 10 = 1000 cubic millimetres, so a volume of 2.5
    // is expected as 2500.
    const double expected = volume * 1000.0;
    // The 1e-6 of the mesh itself, less the single precision STL stores and admesh adds in.
    const double tolerance = GetParam().type == ET_SPHERE ? 0.01 : 1e-5;
    // The tolerance is relative: for 2500 it allows 0.025 for a polyhedron and 25 for the sphere,
    // whose flat facets only approximate the round surface.
    EXPECT_NEAR(r["Volume"], expected, tolerance * expected);
}

INSTANTIATE_TEST_SUITE_P(FiveSolidsAndASphere, SolidToStl,
                         testing::Values(SolidFile{ET_TETRAHEDRON, ET_TETRAHEDRON_VOLUME},
                                         SolidFile{ET_CUBE, ET_CUBE_VOLUME},
                                         SolidFile{ET_OCTAHEDRON, ET_OCTAHEDRON_VOLUME},
                                         SolidFile{ET_DODECAHEDRON, ET_DODECAHEDRON_VOLUME},
                                         SolidFile{ET_ICOSAHEDRON, ET_ICOSAHEDRON_VOLUME},
                                         SolidFile{ET_SPHERE, ET_SPHERE_VOLUME}));

// Every example, with whatever it holds (rods, plates, loci, spheres), comes out as closed
// parts that admesh has nothing to mend in.
TEST(ModelExport, EveryExampleIsClosedForAdmesh) {
    const test::ScratchFolder scratch("kaln_stl_examples_");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(EXAMPLES)) {
        if (entry.path().extension() != ".k3d")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const fs::path stl = scratch.path() / (entry.path().stem().string() + ".stl");
        const test::ProgramRun run = exportFile(entry.path(), stl, "--thickness 1");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::map<std::string, double> r = admeshReport(stl);
        ASSERT_TRUE(r.count("Volume"));
        // An example may hold several separate shapes, so more than one part is fine here, unlike
        // for the single solids.
        EXPECT_GE(r["Number of parts"], 1);
        for (const char* mended : {"Degenerate facets", "Facets reversed", "Backwards edges",
                                   "Normals fixed", "Total disconnected facets"})
            EXPECT_EQ(r[mended], 0) << mended;
        EXPECT_GT(r["Volume"], 0);
        ++files;
    }
    // Without this floor the test would pass on a folder with no examples in it, as the loop would
    // check nothing.
    EXPECT_GE(files, 5);
}

TEST(ModelExport, GlbOfEveryExamplePassesTheKhronosValidator) {
    // A missing validator fails the test here with a hint, instead of failing later as a node
    // error that looks like a bad GLB.
    ASSERT_TRUE(fs::exists(fs::path(KALN_SOURCE_DIR) / "tests" / "validators" / "node_modules" /
                           "gltf-validator"))
        << "scripts/install-deps.sh installs the validator";
    const test::ScratchFolder scratch("kaln_glb_");
    for (const char* name : {"cube", "polyhedra", "loci", "sphere_cut_by_plane"}) {
        SCOPED_TRACE(name);
        const fs::path glb = scratch.path() / (std::string(name) + ".glb");
        const test::ProgramRun run = exportFile(EXAMPLES / (std::string(name) + ".k3d"), glb);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const test::ProgramRun check =
            test::runShell("node " + quoted(VALIDATOR.string()) + " " + quoted(glb.string()));
        EXPECT_EQ(check.exitCode, 0) << check.output.substr(0, 3000);
        // The blank before the 0 is part of the searched text, so a count of 10 does not match.
        // Warnings are held to zero as well.
        EXPECT_NE(check.output.find("\"numErrors\": 0"), std::string::npos);
        EXPECT_NE(check.output.find("\"numWarnings\": 0"), std::string::npos)
            << check.output.substr(0, 3000);
    }
}

// The OBJ names its MTL, every face uses a material the MTL defines with the element's
// colour, every index is in range, and it has as many triangles as the STL of the same file.
TEST(ModelExport, ObjAndMtlReadBack) {
    const test::ScratchFolder scratch("kaln_obj_");
    const fs::path input = EXAMPLES / "polyhedra.k3d";
    const fs::path obj = scratch.path() / "solids.obj";
    ASSERT_EQ(exportFile(input, obj).exitCode, 0);
    ASSERT_TRUE(fs::exists(scratch.path() / "solids.mtl"));

    std::ifstream mtlIn(scratch.path() / "solids.mtl");
    std::map<std::string, std::vector<double>> colours;
    std::string current;
    // A Kd line belongs to the latest newmtl, so current carries the name from line to line. Keys
    // other than these two are skipped.
    for (std::string line; std::getline(mtlIn, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "newmtl")
            words >> current;
        else if (key == "Kd") {
            std::vector<double> kd(3);
            words >> kd[0] >> kd[1] >> kd[2];
            colours[current] = kd;
        }
    }
    ASSERT_FALSE(colours.empty());

    std::ifstream objIn(obj);
    std::size_t positions = 0, normals = 0, faces = 0;
    std::string mtllib, material;
    std::set<std::string> used;
    // Gathered over all corners and checked once after the loop, so a bad file gives one failure
    // rather than thousands.
    bool indicesInRange = true;
    for (std::string line; std::getline(objIn, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "mtllib")
            words >> mtllib;
        else if (key == "v")
            ++positions;
        else if (key == "vn")
            ++normals;
        else if (key == "usemtl") {
            words >> material;
            used.insert(material);
        } else if (key == "f") {
            ++faces;
            // A usemtl stays in force for the faces after it, so this fails only for a face that
            // comes before the first one.
            EXPECT_FALSE(material.empty());
            for (std::string corner; words >> corner;) {
                std::size_t v = 0, n = 0;
                // A corner is position//normal, so "12//7" gives v = 12 and n = 7. One with a
                // texture index, such as "12/3/7", stops after the first number and fails.
                ASSERT_EQ(std::sscanf(corner.c_str(), "%zu//%zu", &v, &n), 2) << corner;
                // OBJ indices start at 1. They are compared with the counts so far, so a face may
                // use only positions and normals written above it.
                indicesInRange =
                    indicesInRange && v >= 1 && v <= positions && n >= 1 && n <= normals;
            }
        }
    }
    EXPECT_EQ(mtllib, "solids.mtl");
    EXPECT_TRUE(indicesInRange);
    for (const std::string& m : used)
        EXPECT_TRUE(colours.count(m)) << m;
    // The STL's triangle count is in its header.
    const fs::path stl = scratch.path() / "solids.stl";
    ASSERT_EQ(exportFile(input, stl).exitCode, 0);
    const std::vector<uint8_t> bytes = test::fileBytes(stl);
    ASSERT_GE(bytes.size(), 84u);
    // The count is a little-endian 32-bit number after the 80-byte header: bytes 2C 01 00 00 give
    // 44 + 256 = 300.
    const uint32_t triangles = bytes[80] | bytes[81] << 8 | bytes[82] << 16 | bytes[83] << 24u;
    EXPECT_EQ(faces, triangles);
    // Binary STL takes 50 bytes per triangle after the first 84, so 300 triangles make exactly
    // 15084 bytes; a cut or padded file fails.
    EXPECT_EQ(bytes.size(), 84u + 50u * triangles);
}

TEST(ModelExport, ThicknessAndSizeOptions) {
    const test::ScratchFolder scratch("kaln_model_options_");
    const fs::path input = EXAMPLES / "cube.k3d";
    const fs::path thin = scratch.path() / "thin.stl";
    const fs::path thick = scratch.path() / "thick.stl";
    const fs::path small = scratch.path() / "small.stl";
    ASSERT_EQ(exportFile(input, thin, "--thickness 0.5").exitCode, 0);
    ASSERT_EQ(exportFile(input, thick, "--thickness 3").exitCode, 0);
    // Same thickness as the thin file, so the scale is the only difference between the two.
    ASSERT_EQ(exportFile(input, small, "--mm-per-unit 1 --thickness 0.5").exitCode, 0);
    const double thinVolume = admeshReport(thin)["Volume"];
    EXPECT_GT(admeshReport(thick)["Volume"], thinVolume);
    // A tenth of the size in every direction: the solid's volume a thousandth (the rods keep
    // their thickness, so somewhat more).
    const double smallVolume = admeshReport(small)["Volume"];
    // With a thin volume of 8000, the small one must lie between 8 and 80. A scale applied to the
    // thickness too would give about 8 and miss the lower bound.
    EXPECT_LT(smallVolume, thinVolume / 100.0);
    EXPECT_GT(smallVolume, thinVolume / 1000.0);
}

TEST(ModelExport, RefusesBadOptionsAndEmptyConstructions) {
    const test::ScratchFolder scratch("kaln_model_refusals_");
    const fs::path input = EXAMPLES / "cube.k3d";
    const fs::path out = scratch.path() / "out.stl";
    struct Case {
        std::string options;
        int exitCode;
        // Text that the output must contain, so that a refusal for some other reason does not
        // pass.
        const char* says;
    };
    // These are all mistakes in the command line and exit with 2. --size is valid for pictures but
    // unknown for a model.
    for (const Case& c :
         {Case{"--thickness 0", 2, "--thickness"}, Case{"--thickness x", 2, "--thickness"},
          Case{"--mm-per-unit -1", 2, "--mm-per-unit"}, Case{"--sweep t", 2, "animation"},
          Case{"--size 10x10", 2, "unknown option"}}) {
        SCOPED_TRACE(c.options);
        const test::ProgramRun run = exportFile(input, out, c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // All cases share this path, so none of them may leave a file there; the later checks on
        // it rely on that too.
        EXPECT_FALSE(fs::exists(out));
    }
    const test::ProgramRun unknown = exportFile(input, scratch.path() / "out.xyz");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find(".stl"), std::string::npos);
    const test::ProgramRun missing = exportFile(scratch.path() / "none.k3d", out);
    EXPECT_EQ(missing.exitCode, 2);

    // Only a number: nothing with a shape in space.
    const fs::path numbers = scratch.path() / "numbers.k3d";
    {
        test::Builder b;
        b.add(ET_PARAMETER, {});
        b.recompute();
        Construction construction;
        construction.installList(std::move(b.list));
        ASSERT_TRUE(writeConstruction(construction, numbers, 0));
    }
    // The command line is correct here and the export itself fails, hence exit code 1 instead of
    // 2.
    const test::ProgramRun empty = exportFile(numbers, out);
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.output.find("nothing to export"), std::string::npos) << empty.output;
    EXPECT_FALSE(fs::exists(out));
    // A folder that does not exist: a message, and no file left half written.
    const test::ProgramRun unwritable = exportFile(input, scratch.path() / "no" / "out.glb");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.output.find("cannot write"), std::string::npos);
    // A folder by the output's name (or by its MTL's) is refused before any work, and stays.
    fs::create_directory(scratch.path() / "taken.stl");
    // The name colours.obj is free; it is the MTL written beside it that is blocked. The OBJ must
    // not be written alone, which the last check confirms.
    fs::create_directory(scratch.path() / "colours.mtl");
    for (const char* name : {"taken.stl", "colours.obj"}) {
        const test::ProgramRun taken = exportFile(input, scratch.path() / name);
        EXPECT_EQ(taken.exitCode, 2) << name;
        EXPECT_NE(taken.output.find("cannot write"), std::string::npos) << name;
    }
    EXPECT_TRUE(fs::is_directory(scratch.path() / "taken.stl"));
    EXPECT_FALSE(fs::exists(scratch.path() / "colours.obj"));
}

} // namespace
} // namespace kaln
