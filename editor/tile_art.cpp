/*
 * Turns tile codes 0 to 9 into pictures. PaintMarker draws a coloured shape for each code from
 * proportional rectangles and arrows. GamePictures builds one 32 x 32 image per code from the game
 * folder's tile strip, with the lander or enemy sprite centred on top. key() lets callers notice
 * when the folder or document names have changed.
 */
#include "tile_art.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include "map_document.h"

namespace {

// A tile strip is one row of frames of this size side by side, so its frame count is its width
// divided by 32.
constexpr int kFrame = 32;  // the game's tiles are 32 x 32 pixels

// The game's frame of the tile strip for each code (the exit shown locked).
constexpr int kTileFrame[10] = {0, 1, 2, 3, 0, 4, 0, 0, 6, 7};

// The game draws its sprites with cyan as the transparent colour.
QImage WithCyanTransparent(const QImage& in) {
    // Converting to ARGB32 makes each pixel a QRgb that can be edited in place. The alpha byte is
    // masked out of the comparison, and a match becomes fully transparent black.
    QImage img = in.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((row[x] & 0xFFFFFF) == 0x00FFFF) row[x] = 0;
    }
    return img;
}

// A file that fails to load comes back as a null image, which callers check with isNull().
QImage LoadPicture(const QString& path) {
    QImage img(path);
    return img.isNull() ? img : WithCyanTransparent(img);
}

// Sizes are in sixteenths of the square's width. With a 32-pixel square, u is 2 and the arrow runs
// from 4 to 28 pixels, with heads 8 pixels deep and a shaft 6 pixels thick.
void DoubleArrow(QPainter& p, const QRectF& c, bool horizontal, const QColor& colour) {
    const double u = c.width() / 16.0;
    QPainterPath path;
    if (horizontal) {
        const double y = c.center().y();
        path.moveTo(c.left() + 2 * u, y);
        path.lineTo(c.left() + 6 * u, y - 4 * u);
        path.lineTo(c.left() + 6 * u, y - 1.5 * u);
        path.lineTo(c.right() - 6 * u, y - 1.5 * u);
        path.lineTo(c.right() - 6 * u, y - 4 * u);
        path.lineTo(c.right() - 2 * u, y);
        path.lineTo(c.right() - 6 * u, y + 4 * u);
        path.lineTo(c.right() - 6 * u, y + 1.5 * u);
        path.lineTo(c.left() + 6 * u, y + 1.5 * u);
        path.lineTo(c.left() + 6 * u, y + 4 * u);
    } else {
        const double x = c.center().x();
        path.moveTo(x, c.top() + 2 * u);
        path.lineTo(x + 4 * u, c.top() + 6 * u);
        path.lineTo(x + 1.5 * u, c.top() + 6 * u);
        path.lineTo(x + 1.5 * u, c.bottom() - 6 * u);
        path.lineTo(x + 4 * u, c.bottom() - 6 * u);
        path.lineTo(x, c.bottom() - 2 * u);
        path.lineTo(x - 4 * u, c.bottom() - 6 * u);
        path.lineTo(x - 1.5 * u, c.bottom() - 6 * u);
        path.lineTo(x - 1.5 * u, c.top() + 6 * u);
        path.lineTo(x - 4 * u, c.top() + 6 * u);
    }
    path.closeSubpath();
    p.fillPath(path, colour);
}

}  // namespace

QColor MarkerQColor(int code) {
    MarkerRgb c{0, 0, 0};
    MarkerColour(code, c);
    return QColor(c.r, c.g, c.b);
}

