#include "canvas.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "editor_prompts.h"
#include "map_document.h"
#include "ui_style.h"

namespace {

// Big enough for every cell of the 101 x 101 grid and its closing outline.
constexpr int kPictureSize = kGridCells * MapCanvas::kCell + 1;
const QRgb kGridColour = kFrameGrey;

// The canvas's button numbering: left 1, right 2, middle 4.
int ButtonBit(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

int ButtonBits(Qt::MouseButtons bs) {
    int bits = 0;
    if (bs & Qt::LeftButton) bits |= 1;
    if (bs & Qt::RightButton) bits |= 2;
    if (bs & Qt::MiddleButton) bits |= 4;
    if (bs & ~(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) bits |= 8;
    return bits;
}

void FillBox(QImage& img, int x0, int y0, int x1, int y1, QRgb colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, img.width() - 1);
    y1 = std::min(y1, img.height() - 1);
    for (int y = y0; y <= y1; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::fill(row + x0, row + x1 + 1, colour);
    }
}

}  // namespace

MapCanvas::MapCanvas(QWidget* parent)
    : QWidget(parent), picture_(kPictureSize, kPictureSize, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" QORB"));
    setMouseTracking(true);  // hover text needs moves without a button
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture_.fill(Qt::black);
}

int MapCanvas::CellOf(double coordinate) {
    return static_cast<int>(std::floor(coordinate / kCell));
}

void MapCanvas::DrawGrid(int width, int height) {
    width = std::clamp(width, 0, kGridCells);
    height = std::clamp(height, 0, kGridCells);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int l = x * kCell, t = y * kCell, r = l + kCell, b = t + kCell;
            FillBox(picture_, l, t, r, t, kGridColour);
            FillBox(picture_, l, b, r, b, kGridColour);
            FillBox(picture_, l, t, l, b, kGridColour);
            FillBox(picture_, r, t, r, b, kGridColour);
        }
    }
    // Every caller draws the grid at the map's size, so this is where a
    // resized map reaches the scroll area.
    updateGeometry();
    update();
}

void MapCanvas::paintCell(int x, int y) {
    MarkerRgb c;
    if (!MarkerColour(GetTile(x, y), c)) return;
    const int l = x * kCell + kMarkerInset, t = y * kCell + kMarkerInset;
    const int span = kCell - 2 * kMarkerInset;
    FillBox(picture_, l, t, l + span, t + span, qRgb(c.r, c.g, c.b));
}

void MapCanvas::DrawTiles() {
    const int w = std::clamp<int>(mapDoc.mapWidth, 0, kGridCells);
    const int h = std::clamp<int>(mapDoc.mapHeight, 0, kGridCells);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) paintCell(x, y);
    update();
}

void MapCanvas::ClearCanvas() {
    picture_.fill(Qt::black);
    update();
}

void MapCanvas::Redraw() {
    ClearCanvas();
    DrawTiles();
    DrawGrid(mapDoc.mapWidth, mapDoc.mapHeight);
}

QSize MapCanvas::sizeHint() const {
    // The shown map and its closing grid line; the scroll area makes the
    // canvas larger when the window is, never smaller than this.
    const int w = std::clamp<int>(mapDoc.mapWidth, 1, kGridCells);
    const int h = std::clamp<int>(mapDoc.mapHeight, 1, kGridCells);
    return QSize(w * kCell + 1, h * kCell + 1);
}

void MapCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, picture_);
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    if (ButtonBit(event->button()) != 1) return;
    mapDoc.painting = true;
    setCursor(Qt::CrossCursor);
    const QPointF pos = event->position();
    const int x = CellOf(pos.x()), y = CellOf(pos.y());
    if (x > kGridMaxIndex || y > kGridMaxIndex) return;
    if (SetTile(x, y, mapDoc.currentTile)) DrawTiles();
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    // Dragged past the left or top edge while the mouse is captured.
    if (pos.x() < 0 || pos.y() < 0) return;
    const int x = CellOf(pos.x()), y = CellOf(pos.y());
    if (x > kGridMaxIndex || y > kGridMaxIndex) return;
    const int buttons = ButtonBits(event->buttons());
    if (buttons == 0) {
        setWindowTitle(QString::fromStdString(HoverText(x, y)));
    } else if (buttons == 1) {
        // Hidden cells outside the map's rectangle can be painted on purpose:
        // only the grid's own bounds are checked.
        SetTile(x, y, mapDoc.currentTile);
        DrawTiles();
    }
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    unsetCursor();
    const int button = ButtonBit(event->button());
    if (button == 1) mapDoc.painting = false;
    if (button == 2 && !mapDoc.painting && paletteMenu_)
        Prompts().popupMenu(paletteMenu_, event->globalPosition().toPoint());
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
    // The wheel scrolls the view: hand it to the scroll area around the canvas.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            QWheelEvent copy(area->viewport()->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                             event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                             event->phase(), event->inverted());
            QCoreApplication::sendEvent(area->viewport(), &copy);
            event->accept();
            return;
        }
    }
    event->ignore();
}

void MapCanvas::closeEvent(QCloseEvent* event) {
    // The canvas lives as long as the program; only the main window ends it.
    event->ignore();
}
