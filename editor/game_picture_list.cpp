#include "game_picture_list.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace {

constexpr int kPreviewWidth = 96, kPreviewHeight = 48;
constexpr int kTileFrame = 32;

// Pictures from the game folder are read with a size limit: a huge or
// broken file gives no preview rather than a stall.
QImage ReadPreview(const QString& path, PictureKind kind) {
    QImageReader reader(path);
    if (!reader.canRead()) return {};
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 8192 || size.height() > 8192) return {};
    QImage img = reader.read();
    if (img.isNull()) return {};
    // A tile set is a strip of 32 x 32 frames: frames 1 to 3 show the wall
    // and the two platform halves at their real size (frame 0, empty space,
    // is the see-through key colour).
    if (kind == PictureKind::TileSet && img.height() >= kTileFrame) {
        const int first = img.width() >= 4 * kTileFrame ? kTileFrame : 0;
        img = img.copy(first, 0, std::min(img.width() - first, 3 * kTileFrame), kTileFrame);
    }
    return img.scaled(kPreviewWidth, kPreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QString PictureFolder(PictureKind kind) {
    switch (kind) {
    case PictureKind::TileSet: return QStringLiteral("data/tiles");
    case PictureKind::Backdrop: return QStringLiteral("data/backgrounds");
    default: return QStringLiteral("data/sprites/enemies");
    }
}

QList<PictureChoice> GamePictureChoices(const QString& gameDir, PictureKind kind) {
    QList<PictureChoice> choices;
    if (gameDir.isEmpty()) return choices;
    const QDir dir(QDir(gameDir).filePath(PictureFolder(kind)));
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.png")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files) {
        // The game adds ".png" to the name, so only names without a dot of
        // their own can be named by a map.
        const QString name = f.completeBaseName();
        if (name.isEmpty() || name.contains(QLatin1Char('.')) || name.contains(QLatin1Char(' '))) continue;
        choices.append({name, ReadPreview(f.filePath(), kind)});
    }
    return choices;
}

bool GamePictureExists(const QString& gameDir, PictureKind kind, const QString& name) {
    if (gameDir.isEmpty() || name.isEmpty()) return false;
    return QFileInfo(QDir(gameDir).filePath(PictureFolder(kind) + QLatin1Char('/') + name + QStringLiteral(".png")))
        .isFile();
}
