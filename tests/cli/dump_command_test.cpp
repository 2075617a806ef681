/*
 * Runs the program's --dump on construction files and compares the JSON it prints with what went
 * into them. Most tests encode a construction into a scratch folder, dump it, parse the standard
 * output with the small reader below and look fields up by name; the example tests dump files from
 * the source tree instead. Standard error is kept apart from the output, since a failure must
 * leave the output empty and put one line on the error stream. The reader throws on a missing key
 * or a wrong type, so a changed dump format fails the test instead of reading as a default.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "document/construction.h"
#include "document/construction_file.h"
#include "model/elements/points.h"
#include "model/example_constructions.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace kaln {
namespace {

// ---- a small JSON reader, enough for the dump ----------------------------------------------

struct Json;
using JsonObject = std::vector<std::pair<std::string, Json>>;
using JsonArray = std::vector<Json>;

// One parsed value. Objects are vectors of pairs, not maps, so that keys keep the order they have
// in the text, which the test of the class fields compares. The accessors use std::get and throw
// std::bad_variant_access when the value holds another type.
struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject> value;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    const JsonArray& array() const { return std::get<JsonArray>(value); }
    const JsonObject& object() const { return std::get<JsonObject>(value); }
    double number() const { return std::get<double>(value); }
    const std::string& string() const { return std::get<std::string>(value); }
    bool boolean() const { return std::get<bool>(value); }
    bool has(const std::string& key) const {
        for (const auto& [k, v] : object())
            if (k == key)
                return true;
        return false;
    }
    // Searches from the front, so the first of two equal keys would win. The reference points into
    // this value and lives no longer than it does.
    const Json& operator[](const std::string& key) const {
        for (const auto& [k, v] : object())
            if (k == key)
                return v;
        throw std::runtime_error("no key " + key);
    }
};

// A recursive descent parser over one string: i_ is the position of the next unread character, and
// each step moves it past what it has consumed.
class JsonParser {
  public:
    explicit JsonParser(std::string text) : s_(std::move(text)) {}

    // Throws on anything that is not one well-formed JSON value.
    Json parseDocument() {
        // One value may be followed by white space but nothing else, so stray output after the
        // JSON counts as an error.
        Json v = parse();
        skip();
        if (i_ != s_.size())
            throw std::runtime_error("trailing text");
        return v;
    }

  private:
    void skip() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r'))
            ++i_;
    }
    // Skips white space first, so callers may test the next character without caring how the dump
    // is indented. It leaves that character unread.
    char peek() {
        skip();
        if (i_ >= s_.size())
            throw std::runtime_error("unexpected end");
        return s_[i_];
    }
    void expect(char c) {
        if (peek() != c)
            throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(i_));
        ++i_;
    }
    // Moves on only when the whole word matches; on a mismatch i_ stays put and the next word can
    // be tried at the same place.
    bool literal(const char* word) {
        const std::string w(word);
        if (s_.compare(i_, w.size(), w) != 0)
            return false;
        i_ += w.size();
        return true;
    }
    // The first character chooses the kind of value. Numbers come last because they have no single
    // opening character: whatever matches nothing else is given to strtod.
    Json parse() {
        const char c = peek();
        if (c == '{') {
            ++i_;
            JsonObject o;
            // An empty object is handled before the loop, because the loop expects a key straight
            // away. Arrays do the same below.
            if (peek() == '}') {
                ++i_;
                return {o};
            }
            for (;;) {
                std::string key = parseString();
                expect(':');
                o.emplace_back(std::move(key), parse());
                if (peek() == ',') {
                    ++i_;
                    continue;
                }
                expect('}');
                return {o};
            }
        }
        if (c == '[') {
            ++i_;
            JsonArray a;
            if (peek() == ']') {
                ++i_;
                return {a};
            }
            for (;;) {
                a.push_back(parse());
                if (peek() == ',') {
                    ++i_;
                    continue;
                }
                expect(']');
                return {a};
            }
        }
        if (c == '"')
            return {parseString()};
        if (literal("true"))
            return {true};
        if (literal("false"))
            return {false};
        if (literal("null"))
            return {nullptr};
        // strtod shows through end how far it read: for "2.25," it takes four characters and
        // leaves the comma for the caller. If end has not moved, there was no number.
        const char* start = s_.c_str() + i_;
        char* end = nullptr;
        const double d = std::strtod(start, &end);
        if (end == start)
            throw std::runtime_error("bad value at " + std::to_string(i_));
        i_ += static_cast<std::size_t>(end - start);
        return {d};
    }
    std::string parseString() {
        expect('"');
        std::string out;
        // Reads s_ directly instead of through peek, which would drop spaces inside the string. If
        // the text runs out before the closing quote, the expect after the loop throws.
        while (i_ < s_.size() && s_[i_] != '"') {
            const auto c = static_cast<unsigned char>(s_[i_++]);
            // JSON requires control characters to be escaped, so a raw one means that the dump did
            // not escape a name properly. The unsigned type keeps bytes from 0x80 up from looking
            // negative and failing here.
            if (c < 0x20)
                throw std::runtime_error("raw control character in a string");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            // at() throws if the text ends right after the backslash.
            const char e = s_.at(i_++);
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                // Four hex digits are turned into UTF-8 of one, two or three bytes. For 00E9, cp
                // is 0xE9: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
                const unsigned cp = std::stoul(s_.substr(i_, 4), nullptr, 16);
                i_ += 4;
                if (cp < 0x80) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x800) {
                    out += static_cast<char>(0xC0 | (cp >> 6));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (cp >> 12));
                    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                }
                break;
            }
            default: throw std::runtime_error("bad escape");
            }
        }
        expect('"');
        return out;
    }

    std::string s_;
    std::size_t i_ = 0;
};

// ---- running the program -------------------------------------------------------------------

struct RunResult {
    std::string out;
    std::string err;
    int exitCode = -1;
};

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

RunResult dump(const std::filesystem::path& file) {
    // Standard error goes to a file of its own because runShell hands back one text. The process
    // id in the name keeps test programs running at the same time apart; calls within one program
    // reuse the name, so the file is read and removed before returning.
    const auto errPath =
        std::filesystem::temp_directory_path() / ("kaln_dump_err_" + std::to_string(::getpid()));
    const std::string command = std::string("'") + KALN3D_EXECUTABLE + "' --dump '" +
                                file.string() + "' 2>'" + errPath.string() + "'";
    const test::ProgramRun run = test::runShell(command);
    RunResult r;
    r.out = run.output;
    r.exitCode = run.exitCode;
    r.err = slurp(errPath);
    std::filesystem::remove(errPath);
    return r;
}

class DumpCommand : public testing::Test {
  protected:
    // Encodes the header and list straight to bytes, without going through a Construction, so a
    // test controls each header field. The list is taken by value: callers move theirs in.
    std::filesystem::path write(const std::string& name, ElementList list, FileHeader h = {}) {
        const auto path = dir / name;
        const auto bytes = encodeConstruction(h, list);
        EXPECT_TRUE(replaceFileContents(path, bytes));
        return path;
    }

    // Must stay declared before dir, which is initialised from it; members are initialised in the
    // order of declaration.
    test::ScratchFolder scratch{"kaln_dump_test_"};
    const std::filesystem::path dir = scratch.path();
};

TEST_F(DumpCommand, ExitStatusAndOneLineMessageForEachFailure) {
    ElementList none;
    const auto good = write("good.k3d", std::move(none));
    std::string bytes = slurp(good);
    // The version is stored low byte first: 0x0BB8 is 3000, above the 2100 that the header test
    // reads back.
    bytes[15] = '\xB8'; // the version, after magic and product: 3000
    bytes[16] = '\x0B';
    std::ofstream(dir / "newer.k3d", std::ios::binary) << bytes;
    std::ofstream(dir / "garbage.k3d", std::ios::binary) << "KALN3D, but not really";
    // A pipe nobody writes to: opening it must not wait for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.k3d").c_str(), 0600), 0);

    struct Case {
        std::filesystem::path file;
        int exitCode;
    };
    // Code 2 covers what is missing or not a regular file, 3 a version too new and 4 contents that
    // are not a construction. /dev/zero never ends, so reading it to the end would hang the test.
    for (const Case& c :
         {Case{dir / "missing.k3d", 2}, Case{dir / "newer.k3d", 3}, Case{dir / "garbage.k3d", 4},
          Case{dir, 2}, Case{"/dev/zero", 2}, Case{dir / "pipe.k3d", 2}}) {
        SCOPED_TRACE(c.file.string());
        const RunResult r = dump(c.file);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.out.empty());
        // Must stop the test here: for an empty text size() - 1 wraps round to npos, which is also
        // what find returns, and the check below would pass.
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err; // exactly one line
    }
    const RunResult ok = dump(good);
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_TRUE(ok.err.empty());
}

TEST_F(DumpCommand, HeaderFieldsUnderTheirNames) {
    // Fields set here differ from those left alone, such as panY, viewDistance and turn, whose
    // expected values below are the header's defaults.
    FileHeader h;
    h.backgroundColour = 0x00102030;
    h.angleUnit = Radians;
    h.antialiasing = 1;
    h.viewerMode = 1;
    h.view.projection = 1;
    h.view.panX = 0.1f; // not a short decimal as a double
    h.view.tilt = -59.5f;
    h.view.axesLength = 2.25;
    h.view.autoRotate = 1;
    h.view.rotationSpeed = 3;
    const Json j = JsonParser(dump(write("h.k3d", ElementList{}, h)).out).parseDocument();
    EXPECT_EQ(j["version"].number(), 2100);
    EXPECT_EQ(j["angleUnit"].number(), 0);
    EXPECT_EQ(j["antialiasing"].number(), 1);
    EXPECT_EQ(j["viewerMode"].number(), 1);
    EXPECT_EQ(j["backgroundColour"].number(), 0x00102030);
    EXPECT_EQ(j["hiddenColour"].number(), h.hiddenColour);
    EXPECT_EQ(j["selectionColour"].number(), h.selectionColour);
    const Json& v = j["view"];
    EXPECT_EQ(v["projection"].number(), 1);
    // 0.1f widened to double is about 0.10000000149, so the dump must print enough digits to give
    // back exactly that value; a rounded 0.1 would fail.
    EXPECT_EQ(v["panX"].number(), static_cast<double>(0.1f));
    EXPECT_EQ(v["panY"].number(), 0);
    EXPECT_EQ(v["viewDistance"].number(), -15);
    EXPECT_EQ(v["tilt"].number(), -59.5);
    EXPECT_EQ(v["spareAngle"].number(), 0);
    EXPECT_EQ(v["turn"].number(), -135);
    EXPECT_EQ(v["axesShown"].number(), 1);
    EXPECT_EQ(v["axesArrows"].number(), 0);
    EXPECT_EQ(v["axesLength"].number(), 2.25);
    EXPECT_EQ(v["autoRotate"].number(), 1);
    EXPECT_EQ(v["rotationSpeed"].number(), 3);
    EXPECT_EQ(v["rotationReverse"].number(), 0);
    EXPECT_TRUE(j["elements"].array().empty());
}

TEST_F(DumpCommand, NamesAreEscapedIntoValidJson) {
    ElementList list;
    const std::string tricky = "q\"b\\s\x01\xE9\xC3\xA9"; // a quote, a backslash, a control,
                                                          // a Latin-1 é and a UTF-8 é
    list.append(createElement(ET_FREE_POINT, 2, 0, 0xFF))->name = tricky;
    list.append(createElement(ET_FREE_POINT, 2, 0, 0xFF));
    const Json j = JsonParser(dump(write("n.k3d", std::move(list))).out).parseDocument();
    const JsonArray& e = j["elements"].array();
    ASSERT_EQ(e.size(), 2u);
    // The lone byte E9 is not valid UTF-8, so it is taken as Latin-1 and becomes C3 A9. The pair
    // that was UTF-8 already passes unchanged, so both letters end up the same.
    EXPECT_EQ(e[0]["name"].string(), "q\"b\\s\x01\xC3\xA9\xC3\xA9");
    // An element without a name gives null, not an empty string.
    EXPECT_TRUE(e[1]["name"].isNull());
}

TEST_F(DumpCommand, NumbersThatJsonCannotHoldArePrintedAsNull) {
    ElementList list;
    auto* p = static_cast<PointElement*>(list.append(createElement(ET_FREE_POINT, 2, 0, 0xFF)));
    // One NaN, one infinity, as 1e310 overflows a double, and one ordinary number, which must
    // survive beside them.
    p->position = {std::nan(""), 1e300 * 1e10, 0.1};
    const Json j = JsonParser(dump(write("nan.k3d", std::move(list))).out).parseDocument();
    const JsonArray& pos = j["elements"].array()[0]["position"].array();
    EXPECT_TRUE(pos[0].isNull());
    EXPECT_TRUE(pos[1].isNull());
    EXPECT_EQ(pos[2].number(), 0.1);
}

// Lists the numbers of a value depth first, so [[1, 2], [3]] becomes 1, 2, 3. Booleans count as 1
// or 0 and null as NaN; a string adds nothing. Of an object just the four named keys are read, and
// a missing one throws.
std::vector<double> flatten(const Json& j) {
    std::vector<double> out;
    if (std::holds_alternative<double>(j.value))
        out.push_back(j.number());
    else if (std::holds_alternative<bool>(j.value))
        out.push_back(j.boolean() ? 1.0 : 0.0);
    else if (j.isNull())
        out.push_back(std::nan(""));
    else if (std::holds_alternative<JsonArray>(j.value))
        for (const Json& x : j.array())
            for (double d : flatten(x))
                out.push_back(d);
    else if (std::holds_alternative<JsonObject>(j.value)) // a locus sample, in key order
        for (const char* key : {"parameter", "defined", "first", "second"})
            for (double d : flatten(j[key]))
                out.push_back(d);
    return out;
}

TEST_F(DumpCommand, EveryExampleShowsTheGeometryOfTheConstructionInMemory) {
    for (const examples::Example& ex : examples::all()) {
        SCOPED_TRACE(ex.fileName);
        const auto file = std::filesystem::path(KALN_SOURCE_DIR) / "examples" / ex.fileName;
        const RunResult r = dump(file);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Json j = JsonParser(r.out).parseDocument();

        Construction built;
        ex.build(built);
        ElementList& list = built.currentList();
        // The elements are recomputed in the file's angle unit and numbered in list order before
        // comparing, since the indices are used below to find elements in the JSON and to check
        // parents.
        list.recompute(built.angleUnit);
        list.renumber();
        EXPECT_EQ(j["angleUnit"].number(), built.angleUnit);
        EXPECT_EQ(j["backgroundColour"].number(), built.backgroundColour);

        const JsonArray& elements = j["elements"].array();
        // Stops on a mismatch, because the indexing below relies on both sides having the same
        // number of elements.
        ASSERT_EQ(static_cast<int>(elements.size()), list.countAll());
        // For each item of geometry in memory, the same element and key are read from the JSON.
        // The list in memory thus decides what is compared, and a key absent from the dump throws.
        std::vector<examples::GeometryItem> dumped;
        for (const examples::GeometryItem& item : examples::geometryOf(list))
            dumped.push_back({item.index, item.key,
                              flatten(elements[static_cast<std::size_t>(item.index)][item.key])});
        EXPECT_EQ(dumped, examples::geometryOf(list));

        int i = 0;
        for (const Element* e = list.head(); e; e = e->next(), ++i) {
            const Json& d = elements[static_cast<std::size_t>(i)];
            EXPECT_EQ(d["index"].number(), i);
            EXPECT_EQ(d["type"].number(), e->type);
            EXPECT_EQ(d["kind"].number(), e->kind);
            EXPECT_EQ(d["colour"].number(), e->colour);
            EXPECT_EQ(d["visible"].boolean(), e->visible != 0);
            if (e->name)
                EXPECT_EQ(d["name"].string(), *e->name);
            else
                EXPECT_TRUE(d["name"].isNull());
            std::vector<double> parents;
            // Parents are dumped as indices into the element list, in the order the element holds
            // them.
            for (const Element* p : e->parents)
                parents.push_back(p->index);
            EXPECT_EQ(flatten(d["parents"]), parents);
        }
    }
}

TEST_F(DumpCommand, ClassFieldsUseTheirNames) {
    const auto file = std::filesystem::path(KALN_SOURCE_DIR) / "examples" / "loci.k3d";
    const Json j = JsonParser(dump(file).out).parseDocument();
    std::map<int, std::vector<std::string>> keysByType;
    for (const Json& e : j["elements"].array()) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : e.object())
            keys.push_back(k);
        // Drops the first eleven keys, which come before the fields of the element's own class,
        // and keeps the rest in order. If a type occurs several times, its last element counts.
        keysByType[static_cast<int>(e["type"].number())] =
            std::vector<std::string>(keys.begin() + 11, keys.end());
    }
    using Keys = std::vector<std::string>;
    // A type absent from the file would give an empty list here and so fail the comparison.
    EXPECT_EQ(keysByType[ET_PARAMETER],
              (Keys{"value", "valueValid", "decimals", "labelRect", "min", "max"}));
    EXPECT_EQ(keysByType[ET_LOCUS_OF_POINT], (Keys{"sampleCount", "samples"}));
    EXPECT_EQ(keysByType[ET_LOCUS_OF_POINT_ON_SURFACE], (Keys{"rowCount", "columnCount", "grid"}));
    EXPECT_EQ(keysByType[ET_POINT_ON_ELEMENT], (Keys{"position", "parameterU", "parameterV"}));
    EXPECT_EQ(keysByType[ET_POLYGON], (Keys{"vertexCount", "vertices", "planePoints"}));
    for (const Json& e : j["elements"].array()) {
        if (static_cast<int>(e["type"].number()) == ET_LOCUS_OF_POINT_ON_SURFACE) {
            // The grid is one flat array of 90 × 90 = 8100 samples, not an array of rows, and its
            // first sample is an array of four entries.
            EXPECT_EQ(e["grid"].array().size(), 90u * 90u);
            EXPECT_EQ(e["grid"].array()[0].array().size(), 4u);
        }
    }
}

} // namespace
} // namespace kaln
