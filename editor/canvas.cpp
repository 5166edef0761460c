#include "canvas.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "editor_prompts.h"
#include "map_document.h"
#include "tile_art.h"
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

QString StrokeName(Tool tool) {
    switch (tool) {
        case Tool::Pencil: return QStringLiteral("Paint");
        case Tool::Line: return QStringLiteral("Line");
        case Tool::Rectangle: return QStringLiteral("Rectangle");
        case Tool::FilledRectangle: return QStringLiteral("Filled Rectangle");
        case Tool::Fill: return QStringLiteral("Fill");
        case Tool::Eyedropper: break;
    }
    return QString();
}

}  // namespace

MapCanvas::MapCanvas(QWidget* parent)
    : QWidget(parent),
      picture_(kPictureSize, kPictureSize, QImage::Format_RGB32),
      strokeIndex_(static_cast<std::size_t>(kGridCells * kGridCells), -1) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" QORB"));
    setMouseTracking(true);  // hover text needs moves without a button
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture_.fill(Qt::black);
}

int MapCanvas::CellOf(double coordinate) {
    return static_cast<int>(std::floor(coordinate / kCell));
}

const std::vector<int>& MapCanvas::ZoomSteps() {
    static const std::vector<int> steps = {25, 50, 75, 100, 150, 200, 300, 400};
    return steps;
}

void MapCanvas::setZoomPercent(int percent) {
    percent = std::clamp(percent, ZoomSteps().front(), ZoomSteps().back());
    if (percent == zoom_) return;
    zoom_ = percent;
    updateGeometry();
    update();
}

void MapCanvas::setTool(Tool tool) { tool_ = tool; }

void MapCanvas::setPictures(const GamePictures* pictures, bool show) {
    pictures_ = pictures;
    showPictures_ = show;
    update();
}

bool MapCanvas::showsPictures() const { return showPictures_ && pictures_ && pictures_->loaded(); }

QPointF MapCanvas::toUnits(QPointF widgetPos) const { return widgetPos * (100.0 / zoom_); }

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

void MapCanvas::DrawTiles() {
    const int w = std::clamp<int>(mapDoc.mapWidth, 0, kGridCells);
    const int h = std::clamp<int>(mapDoc.mapHeight, 0, kGridCells);
    QPainter p(&picture_);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int l = x * kCell, t = y * kCell;
            // The inside of the cell, up to but not over its grid lines.
            FillBox(picture_, l + 1, t + 1, l + kCell - 1, t + kCell - 1, qRgb(0, 0, 0));
            PaintMarker(p, QRectF(l, t, kCell, kCell), GetTile(x, y));
        }
    }
    p.end();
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
    return QSize((w * kCell + 1) * zoom_ / 100, (h * kCell + 1) * zoom_ / 100);
}

std::vector<Cell> MapCanvas::shapeCells() const {
    switch (tool_) {
        case Tool::Line: return LineCells(anchor_, current_);
        case Tool::Rectangle: return RectCells(anchor_, current_, false);
        case Tool::FilledRectangle: return RectCells(anchor_, current_, true);
        default: return {};
    }
}

void MapCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    const double s = zoom_ / 100.0;
    const QRectF units(event->rect().x() / s, event->rect().y() / s, event->rect().width() / s + 1,
                       event->rect().height() / s + 1);
    p.scale(s, s);
    if (showsPictures()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, s < 2.0);
        const int w = std::clamp<int>(mapDoc.mapWidth, 0, kGridCells);
        const int h = std::clamp<int>(mapDoc.mapHeight, 0, kGridCells);
        const int x0 = std::max(0, CellOf(units.left())), y0 = std::max(0, CellOf(units.top()));
        const int x1 = std::min(w - 1, CellOf(units.right())), y1 = std::min(h - 1, CellOf(units.bottom()));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                p.drawImage(QRectF(x * kCell, y * kCell, kCell, kCell), pictures_->picture(GetTile(x, y)));
        p.setPen(QPen(QColor(kGridColour), 0));
        p.drawRect(QRectF(0, 0, w * kCell, h * kCell));
    } else {
        const QRectF source = units.intersected(QRectF(picture_.rect()));
        p.drawImage(source, picture_, source);
    }
    if (drag_ == Drag::Shape) {
        // The shape in progress, drawn over the map until the button is released.
        p.setRenderHint(QPainter::Antialiasing);
        for (const Cell& c : shapeCells()) {
            if (!InGrid(c.x, c.y)) continue;
            const QRectF cell(c.x * kCell, c.y * kCell, kCell, kCell);
            p.fillRect(cell.adjusted(1, 1, 0, 0), Qt::black);
            PaintMarker(p, cell, mapDoc.currentTile);
            p.setPen(QPen(QColor(255, 255, 255, 160), 0));
            p.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
}

void MapCanvas::strokeSet(int x, int y) {
    if (!InGrid(x, y)) return;
    int& index = strokeIndex_[static_cast<std::size_t>(x * kGridCells + y)];
    if (index < 0) {
        index = static_cast<int>(stroke_.size());
        stroke_.push_back({x, y, GetTile(x, y), mapDoc.currentTile});
    }
    stroke_[static_cast<std::size_t>(index)].after = mapDoc.currentTile;
    SetTile(x, y, mapDoc.currentTile);
}

void MapCanvas::finishStroke() {
    std::vector<CellChange> changes;
    for (const CellChange& c : stroke_) {
        strokeIndex_[static_cast<std::size_t>(c.x * kGridCells + c.y)] = -1;
        if (c.before != c.after) changes.push_back(c);
    }
    stroke_.clear();
    if (!changes.empty()) emit cellsChanged(StrokeName(tool_), changes);
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    if (ButtonBit(event->button()) != 1) return;
    mapDoc.painting = true;
    setCursor(Qt::CrossCursor);
    const QPointF pos = toUnits(event->position());
    const int x = CellOf(pos.x()), y = CellOf(pos.y());
    if ((event->modifiers() & Qt::AltModifier) || tool_ == Tool::Eyedropper) {
        drag_ = Drag::Pick;
        if (InGrid(x, y)) emit codePicked(GetTile(x, y));
        return;
    }
    haveLast_ = false;
    drag_ = (tool_ == Tool::Line || tool_ == Tool::Rectangle || tool_ == Tool::FilledRectangle) ? Drag::Shape
                                                                                                 : Drag::Paint;
    if (x > kGridMaxIndex || y > kGridMaxIndex) {
        if (drag_ == Drag::Shape) drag_ = Drag::None;
        return;
    }
    if (drag_ == Drag::Shape) {
        anchor_ = current_ = {x, y};
        update();
        return;
    }
    if (tool_ == Tool::Fill) {
        for (const Cell& c : FloodCells(mapDoc, {x, y})) strokeSet(c.x, c.y);
        drag_ = Drag::None;
        DrawTiles();
        finishStroke();
        return;
    }
    strokeSet(x, y);
    last_ = {x, y};
    haveLast_ = true;
    DrawTiles();
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = toUnits(event->position());
    // Dragged past the left or top edge while the mouse is captured.
    if (pos.x() < 0 || pos.y() < 0) return;
    const int x = CellOf(pos.x()), y = CellOf(pos.y());
    if (x > kGridMaxIndex || y > kGridMaxIndex) return;
    emit cellHovered(x, y);
    const int buttons = ButtonBits(event->buttons());
    if (buttons == 0) {
        setWindowTitle(QString::fromStdString(HoverText(x, y)));
    } else if (buttons == 1) {
        if (drag_ == Drag::Pick) {
            emit codePicked(GetTile(x, y));
        } else if (drag_ == Drag::Shape) {
            if (current_ != Cell{x, y}) {
                current_ = {x, y};
                update();
            }
        } else if (drag_ == Drag::Paint || !mapDoc.painting) {
            // The pencil joins this position to the last one, so a fast drag
            // leaves no gaps. Hidden cells outside the map's rectangle can be
            // painted on purpose: only the grid's own bounds are checked.
            if (haveLast_) {
                for (const Cell& c : LineCells(last_, {x, y})) strokeSet(c.x, c.y);
            } else {
                strokeSet(x, y);
            }
            last_ = {x, y};
            haveLast_ = true;
            DrawTiles();
        }
    }
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    unsetCursor();
    const int button = ButtonBit(event->button());
    if (button == 1) {
        mapDoc.painting = false;
        if (drag_ == Drag::Shape) {
            for (const Cell& c : shapeCells()) strokeSet(c.x, c.y);
            DrawTiles();
        }
        drag_ = Drag::None;
        haveLast_ = false;
        finishStroke();
    }
    if (button == 2 && !mapDoc.painting && paletteMenu_)
        Prompts().popupMenu(paletteMenu_, event->globalPosition().toPoint());
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y() > 0 ? 1 : (event->angleDelta().y() < 0 ? -1 : 0);
        if (steps) emit zoomRequested(steps, toUnits(event->position()));
        event->accept();
        return;
    }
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
