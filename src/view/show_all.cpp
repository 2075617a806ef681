#include "view/show_all.h"

#include <QFontMetrics>
#include <QString>

#include "scene/drawn_scene.h"
#include "scene/view_fit.h"
#include "view/scene_text.h"

namespace kaln {

bool showAll(Construction& construction, int width, int height, bool showHidden,
             double pixelRatio) {
    const float scale = static_cast<float>(pixelRatio > 0.0 ? pixelRatio : 1.0);
    DrawnSceneStyle style = drawnSceneStyle(construction, showHidden, scale);
    // The axes are a frame of reference, not part of the figure: they count only when
    // there is nothing else to show.
    const bool axes = style.axes;
    style.axes = false;
    DrawnScene scene = drawnScene(construction.currentList(), style);
    if (scene.empty() && axes) {
        style.axes = true;
        scene = drawnScene(construction.currentList(), style);
    }
    const LabelMeasure measure = [scale](const DrawnNameLabel& label) {
        const QFontMetrics metrics(fontFromRecord(label.font, scale));
        const QString text = QString::fromStdString(label.text);
        return LabelExtent{metrics.horizontalAdvance(text), metrics.height()};
    };
    return fitViewToScene(construction.view, width, height, scene, measure,
                          showAllMargin(width, height));
}

} // namespace kaln
