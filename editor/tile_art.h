// How a tile code looks on the canvas and in the palette: the coloured
// markers, and the game's own pictures read from its game folder.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <array>

class QPainter;
struct MapDocument;

// Colour of a code's marker (the key colour of its shape).
QColor MarkerQColor(int code);

// Draws the marker of `code` in `cell`, a square one cell large. Every code
// has its own look: walls fill the cell (unlike the thin grid lines), the two
// platform halves are the two ends of a tray, the two enemy kinds carry a
// horizontal or a vertical double arrow, the extra life is a cross, the rest
// are squares of their colour. Code 0 and unknown codes draw nothing.
void PaintMarker(QPainter& p, const QRectF& cell, int code);

// The game's pictures for the ten codes, built from a game folder's tile set,
// enemy picture and lander sprite.
class GamePictures {
public:
    // Loads the pictures the document names from `gameDir`. False (and no
    // pictures) when the folder or the tile set cannot be read.
    bool load(const QString& gameDir, const MapDocument& doc);
    bool loaded() const { return loaded_; }
    // 32 x 32 picture of a code; null for codes outside 0..9.
    const QImage& picture(int code) const;
    // What load() was given, so callers can tell when to load again.
    QString key() const { return key_; }

private:
    std::array<QImage, 10> pictures_;
    QImage none_;
    bool loaded_ = false;
    QString key_;
};
