/*
 * Turns SVG files compiled into the program into icons, cursors and pixmaps. A number picks a file
 * through one map per resource folder; the maps are filled once, on the first lookup, after the
 * resource has been registered. The file is then rasterised onto a transparent pixmap. Finished
 * cursors are kept for later requests, while icons and pictures are rendered again on each call. A
 * number without a file gives a null result, except for cursors, which fall back to the arrow.
 */
#include "services/artwork.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <map>

// Outside any namespace: the macro declares the resource's registration function.
static void registerArtwork() {
    // When the resource sits in a static library, the linker can drop its initialiser and leave
    // the ":/" paths empty; this call refers to it explicitly.
    Q_INIT_RESOURCE(artwork);
}

namespace kaln {

namespace {

constexpr int ARROW_CURSOR = 135;

// x and y are pixels from the top left of the CURSOR_SIZE square pixmap, so they have to change
// along with that size.
struct HotSpot {
    int resource;
    int x;
    int y;
};

// Where each cursor points: the arrows at their tip, the others at their centre.
constexpr HotSpot HOT_SPOTS[] = {
    {135, 1, 1},   {136, 1, 1}, {138, 15, 15}, {139, 12, 12}, {140, 15, 15}, {142, 15, 15},
    {148, 15, 15}, {160, 1, 1}, {161, 1, 1},   {164, 1, 1},   {188, 15, 15},
};
// cursorForResource takes the fallback by position, as entry 0.
static_assert(HOT_SPOTS[0].resource == ARROW_CURSOR, "the arrow stands in for unknown cursors");

// The SVG files of one resource folder by the number that begins their names.
std::map<int, QString> filesIn(const QString& folder) {
    std::map<int, QString> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
        bool isNumber = false;
        // Without a dash the whole name is converted, so "135.svg" is no number and is skipped.
        const int id = name.section(QLatin1Char('-'), 0, 0).toInt(&isNumber);
        if (isNumber)
            files.emplace(id, dir.filePath(name));
    }
    return files;
}

// The order must match the array built in fileOf, which is indexed by these values.
enum class Folder { Icons, Cursors, Pictures, Bitmaps };

QString fileOf(Folder folder, int id) {
    static const std::array<std::map<int, QString>, 4> folders = [] {
        registerArtwork();
        return std::array{filesIn(QStringLiteral(":/icons")), filesIn(QStringLiteral(":/cursors")),
                          filesIn(QStringLiteral(":/pictures")),
                          filesIn(QStringLiteral(":/bitmaps"))};
    }();
    const std::map<int, QString>& files = folders[static_cast<std::size_t>(folder)];
    const auto it = files.find(id);
    return it == files.end() ? QString() : it->second;
}

// The picture `size` pixels square at a device pixel ratio.
QPixmap render(const QString& file, int size, int scale = 1) {
    QSvgRenderer svg(file);
    QPixmap pixmap(size * scale, size * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Painted in physical pixels while the ratio is still 1: size 30 at scale 2 fills 60 × 60
    // pixels, which then count as 30 × 30.
    svg.render(&p, QRectF(0, 0, pixmap.width(), pixmap.height()));
    p.end();
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

QIcon commandIcon(int command) {
    const QString file = fileOf(Folder::Icons, command);
    if (file.isEmpty())
        return {};
    QIcon icon;
    for (int scale : {1, 2})
        icon.addPixmap(render(file, ICON_SIZE, scale));
    return icon;
}

QCursor cursorForResource(int resource) {
    static std::map<int, QCursor> made;
    const auto it = made.find(resource);
    if (it != made.end())
        return it->second;
    const HotSpot* spot = nullptr;
    for (const HotSpot& h : HOT_SPOTS)
        if (h.resource == resource)
            spot = &h;
    QString file = fileOf(Folder::Cursors, resource);
    // Picture and hot spot are replaced together, so the arrow is not shown with another cursor's
    // hot spot.
    if (!spot || file.isEmpty()) {
        spot = &HOT_SPOTS[0];
        file = fileOf(Folder::Cursors, ARROW_CURSOR);
    }
    const QCursor cursor(render(file, CURSOR_SIZE), spot->x, spot->y);
    return made.emplace(resource, cursor).first->second;
}

QIcon desktopIcon() {
    // This path does not go through fileOf, so the resource has to be registered here too.
    registerArtwork();
    return QIcon(QStringLiteral(":/desktop/kaln3d.svg"));
}

QPixmap bitmapPicture(int resource, qreal scale) {
    const QString file = fileOf(Folder::Bitmaps, resource);
    if (file.isEmpty())
        return {};
    QSvgRenderer svg(file);
    const QSize size = svg.defaultSize();
    QPixmap pixmap(size * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    svg.render(&p, QRectF(0, 0, pixmap.width(), pixmap.height()));
    p.end();
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QPixmap dialogPicture(int id, int size) {
    const QString file = fileOf(Folder::Pictures, id);
    return file.isEmpty() ? QPixmap() : render(file, size);
}

} // namespace kaln
