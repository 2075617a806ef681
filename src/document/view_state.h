#pragma once

#include <cstdint>

namespace kaln {

// A construction's camera, axes and automatic rotation. The six camera words (panX to turn)
// are single precision: the construction file and the undo records keep them as floats.
struct ViewState {
    int32_t projection = 0; // 0 central (perspective), 1 parallel (orthographic)
    float panX = 0.0f;
    float panY = 0.0f;
    float viewDistance = -15.0f; // along the eye z axis; always negative
    float tilt = -60.0f;         // rotation about the x axis, degrees
    float spareAngle = 0.0f;     // kept in files and undo records, never used for drawing
    float turn = -135.0f;        // rotation about the z axis, degrees
    int32_t axesShown = 1;
    int32_t axesArrows = 0; // 0 lines with letters, 1 solid arrows
    double axesLength = 1.0;
    int32_t autoRotate = 0;
    int32_t rotationSpeed = 2; // 1, 2 or 3
    int32_t rotationReverse = 0;

    friend bool operator==(const ViewState&, const ViewState&) = default;
};

// The camera of the standard view "Centrar vista", which every new construction starts with.
inline constexpr float CENTRED_VIEW_DISTANCE = -15.0f;
inline constexpr float CENTRED_VIEW_TILT = -60.0f;
inline constexpr float CENTRED_VIEW_TURN = -135.0f;

} // namespace kaln
