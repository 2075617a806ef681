// The JavaScript interface of the web module: a construction opened from bytes, its
// elements, camera and drawn geometry, the mouse through the desktop's Interaction steps,
// parameters, undo and the language files. Everything is the core's own code; this file only
// turns its values into JavaScript ones.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/construction.h"
#include "document/construction_dump.h"
#include "document/construction_file.h"
#include "document/language_texts.h"
#include "expr/number_format.h"
#include "model/elements/numbers.h"
#include "model/elements/points.h"
#include "model/elements/texts.h"
#include "scene/camera.h"
#include "scene/projection.h"
#include "scene/scene_geometry.h"
#include "tools/construction_tools.h"
#include "tools/interaction.h"

using emscripten::val;

namespace kaln::web {

namespace {

// The texts the desktop shows when a file does not open ("The file cannot be opened.", "This
// file was made with a newer version...", "This file is not a KALN 3D construction.").
constexpr int32_t TXT_CANNOT_OPEN_FILE = 20007;
constexpr int32_t TXT_NEWER_VERSION = 20310;
constexpr int32_t TXT_NOT_A_CONSTRUCTION = 20315;
// What an invalid number shows in place of its value.
constexpr int32_t TXT_UNDEFINED = 20620;

int32_t loadMessageKey(int result) {
    switch (result) {
    case LOAD_READ: return 0;
    case LOAD_NEWER_VERSION: return TXT_NEWER_VERSION;
    case LOAD_NOT_CONSTRUCTION: return TXT_NOT_A_CONSTRUCTION;
    default: return TXT_CANNOT_OPEN_FILE;
    }
}

// The bytes of a Uint8Array (or any array of numbers). An array larger than a construction
// file may be is not copied: `tooLarge` says so.
std::vector<uint8_t> bytesOf(const val& array, bool& tooLarge) {
    const double length = array["length"].as<double>();
    tooLarge = !(length <= static_cast<double>(MAX_READ_FILE_BYTES));
    if (tooLarge)
        return {};
    return emscripten::convertJSArrayToNumberVector<uint8_t>(array);
}

val uint8ArrayOf(const std::vector<uint8_t>& bytes) {
    // A copy, so that the array outlives the module's memory growing.
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(), bytes.data()))
        .call<val>("slice");
}

val point3(Vec3 p) {
    val a = val::array();
    a.call<void>("push", p.x, p.y, p.z);
    return a;
}

// A JavaScript object {x, y, button, held, shift, ctrl, other} as the window's mouse input.
MouseInput mouseInputOf(const val& o) {
    MouseInput in;
    in.x = o["x"].as<int>();
    in.y = o["y"].as<int>();
    auto flag = [&o](const char* name) { return !o[name].isUndefined() && o[name].as<bool>(); };
    auto bits = [&o](const char* name) {
        return o[name].isUndefined() ? 0u : o[name].as<uint32_t>();
    };
    in.button = bits("button");
    in.held = bits("held");
    in.shift = flag("shift");
    in.ctrl = flag("ctrl");
    in.otherModifiers = flag("other");
    return in;
}

val outcomeOf(const InteractionOutcome& o) {
    val r = val::object();
    r.set("repaint", o.repaint);
    r.set("hoverChanged", o.hoverChanged);
    r.set("commandStatesChanged", o.commandStatesChanged);
    r.set("stepRecorded", o.stepRecorded);
    if (o.cursor) {
        r.set("cursorTool", o.cursor->tool);
        r.set("dragging", o.cursor->dragging);
    }
    return r;
}

// The page has no dialogs yet: questions are answered with Cancel, and what an editor would
// open is remembered for the page to show.
class PageDialogs : public ToolDialogs {
  public:
    std::string lastRequest;
    int32_t lastElement = -1;

