// Build tool: renders the program's SVG icon into PNG files of the usual sizes for the
// desktop's icon theme. render_icon ICON.svg OUT_FOLDER SIZE... writes
// OUT_FOLDER/<SIZE>/kaln3d.png.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon ICON.svg OUT_FOLDER SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0)
            return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, size, size));
        p.end();
        const QString folder = QString::number(size);
        if (!out.mkpath(folder) || !image.save(out.filePath(folder + "/kaln3d.png"))) {
            std::fprintf(stderr, "render_icon: cannot write the %d-pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}
