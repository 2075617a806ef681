#include "scene/cursor.h"

#include "geometry/vector_math.h"

namespace kaln {

namespace {

// A crossing at depth 1 or beyond lies past the far plane or behind the viewer: the mouse is
// above the horizon of the plane.
bool onScreen(const SceneTransform& t, Vec3 x) {
    WindowPoint w;
    return projectPoint(t, x, w) && w.depth < 1.0;
}

} // namespace

bool updateCursorPoint(const SceneTransform& t, int mouseX, int mouseY, CursorState& cursor,
                       bool& cursorShown) {
    const PickRay ray = pickRay(t, mouseX, mouseY, PICK_NEAR_DEPTH);
    cursor.previousCursorPoint = cursor.cursorPoint;
    Vec3& k = cursor.cursorPoint;
    Vec3 x;
    if (cursor.heightMode) {
        // The vertical through the cursor, in a plane turned across the line of sight.
        const Vec3 n = ray.nearPoint;
        const bool met = linePlaneIntersection(ray.nearPoint, ray.farPoint, {k.x, k.y, 0.0},
                                               {k.x, k.y, 1.0}, {k.x + n.y, k.y - n.x, 0.0}, x);
        k.z = met && onScreen(t, x) ? x.z : 0.0;
    } else {
        const PlanePoints level = horizontalPlanePoints(k.z);
        if (linePlaneIntersection(ray.nearPoint, ray.farPoint, level.p0, level.p1, level.p2, x) &&
            onScreen(t, x)) {
            cursor.cursorPointValid = true;
            k.x = x.x;
            k.y = x.y;
        } else {
            cursor.cursorPointValid = false;
            cursorShown = false;
        }
    }
    if (!cursorShown)
        return false;
    cursorShown = false;
    return true;
}

} // namespace kaln
