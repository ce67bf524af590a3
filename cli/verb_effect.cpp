// quillon-tool effect KIND PARAM IN.bmp OUT.bmp: one picture effect at 100 % on a bitmap file.
#include "cli/verbs.h"

#include "common/numbers.h"
#include "main/pictures/effects.h"
#include "main/pictures/picture_reading.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace quillon::cli {
namespace {

int effectVerb(const QStringList& args, QTextStream&, QTextStream& err) {
    if (args.size() != 4) {
        err << "usage: quillon-tool effect KIND PARAM IN.bmp OUT.bmp\n";
        return 2;
    }
    effects::Kind kind;
    if (!effects::kindFromName(args[0], &kind)) {
        err << "quillon-tool effect: unknown effect '" << args[0]
            << "' (brightness, blur, mosaic, grayscale, negative, emboss)\n";
        return 2;
    }
    const qint64 parameter = toInteger(args[1]);
    allowLargePictures();
    QImageReader reader(args[2]);
    reader.setDecideFormatFromContent(true);
    const QImage in = reader.read();
    if (in.isNull()) {
        err << "quillon-tool effect: " << args[2] << ": not a readable picture ("
            << reader.errorString() << ")\n";
        return 1;
    }
    QImage grid(in.size(), QImage::Format_RGB32);
    grid.fill(Qt::white);
    {
        QPainter p(&grid);
        p.drawImage(0, 0, in);
    }
    effects::apply(grid, kind, int(std::clamp<qint64>(parameter, INT32_MIN, INT32_MAX)));
    // A 24-bit bitmap.
    if (!grid.convertToFormat(QImage::Format_RGB888).save(args[3], "BMP")) {
        err << "quillon-tool effect: " << args[3] << ": cannot be written\n";
        return 1;
    }
    return 0;
}

const VerbRegistration reg("effect", "KIND PARAM IN.bmp OUT.bmp", effectVerb);

} // namespace
} // namespace quillon::cli