void PaintMarker(QPainter& p, const QRectF& c, int code) {
    // Codes outside 1 to 9 draw nothing.
    if (code <= 0 || code > 9) return;
    const double u = c.width() / 16.0;  // one canvas unit at this size
    const QColor colour = MarkerQColor(code);
    auto box = [&](double l, double t, double r, double b) {
        p.fillRect(QRectF(c.left() + l * u, c.top() + t * u, (r - l) * u, (b - t) * u), colour);
    };
    switch (code) {
    // Starting at unit 1 leaves the cell's first row and column uncovered, so the grid line stays
    // visible.
    case 1: box(1, 1, 16, 16); break;  // a solid block up to the grid lines
    case 2:                            // left end of a tray: post and floor
        box(4, 5, 7, 13);
        box(4, 10, 16, 13);
        break;
    case 3:  // right end of the tray
        box(10, 5, 13, 13);
        box(1, 10, 13, 13);
        break;
    case 6: DoubleArrow(p, c, true, colour); break;
    case 7: DoubleArrow(p, c, false, colour); break;
    case 8:  // a cross
        box(6.5, 3, 9.5, 13);
        box(3, 6.5, 13, 9.5);
        break;
    default: box(4, 4, 13, 13); break;  // entry, exit, key: a square of 9 units
    }
}

bool GamePictures::load(const QString& gameDir, const MapDocument& doc) {
    // The key is set before any check that can fail, so a failed load still records what it was
    // given, and callers do not retry the same inputs.
    key_ = gameDir + QLatin1Char('\n') + QString::fromLatin1(doc.mapTileset.c_str()) + QLatin1Char('\n') +
           QString::fromLatin1(doc.mapEnemyImage.c_str());
    loaded_ = false;
    // Old pictures are dropped first, so a failed load leaves loaded_ false and picture() returns
    // the null image for every code.
    for (QImage& img : pictures_) img = QImage();
    if (gameDir.isEmpty()) return false;
    const QDir dir(gameDir);
    const QImage tiles =
        LoadPicture(dir.filePath(QStringLiteral("data/tiles/%1.png").arg(QString::fromLatin1(doc.mapTileset.c_str()))));
    // At least one full frame of height is required, because each picture copies a 32-pixel-high
    // slice of the strip.
    if (tiles.isNull() || tiles.height() < kFrame) return false;
    const QImage enemy = LoadPicture(dir.filePath(
        QStringLiteral("data/sprites/enemies/%1.png").arg(QString::fromLatin1(doc.mapEnemyImage.c_str()))));
    const QImage lander = LoadPicture(dir.filePath(QStringLiteral("data/sprites/lander.png")));
    const int frames = tiles.width() / kFrame;
    for (int code = 0; code < 10; ++code) {
        QImage img(kFrame, kFrame, QImage::Format_ARGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        // A strip with fewer frames than this code needs falls back to frame 0 instead of copying
        // from beyond the strip.
        const int frame = kTileFrame[code] < frames ? kTileFrame[code] : 0;
        p.drawImage(QPoint(0, 0), tiles, QRect(frame * kFrame, 0, kFrame, kFrame));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        auto sprite = [&](const QImage& s) {
            if (s.isNull()) return;
            // The sprite is scaled to fit 28 x 28 with its aspect ratio kept and is centred, which
            // leaves a margin of at least 2 pixels inside the tile.
            const QSize fit = s.size().scaled(28, 28, Qt::KeepAspectRatio);
            p.drawImage(QRect(QPoint((kFrame - fit.width()) / 2, (kFrame - fit.height()) / 2), fit), s);
        };
        if (code == 4) sprite(lander);
        if (code == 6 || code == 7) {
            sprite(enemy);
            // The picture is the same for both kinds: an arrow tells them apart.
            p.setRenderHint(QPainter::Antialiasing);
            // A 14-pixel square in the bottom-right corner, darkened so the arrow stays readable
            // over any sprite.
            const QRectF corner(18, 18, 14, 14);
            p.fillRect(corner, QColor(0, 0, 0, 160));
            DoubleArrow(p, corner, code == 6, MarkerQColor(code));
        }
        p.end();
        pictures_[static_cast<std::size_t>(code)] = img;
    }
    loaded_ = true;
    return true;
}

const QImage& GamePictures::picture(int code) const {
    // none_ is never assigned, so out-of-range codes and an unloaded set both return a null image.
    if (code < 0 || code > 9 || !loaded_) return none_;
    return pictures_[static_cast<std::size_t>(code)];
}
