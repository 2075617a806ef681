/*
 * Holds back OpenGL state changes until geometry needs them and answers where the viewer stands.
 * Primitives edit `want`; `apply` compares it with `applied` and sends the differences, after
 * drawing the batch collected under the old values. Immediate-mode drawing goes through
 * `beginImmediate`, so it must follow the edits to `want` and the colour. `setView` has to run
 * before the fog and near-plane questions, which read the axis and offsets it stores.
 */
#include "view/primitives/primitive_state.h"

#include <cmath>
#include <cstdio>

namespace kaln {

namespace {

void setSwitch(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

} // namespace

void DrawPrimitives::Cache::setView(const SceneTransform& t) {
    const auto& m = t.modelView.m;
    const auto& p = t.projection.m;
    parallelView = t.projectionKind == 1;
    // World to eye is R·w + t with R's rows (m0 m4 m8), (m1 m5 m9), (m2 m6 m10).
    const Vec3 translation{m[12], m[13], m[14]};
    const Vec3 rows[3] = {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};
    // The inverse of a pure turn is its transpose, so the eye is −Rᵀ·t, built from R's columns.
    // With no turn and a translation of (0, 0, −10) the eye is at (0, 0, 10).
    eye = -1.0 * Vec3{dot({m[0], m[1], m[2]}, translation), dot({m[4], m[5], m[6]}, translation),
                      dot({m[8], m[9], m[10]}, translation)};
    towardsViewer = rows[2];
    depthAxis = rows[2];
    depthOffset = m[14];
    clip = t.projection * t.modelView;
    // Solves the projection's depth terms for the near plane. For near 1 and far 3, central
    // projection has p[10] = −2 and p[14] = −3, giving −3 / −3 = 1; parallel has −1 and −2, giving
    // −1 / −1 = 1.
    nearDistance = parallelView ? (p[10] != 0.0 ? (p[14] + 1.0) / p[10] : 0.0)
                                : (p[10] != 1.0 ? p[14] / (p[10] - 1.0) : 0.0);
    detail = DetailScale(t);
}

void DrawPrimitives::Cache::setColour(uint32_t c, GLubyte alpha) {
    colour[0] = static_cast<GLubyte>(c & 0xFF);
    colour[1] = static_cast<GLubyte>((c >> 8) & 0xFF);
    colour[2] = static_cast<GLubyte>((c >> 16) & 0xFF);
    colour[3] = alpha;
}

void DrawPrimitives::Cache::apply(bool all) {
    const primitives::Switches& w = want;
    primitives::Switches& a = applied;
    if (!all && w == a)
        return;
    flush();
    if (all || w.lighting != a.lighting)
        setSwitch(GL_LIGHTING, w.lighting);
    if (all || w.twoSided != a.twoSided)
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, w.twoSided ? 1 : 0);
    if (all || w.blend != a.blend)
        setSwitch(GL_BLEND, w.blend);
    if (all || w.cull != a.cull)
        setSwitch(GL_CULL_FACE, w.cull);
    if (all || w.lineSmooth != a.lineSmooth)
        setSwitch(GL_LINE_SMOOTH, w.lineSmooth);
    if (all || w.lineStipple != a.lineStipple)
        setSwitch(GL_LINE_STIPPLE, w.lineStipple);
    if (all || w.cullFace != a.cullFace)
        glCullFace(w.cullFace);
    if (all || w.polygonMode != a.polygonMode)
        glPolygonMode(GL_FRONT_AND_BACK, w.polygonMode);
    // The comparison uses the unscaled width, so a new `pixelScale` alone reaches OpenGL only with
    // `all`.
    if (all || w.lineWidth != a.lineWidth)
        glLineWidth(w.lineWidth * pixelScale);
    if (all || w.pointSize != a.pointSize)
        glPointSize(w.pointSize * pixelScale);
    if (all || w.diffuseAlpha != a.diffuseAlpha) {
        const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, w.diffuseAlpha};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    }
    a = w;
}

void DrawPrimitives::Cache::beginImmediate() {
    apply();
    // `apply` returns before its own flush when no switch differs, so the batch still has to be
    // drawn here to keep the order.
    flush();
    // Immediate-mode vertices carry their own fog coordinates.
    if (!fullDetail)
        useFogSource(GL_FOG_COORD);
    glColor4ubv(colour);
}

void DrawPrimitives::Cache::useFogSource(GLint source) {
    if (fogFrame && source != fogSource) {
        glFogi(GL_FOG_COORD_SRC, source);
        fogSource = source;
    }
}

float DrawPrimitives::Cache::fogCoordinate(Vec3 p) const {
    return fogged ? static_cast<float>(std::fabs(dot(depthAxis, p) + depthOffset)) : 0.0f;
}

void DrawPrimitives::Cache::vertexAt(Vec3 p) const {
    if (fogFrame)
        glFogCoordf(fogCoordinate(p));
    glVertex3d(p.x, p.y, p.z);
}

bool DrawPrimitives::Cache::beyondNearPlane(Vec3 centre, double radius) const {
    // Eye space looks down −z, hence the sign. A centre 10 deep with radius 2 and near plane 1
    // passes, as 8 > 1; a ball touching the plane does not.
    const double depth = -(dot(depthAxis, centre) + depthOffset);
    return depth - radius > nearDistance;
}

void DrawPrimitives::Cache::reportTessellationError(GLenum code) {
    // Without a handler the flag stays unset, so a handler installed later in the frame still gets
    // the next error.
    if (errorReportedThisFrame || !errorHandler)
        return;
    errorReportedThisFrame = true;
    char text[160];
    std::snprintf(text, sizeof text, "Tessellation Error: %s\n",
                  reinterpret_cast<const char*>(gluErrorString(code)));
    errorHandler(text);
}

} // namespace kaln