    std::optional<int32_t> askSideCount() override { return std::nullopt; }
    std::optional<int32_t> askSolid() override { return std::nullopt; }
    void runFixedPointsDialog(Construction&, Element* point) override {
        request("fixed points", point);
    }
    void editProperties(Construction&, Element& element) override {
        request("properties", &element);
    }
    void editText(Construction&, Element& text) override { request("text", &text); }
    void newText(Construction&, int, int) override { request("new text", nullptr); }
    void editParameter(Construction&, Element& parameter) override {
        request("parameter", &parameter);
    }
    void openCalculator(Construction&, bool, Element* number) override {
        request("calculator", number);
    }
    void pickNumber(Element& number) override { request("pick number", &number); }
    void showError(int32_t textKey) override {
        lastRequest = "error";
        lastElement = textKey;
    }

  private:
    void request(const char* what, Element* e) {
        lastRequest = what;
        lastElement = e ? e->index : -1;
    }
};

class PageFrame : public ToolFrame {};

} // namespace

// One construction shown in one view of the page.
class Document {
  public:
    Document()
        : tools_(state_, dialogs_, frame_), interaction_(tools_),
          construction_(std::make_unique<Construction>()) {
        attach();
    }
    ~Document() {
        interaction_.setDocument(nullptr);
        tools_.setDocument(nullptr, 0, 0);
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // ---- bytes in and out ---------------------------------------------------------------

    // The reader's result: 0 cannot open, 1 read, 2 newer version, 3 not a construction.
    // On any result but 1 the construction shown stays as it was.
    int open(const val& array) {
        bool tooLarge = false;
        const std::vector<uint8_t> bytes = bytesOf(array, tooLarge);
        if (tooLarge)
            return LOAD_CANNOT_OPEN;
        auto opened = std::make_unique<Construction>();
        const LoadResult result = readConstruction(*opened, bytes);
        if (result != LOAD_READ)
            return result;
        opened->isNew = false;
        opened->currentList().recompute(opened->angleUnit);
        detach();
        construction_ = std::move(opened);
        // The first state of a document is a step of its own, yet not a modification.
        construction_->recordStep(RECORD_INITIAL, false);
        construction_->modified = false;
        attach();
        return result;
    }

    // The construction file's bytes, as the desktop saves them.
    val save() {
        finishParameter();
        Construction& c = *construction_;
        const std::vector<uint8_t> bytes =
            encodeConstruction(headerOf(c, c.viewerMode), c.currentList());
        c.modified = false;
        return uint8ArrayOf(bytes);
    }

    // The current list as `kaln3d --dump` prints a file.
    std::string dump() {
        Construction& c = *construction_;
        return constructionJson(headerOf(c, c.viewerMode), c.currentList());
    }

    bool modified() const { return construction_->modified; }
    int angleUnit() const { return construction_->angleUnit; }
    uint32_t backgroundColour() const { return construction_->backgroundColour; }

    // ---- the elements ------------------------------------------------------------------

    val elements() {
        ElementList& list = construction_->currentList();
        list.renumber();
        val out = val::array();
        for (const Element* e = list.head(); e; e = e->next())
            out.call<void>("push", elementOf(*e));
        return out;
    }

    // Where a point is, null for anything else.
    val pointPosition(int index) {
        const Element* e = construction_->currentList().at(index);
        if (!e || e->kind != EK_POINT)
            return val::null();
        return point3(static_cast<const PointElement*>(e)->position);
    }

    // ---- camera --------------------------------------------------------------------------

    val view() const {
        const ViewState& v = construction_->view;
        val o = val::object();
        o.set("projection", v.projection);
        o.set("panX", v.panX);
        o.set("panY", v.panY);
        o.set("viewDistance", v.viewDistance);
        o.set("tilt", v.tilt);
        o.set("turn", v.turn);
        o.set("axesShown", v.axesShown != 0);
        o.set("axesArrows", v.axesArrows != 0);
        o.set("axesLength", v.axesLength);
        o.set("autoRotate", v.autoRotate != 0);
        o.set("rotationSpeed", v.rotationSpeed);
        o.set("rotationReverse", v.rotationReverse != 0);
        return o;
    }

    // The projection and model-view matrices (column-major) and viewport of the view.
    val transform() const {
        const SceneTransform t = sceneTransform(construction_->view, width_, height_);
        val o = val::object();
        o.set("projection", matrixOf(t.projection));
        o.set("modelView", matrixOf(t.modelView));
        val viewport = val::array();
        for (int v : t.viewport)
            viewport.call<void>("push", v);
        o.set("viewport", viewport);
        return o;
    }

    // Where a scene point shows in the view: {x, y (downwards), depth}, or null behind the eye.
    val project(double x, double y, double z) const {
        WindowPoint w;
        if (!projectPoint(sceneTransform(construction_->view, width_, height_), {x, y, z}, w))
            return val::null();
        val o = val::object();
        o.set("x", w.x);
        o.set("y", height_ - w.y);
        o.set("depth", w.depth);
        return o;
    }

    // The view's size in device pixels and its screen's height / 600.
    void setViewport(int width, int height, double screenScale) {
        width_ = width;
        height_ = height;
        screenScale_ = screenScale;
        interaction_.setViewSize(width, height, screenScale);
        tools_.setViewSize(width, height);
    }

    // One navigation step of the mouse from (x0, y0) to (x1, y1): mode 42 move view, 43
    // zoom, 44 rotate view.
    void navigate(int mode, bool shift, int x0, int y0, int x1, int y1) {
        kaln::navigate(construction_->view, static_cast<NavigationMode>(mode), shift, x0, y0, x1,
                       y1, screenScale_);
    }
    // A standard view command (32802-32808).
    void standardView(int command) {
        setStandardView(construction_->view, command);
        construction_->recordStep(RECORD_VIEW, false);
    }
    void autoRotateStep() { kaln::autoRotateStep(construction_->view); }
    // The camera set from an object as view() gives it (the page's "restore view" puts the
    // file's back), recorded as a view step like a standard view.
    void setView(const val& o) {
        ViewState& v = construction_->view;
        v.projection = o["projection"].as<int>();
        v.panX = o["panX"].as<float>();
        v.panY = o["panY"].as<float>();
        v.viewDistance = o["viewDistance"].as<float>();
        v.tilt = o["tilt"].as<float>();
        v.turn = o["turn"].as<float>();
        construction_->recordStep(RECORD_VIEW, false);
    }
    // The end of a run of navigation steps the page makes without the mouse (wheel, keys,
    // pinch): one view step, as a navigation drag records at its release.
    void recordViewStep() { construction_->recordStep(RECORD_VIEW, false); }
    // Whether the hovered element's cursor message is shown (a drag hides it).
    bool cursorMessageShown() const { return interaction_.labelShown(); }

    // ---- drawn geometry ----------------------------------------------------------------------

    // What a frame of the view draws, as flat arrays: points [x, y, z] with colours, flat
    // flags and sizes; lines as pairs of ends; triangles with normals and RGBA colours; labels.
    val scene() {
        Construction& c = *construction_;
        const SceneTransform t = sceneTransform(c.view, width_, height_);
        SceneStyle style;
        style.showHidden = tools_.showHidden();
        style.hiddenColour = c.hiddenColour;
        style.selectionColour = c.selectionColour;
        style.labelColour = c.labelColour;
        style.labelFont = c.labelFont;
        style.invalidValueText = invalidValueText_;
        style.axesShown = c.view.axesShown != 0;
        style.axesArrows = c.view.axesArrows != 0;
        style.axesLength = c.view.axesLength;
        SceneGeometry g;
        buildSceneGeometry(c.currentList(), t, style, g);
        return geometryOf(g);
    }

    // The text an invalid number shows (the language's "undefined").
    void setInvalidValueText(const std::string& text) { invalidValueText_ = text; }

    // The page measured a number's, coordinates display's or text's label: its extent is
    // what picking tests.
    void setLabelSize(int index, int width, int height) {
        Element* e = construction_->currentList().at(index);
        LabelRect* r = nullptr;
        if (e && e->kind == EK_NUMBER)
            r = &static_cast<NumberElement*>(e)->labelRect;
        else if (e && e->kind == EK_COORDINATES)
            r = &static_cast<CoordinatesElement*>(e)->labelRect;
        else if (e && e->kind == EK_TEXT)
            r = &static_cast<TextElement*>(e)->labelRect;
        if (!r)
            return;
        r->right = r->left + width;
        r->bottom = r->top + height;
    }

    // ---- the mouse ---------------------------------------------------------------------------

    val press(const val& input) { return outcomeOf(interaction_.press(mouseInputOf(input))); }
    val move(const val& input) { return outcomeOf(interaction_.move(mouseInputOf(input))); }
    val release(const val& input) { return outcomeOf(interaction_.release(mouseInputOf(input))); }
    val doubleClick(const val& input) {
        return outcomeOf(interaction_.doubleClick(mouseInputOf(input)));
    }
    val leave() { return outcomeOf(interaction_.leave()); }
    // A key pressed ("shift", "control" or any other) or released while the view has the
    // focus: Shift moves the 3D cursor, and so a dragged point, up and down.
    val keyPress(const std::string& key) {
        return outcomeOf(interaction_.keyPress(key == "shift"     ? ViewKey::Shift
                                               : key == "control" ? ViewKey::Control
                                                                  : ViewKey::Other));
    }
    val keyRelease() { return outcomeOf(interaction_.keyRelease()); }
    // Before each frame, as the desktop's view does: the 3D cursor follows the mouse; the
    // marker to draw, or null.
    val frame() {
        const std::optional<Vec3> marker = interaction_.placeCursorForFrame();
        return marker ? point3(*marker) : val::null();
    }

    // What lies under the mouse after the last step: {index, hitPoint, candidate}, or null.
    val hover() const {
        const std::optional<Hover>& h = interaction_.hover();
        if (!h || !h->element)
            return val::null();
        val o = val::object();
        o.set("index", h->isCandidate() ? -1 : h->element->index);
        o.set("candidate", h->isCandidate());
        o.set("type", h->element->type);
        o.set("hitPoint", point3(h->hitPoint));
        return o;
    }

    // The element the hover rules find at a pixel, -1 for none (the hover moves there).
    int elementAt(int x, int y) {
        construction_->currentList().renumber();
        tools_.searchHover(x, y);
        const std::optional<Hover>& h = interaction_.hover();
        return h && h->element && !h->isCandidate() ? h->element->index : -1;
    }

    void setTool(int tool) { tools_.setToolMode(static_cast<ToolMode>(tool), CHOOSE_TOOL); }
    int tool() const { return tools_.tool(); }
    void setShowHidden(bool show) { tools_.setShowHidden(show); }
    std::string lastRequest() const { return dialogs_.lastRequest; }
    int lastRequestElement() const { return dialogs_.lastElement; }

    // ---- parameters --------------------------------------------------------------------------

    // Moves a parameter (list position `index`) to `value` and recomputes, as the parameter
    // dialog's slider does: the first move works on a copy of the list, which
    // finishParameter() makes one undo step. False for an element that is no parameter.
    bool setParameter(int index, double value) {
        Construction& c = *construction_;
        Element* e = c.currentList().at(index);
        if (!e || e->type != ET_PARAMETER)
            return false;
        if (!parameterPending_) {
            c.installList(ElementList::copyList(c.currentList()));
            parameterPending_ = true;
            e = c.currentList().at(index);
        }
        static_cast<ParameterElement*>(e)->value = value;
        c.currentList().recompute(c.angleUnit);
        tools_.listReplaced();
        return true;
    }
    void finishParameter() {
        if (!parameterPending_)
            return;
        parameterPending_ = false;
        construction_->recordStep(RECORD_LIST, false);
    }

    // ---- undo --------------------------------------------------------------------------------

    bool canUndo() const { return parameterPending_ || construction_->canUndo(); }
    bool canRedo() const { return !parameterPending_ && construction_->canRedo(); }
    void undo() {
        finishParameter();
        construction_->undo();
    }
    void redo() {
        finishParameter();
        construction_->redo();
    }
    int steps() const { return static_cast<int>(construction_->history().count()); }

  private:
    void attach() {
        Construction& c = *construction_;
        c.observer.restartTool = [this] {
            // What the mouse was over belongs to the lists just replaced.
            interaction_.clearHover();
            tools_.setToolMode(tools_.tool(), RESTART_TOOL);
        };
        interaction_.setDocument(&c);
        interaction_.setViewSize(width_, height_, screenScale_);
        tools_.setDocument(&interaction_, width_, height_);
        // A document window starts with the selection tool, as activation chooses it.
        tools_.setToolMode(TOOL_SELECT, CHOOSE_TOOL);
        parameterPending_ = false;
    }
    void detach() {
        interaction_.setDocument(nullptr);
        tools_.setDocument(nullptr, 0, 0);
    }

    static val matrixOf(const Matrix4& m) {
        val a = val::array();
        for (double v : m.m)
            a.call<void>("push", v);
        return a;
    }

    val elementOf(const Element& e) const {
        val o = val::object();
        o.set("index", e.index);
        o.set("type", e.type);
        o.set("kind", e.kind);
        o.set("name", e.name ? val(*e.name) : val::null());
        o.set("visible", e.visible != 0);
        o.set("showLabel", e.showLabel != 0);
        o.set("defined", e.defined != 0);
        o.set("selected", e.selected != 0);
        o.set("colour", e.colour);
        o.set("size", e.size);
        o.set("shape", e.shape);
        val parents = val::array();
        for (const Element* p : e.parents)
            parents.call<void>("push", p ? p->index : -1);
        o.set("parents", parents);
        if (e.kind == EK_NUMBER) {
            const auto& n = static_cast<const NumberElement&>(e);
            o.set("value", n.value);
            o.set("valueValid", n.valueValid != 0);
            o.set("decimals", n.decimals);
            o.set("valueText",
                  n.valueValid ? formatNumber(n.value, n.decimals) : invalidValueText_);
            if (e.type == ET_PARAMETER) {
                const auto& p = static_cast<const ParameterElement&>(e);
                o.set("min", p.min);
                o.set("max", p.max);
            }
        } else if (e.kind == EK_TEXT) {
            o.set("content", static_cast<const TextElement&>(e).content);
        } else if (e.kind == EK_POINT) {
            o.set("position", point3(static_cast<const PointElement&>(e).position));
        }
        return o;
    }

    static val geometryOf(const SceneGeometry& g) {
        std::vector<float> pointPositions, pointSizes, linePositions, lineWidths;
        std::vector<float> trianglePositions, triangleNormals;
        std::vector<uint8_t> pointFlat, lineFlat, lineFogged, triangleColours, triangleLit;
        std::vector<uint32_t> pointColours, lineColours;
        std::vector<int32_t> pointElements, lineElements, triangleElements;
        std::vector<float> lineHeads;
        auto push3 = [](std::vector<float>& v, Vec3 p) {
            v.insert(v.end(),
                     {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        };
        for (const DrawnPoint& p : g.points) {
            push3(pointPositions, p.position);
            pointColours.push_back(p.colour);
            pointFlat.push_back(p.flat);
            pointSizes.push_back(static_cast<float>(p.size));
            pointElements.push_back(p.element);
        }
        for (const DrawnLine& l : g.lines) {
            push3(linePositions, l.from);
            push3(linePositions, l.to);
            lineColours.push_back(l.colour);
            lineFlat.push_back(l.flat);
            lineFogged.push_back(l.fogged);
            lineWidths.push_back(static_cast<float>(l.width));
            lineHeads.insert(lineHeads.end(),
                             {static_cast<float>(l.headLength), static_cast<float>(l.headRadius)});
            lineElements.push_back(l.element);
        }
        for (const DrawnTriangle& t : g.triangles) {
            for (const Vec3& c : t.corners) {
                push3(trianglePositions, c);
                push3(triangleNormals, t.normal);
                triangleColours.insert(triangleColours.end(),
                                       {static_cast<uint8_t>(t.colour & 0xFF),
                                        static_cast<uint8_t>((t.colour >> 8) & 0xFF),
                                        static_cast<uint8_t>((t.colour >> 16) & 0xFF), t.alpha});
            }
            triangleElements.push_back(t.element);
            triangleLit.push_back(t.lit);
        }
        auto array = [](const char* type, const auto& v) {
            return val::global(type)
                .new_(emscripten::typed_memory_view(v.size(), v.data()))
                .template call<val>("slice");
        };
        val points = val::object();
        points.set("positions", array("Float32Array", pointPositions));
        points.set("colours", array("Uint32Array", pointColours));
        points.set("flat", array("Uint8Array", pointFlat));
        points.set("sizes", array("Float32Array", pointSizes));
        points.set("elements", array("Int32Array", pointElements));
        val lines = val::object();
        lines.set("positions", array("Float32Array", linePositions));
        lines.set("colours", array("Uint32Array", lineColours));
        lines.set("flat", array("Uint8Array", lineFlat));
        lines.set("fogged", array("Uint8Array", lineFogged));
        lines.set("widths", array("Float32Array", lineWidths));
        lines.set("heads", array("Float32Array", lineHeads));
        lines.set("elements", array("Int32Array", lineElements));
        val triangles = val::object();
        triangles.set("positions", array("Float32Array", trianglePositions));
        triangles.set("normals", array("Float32Array", triangleNormals));
        triangles.set("colours", array("Uint8Array", triangleColours));
        triangles.set("elements", array("Int32Array", triangleElements));
        triangles.set("lit", array("Uint8Array", triangleLit));
        val labels = val::array();
        static const char* const KINDS[] = {"name", "number", "coordinates", "text"};
        for (const DrawnLabel& l : g.labels) {
            val o = val::object();
            o.set("kind", std::string(KINDS[static_cast<int>(l.kind)]));
            o.set("text", l.text);
            o.set("x", l.x);
            o.set("y", l.y);
            o.set("depth", l.depth);
            o.set("colour", l.colour);
            o.set("fontHeight", l.font.height);
            o.set("fontWeight", l.font.weight);
            o.set("element", l.element);
            labels.call<void>("push", o);
        }
        val out = val::object();
        out.set("points", points);
        out.set("lines", lines);
        out.set("triangles", triangles);
        out.set("labels", labels);
        return out;
    }

    PickState state_;
    PageDialogs dialogs_;
    PageFrame frame_;
    ConstructionTools tools_;
    Interaction interaction_;
    std::unique_ptr<Construction> construction_;
    int width_ = 800;
    int height_ = 600;
    double screenScale_ = 1.0;
    bool parameterPending_ = false;
    std::string invalidValueText_;
};

// `kaln3d --dump` on a file's bytes: {result, json}; the JSON only when the file was read.
val dumpConstruction(const val& array) {
    bool tooLarge = false;
    const std::vector<uint8_t> bytes = bytesOf(array, tooLarge);
    ConstructionFileData data;
    const LoadResult result = tooLarge ? LOAD_CANNOT_OPEN : readConstructionBytes(bytes, data);
    val out = val::object();
    out.set("result", static_cast<int>(result));
    if (result == LOAD_READ) {
        data.list.recompute(static_cast<AngleUnit>(data.header.angleUnit));
        out.set("json", constructionJson(data.header, data.list));
    }
    return out;
}

// The texts of one language file.
class Language {
  public:
    Language(const std::string& fileName, const val& array) {
        bool tooLarge = false;
        const std::vector<uint8_t> bytes = bytesOf(array, tooLarge);
        texts_ = LanguageTexts(
            fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::string textOf(int key) const { return texts_.textOf(key); }
    std::string name() const { return texts_.textOf(LANGUAGE_NAME_KEY); }
    int entryCount() const { return static_cast<int>(texts_.entries().size()); }

  private:
    LanguageTexts texts_;
};

EMSCRIPTEN_BINDINGS(kaln_web) {
    using emscripten::class_;
    using emscripten::function;
    function("dumpConstruction", &dumpConstruction);
    function("loadMessageKey", &loadMessageKey);
    function("formatNumber", &formatNumber);
    emscripten::constant("LOAD_CANNOT_OPEN", static_cast<int>(LOAD_CANNOT_OPEN));
    emscripten::constant("LOAD_READ", static_cast<int>(LOAD_READ));
    emscripten::constant("LOAD_NEWER_VERSION", static_cast<int>(LOAD_NEWER_VERSION));
    emscripten::constant("LOAD_NOT_CONSTRUCTION", static_cast<int>(LOAD_NOT_CONSTRUCTION));
    emscripten::constant("MAX_FILE_BYTES", static_cast<double>(MAX_READ_FILE_BYTES));
    emscripten::constant("TXT_UNDEFINED", TXT_UNDEFINED);

    class_<Document>("Document")
        .constructor<>()
        .function("open", &Document::open)
        .function("save", &Document::save)
        .function("dump", &Document::dump)
        .function("modified", &Document::modified)
        .function("angleUnit", &Document::angleUnit)
        .function("backgroundColour", &Document::backgroundColour)
        .function("elements", &Document::elements)
        .function("pointPosition", &Document::pointPosition)
        .function("view", &Document::view)
        .function("transform", &Document::transform)
        .function("project", &Document::project)
        .function("setViewport", &Document::setViewport)
        .function("navigate", &Document::navigate)
        .function("standardView", &Document::standardView)
        .function("autoRotateStep", &Document::autoRotateStep)
        .function("setView", &Document::setView)
        .function("recordViewStep", &Document::recordViewStep)
        .function("cursorMessageShown", &Document::cursorMessageShown)
        .function("scene", &Document::scene)
        .function("setInvalidValueText", &Document::setInvalidValueText)
        .function("setLabelSize", &Document::setLabelSize)
        .function("press", &Document::press)
        .function("move", &Document::move)
        .function("release", &Document::release)
        .function("doubleClick", &Document::doubleClick)
        .function("leave", &Document::leave)
        .function("keyPress", &Document::keyPress)
        .function("keyRelease", &Document::keyRelease)
        .function("frame", &Document::frame)
        .function("hover", &Document::hover)
        .function("elementAt", &Document::elementAt)
        .function("setTool", &Document::setTool)
        .function("tool", &Document::tool)
        .function("setShowHidden", &Document::setShowHidden)
        .function("lastRequest", &Document::lastRequest)
        .function("lastRequestElement", &Document::lastRequestElement)
        .function("setParameter", &Document::setParameter)
        .function("finishParameter", &Document::finishParameter)
        .function("canUndo", &Document::canUndo)
        .function("canRedo", &Document::canRedo)
        .function("undo", &Document::undo)
        .function("redo", &Document::redo)
        .function("steps", &Document::steps);

    class_<Language>("Language")
        .constructor<std::string, val>()
        .function("textOf", &Language::textOf)
        .function("name", &Language::name)
        .function("entryCount", &Language::entryCount);
}

} // namespace kaln::web
