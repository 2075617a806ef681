// Flat surfaces: the transparent square of a plane, and polygons (the faces of regular
// polygons and solids too) cut into triangles by GLU's tessellator.

#include "scene/drawn_geometry.h"
#include "view/primitives/primitive_state.h"

namespace kaln {

using namespace primitives;

namespace {

// GLU tessellator callbacks; the polygon data is the primitives' cache.
void tessBegin(GLenum mode) {
    glBegin(mode);
}
void tessEnd() {
    glEnd();
}
void tessVertex(void* data) {
    glVertex3dv(static_cast<const GLdouble*>(data));
}
void tessCombine(GLdouble coords[3], void* /*vertexData*/[4], GLfloat /*weight*/[4], void** outData,
                 void* polygonData) {
    auto* cache = static_cast<DrawPrimitives::Cache*>(polygonData);
    cache->combinedVertices.push_back({coords[0], coords[1], coords[2]});
    *outData = cache->combinedVertices.back().data();
}
void tessError(GLenum code, void* polygonData) {
    static_cast<DrawPrimitives::Cache*>(polygonData)->reportTessellationError(code);
}

using GluCallback = void (*)();

} // namespace

void primitives::configureTessellator(GLUtesselator* t) {
    gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessCallback(t, GLU_TESS_BEGIN, reinterpret_cast<GluCallback>(&tessBegin));
    gluTessCallback(t, GLU_TESS_VERTEX, reinterpret_cast<GluCallback>(&tessVertex));
    gluTessCallback(t, GLU_TESS_END, reinterpret_cast<GluCallback>(&tessEnd));
    gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<GluCallback>(&tessCombine));
    gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<GluCallback>(&tessError));
}

void DrawPrimitives::drawPlaneSquare(const std::array<Vec3, 4>& corners, uint32_t colour) {
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.lighting = false;
    c.want.blend = true;
    c.setColour(colour, SURFACE_COLOUR_ALPHA);
    c.want.polygonMode = GL_FILL;
    c.beginImmediate();
    glBegin(GL_POLYGON);
    for (const Vec3& corner : corners)
        vertex(corner);
    glEnd();
    c.want.blend = blending;
    c.want.lighting = true;
}

void DrawPrimitives::drawPolygon(std::span<const Vec3> vertices, Vec3 n, uint32_t colour) {
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.blend = true;
    c.want.twoSided = true;
    c.setColour(colour);
    c.want.polygonMode = GL_FILL;
    c.want.diffuseAlpha = POLYGON_DIFFUSE_ALPHA;
    c.beginImmediate();

    // GLU keeps pointers to the vertices until the polygon ends: the buffer is filled
    // completely before the first vertex goes in.
    cleanPolygonVertices(vertices, c.polygonVertices);
    if (GLUtesselator* t = c.tessellator.get()) {
        gluTessBeginPolygon(t, &c);
        gluTessBeginContour(t);
        normal(n);
        gluTessNormal(t, n.x, n.y, n.z);
        for (auto& v : c.polygonVertices)
            gluTessVertex(t, v.data(), v.data());
        gluTessEndContour(t);
        gluTessEndPolygon(t);
    }
    c.combinedVertices.clear();

    c.want.diffuseAlpha = 1.0f;
    c.want.blend = blending;
}

} // namespace kaln
