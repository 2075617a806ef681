// The primitives' life on a context and the frame around them: the tessellator and the
// fixed meshes made once, the fog and switches each frame starts from, and what is handed
// back to OpenGL when it ends.

#include "view/primitives/primitive_state.h"

namespace kaln {

using namespace primitives;

DrawPrimitives::DrawPrimitives() : cache_(std::make_unique<Cache>()) {}
DrawPrimitives::~DrawPrimitives() = default;

bool DrawPrimitives::initialized() const {
    return cache_->ready;
}

void DrawPrimitives::initialize() {
    Cache& c = *cache_;
    c.tessellator.reset(gluNewTess());
    if (c.tessellator)
        configureTessellator(c.tessellator.get());
    // Buffers of an earlier context went with it.
    c.dropMeshes(/*contextGone=*/true);
    // The quadrics are built once at unit size; drawing places and scales them.
    if (!c.ready) {
        c.pointSphere = unitSphere(POINT_SPHERE_DIVISIONS, POINT_SPHERE_DIVISIONS);
        c.surfaceSphere = unitSphere(SURFACE_SPHERE_DIVISIONS, SURFACE_SPHERE_DIVISIONS);
        c.tube = unitTube(TUBE_SLICES, 1.0);
        c.cone = unitTube(CONE_SLICES, 0.0);
        c.batch.reserve(BATCH_VERTEX_LIMIT);
        c.batchIndices.reserve(BATCH_VERTEX_LIMIT * 6);
    }
    c.ready = true;
}

void DrawPrimitives::release() {
    cache_->batch.clear();
    cache_->batchIndices.clear();
    cache_->disableMeshArrays();
    cache_->dropMeshes(/*contextGone=*/false);
}

void DrawPrimitives::beginFrame(const SceneTransform& transform, float clearRed, float clearGreen,
                                float clearBlue, bool antialiasing, bool fullDetail) {
    Cache& c = *cache_;
    c.fullDetail = fullDetail;
    c.setView(transform);
    c.fogColour[0] = clearRed;
    c.fogColour[1] = clearGreen;
    c.fogColour[2] = clearBlue;
    c.errorReportedThisFrame = false;
    c.batch.clear();
    c.batchIndices.clear();
    // The fog parameters hold for the whole frame; the straight primitives only switch it.
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogf(GL_FOG_START, 10.0f);
    glFogf(GL_FOG_END, 100.0f);
    glFogf(GL_FOG_DENSITY, 0.02f);
    glFogfv(GL_FOG_COLOR, c.fogColour);
    c.fogFrame = transform.projectionKind == 0;
    c.fogged = false;
    if (c.fogFrame) {
        glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        c.fogSource = GL_FOG_COORD;
        glFogCoordf(0.0f);
        glEnable(GL_FOG);
    } else {
        glDisable(GL_FOG);
    }
    // The unit meshes are scaled by the model-view matrix, their normals with them.
    if (!fullDetail)
        glEnable(GL_NORMALIZE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    Switches& w = c.want;
    w.lighting = true;
    w.twoSided = true;
    w.blend = antialiasing;
    w.cull = false;
    w.lineSmooth = antialiasing;
    w.lineStipple = false;
    w.diffuseAlpha = 1.0f;
    c.apply(/*all=*/true);
}

void DrawPrimitives::setPixelScale(float scale) {
    // Set before beginFrame, which hands every switch to OpenGL again.
    cache_->pixelScale = scale > 0.0f ? scale : 1.0f;
}

void DrawPrimitives::endFrame() {
    Cache& c = *cache_;
    c.apply();
    c.flush();
    c.disableMeshArrays();
    if (!c.fullDetail) {
        glDisable(GL_NORMALIZE);
        c.meshes.endFrame();
    }
    if (c.fogFrame) {
        glDisable(GL_FOG);
        glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
        c.fogSource = GL_FRAGMENT_DEPTH;
        glFogCoordf(0.0f);
    }
    c.fogFrame = false;
    c.fogged = false;
}

void DrawPrimitives::applyState() {
    Cache& c = *cache_;
    c.apply();
    c.flush();
    c.disableMeshArrays();
    if (!c.fullDetail)
        c.useFogSource(GL_FOG_COORD);
    // A raster position takes the current fog coordinate: texts are never fogged.
    if (c.fogFrame)
        glFogCoordf(0.0f);
}

void DrawPrimitives::setTriangleCapture(TriangleCapture* capture) {
    cache_->capture = capture;
}

TorusCacheStats DrawPrimitives::torusCacheStats() const {
    return cache_->meshes.torusStats();
}

void DrawPrimitives::setTessellationErrorHandler(std::function<void(const std::string&)> handler) {
    cache_->errorHandler = std::move(handler);
}

// ---- Fog ------------------------------------------------------------------------------------

void DrawPrimitives::fogOn(int projection) {
    if (projection == 0)
        cache_->fogged = cache_->fogFrame;
}

void DrawPrimitives::fogOff() {
    Cache& c = *cache_;
    c.fogged = false;
    if (c.fogFrame)
        glFogCoordf(0.0f);
}

} // namespace kaln
