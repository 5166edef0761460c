/*
 * A widget that shows the map document as a grid of cells and turns mouse and key input into
 * edits: pencil strokes, line and rectangle shapes, flood fill, select and move, paste, picking a
 * code, dragging the border to resize, and panning. Marker and grid drawing is cached in picture_,
 * kCell units per cell, and paintEvent scales it by zoom_, or draws the game's pictures cell by
 * cell instead when those are shown. drag_ carries a gesture from press through move to release.
 * Strokes write cells straight into mapDoc and report before and after values through
 * cellsChanged; a border drag only reports its deltas through resizeDragged.
 */
#include "canvas.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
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

// Bit 8 stands for any other button, so a check for exactly 1 means the left button and nothing
// else is held.
int ButtonBits(Qt::MouseButtons bs) {
    int bits = 0;
    if (bs & Qt::LeftButton) bits |= 1;
    if (bs & Qt::RightButton) bits |= 2;
    if (bs & Qt::MiddleButton) bits |= 4;
    if (bs & ~(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) bits |= 8;
    return bits;
}

// Corners are inclusive and clamped to the image. The right grid line of the last column lands on
// x = kGridCells * kCell, the picture's last pixel.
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

// The undo name a finished stroke is reported under; the eyedropper and selection never make
// strokes, so they get an empty name.
QString StrokeName(Tool tool) {
    switch (tool) {
    case Tool::Pencil: return QStringLiteral("Paint");
    case Tool::Line: return QStringLiteral("Line");
    case Tool::Rectangle: return QStringLiteral("Rectangle");
    case Tool::FilledRectangle: return QStringLiteral("Filled Rectangle");
    case Tool::Fill: return QStringLiteral("Fill");
    case Tool::Eyedropper:
    case Tool::Select: break;
    }
    return QString();
}

}  // namespace

// strokeIndex_ holds one slot per grid cell, and -1 means the cell is not yet part of the current
// stroke.
MapCanvas::MapCanvas(QWidget* parent)
    : QWidget(parent),
      picture_(kPictureSize, kPictureSize, QImage::Format_RGB32),
      strokeIndex_(static_cast<std::size_t>(kGridCells * kGridCells), -1) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" QORB"));
    setMouseTracking(true);  // hover text needs moves without a button
    // Arrow keys, Space and Escape come here once the canvas was clicked.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills its whole rectangle itself, so Qt can skip erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture_.fill(Qt::black);
}

// floor rather than truncation, so a coordinate of -1 gives cell -1 and not cell 0.
int MapCanvas::CellOf(double coordinate) { return static_cast<int>(std::floor(coordinate / kCell)); }

const std::vector<int>& MapCanvas::ZoomSteps() {
    static const std::vector<int> steps = {25, 50, 75, 100, 150, 200, 300, 400};
    return steps;
}

// Only the ends of ZoomSteps bound the value: 500 becomes 400, and a value between two steps is
// kept as given. sizeHint depends on zoom_, hence updateGeometry.
void MapCanvas::setZoomPercent(int percent) {
    percent = std::clamp(percent, ZoomSteps().front(), ZoomSteps().back());
    if (percent == zoom_) return;
    zoom_ = percent;
    updateGeometry();
    update();
}

// Changing tool drops a paste or a shape, move, selection or border drag in progress, so another
// tool cannot finish it.
void MapCanvas::setTool(Tool tool) {
    if (tool != tool_) cancelDrag();
    tool_ = tool;
}

// Clipping comes before the comparison, so a rectangle that clips to the current selection emits
// nothing.
void MapCanvas::setSelection(CellRect r) {
    r = ClipToMap(mapDoc, r);
    if (r == selection_) return;
    selection_ = r;
    update();
    emit selectionChanged();
}

// The block then follows the pointer until a left click places it or cancelDrag drops it. An empty
// block is ignored.
void MapCanvas::startPaste(const CellBlock& block, Cell at) {
    if (block.empty()) return;
    cancelDrag();
    paste_ = block;
    pasting_ = true;
    pasteAt_ = at;
    update();
}

void MapCanvas::setHighlight(std::vector<Cell> cells) {
    highlight_ = std::move(cells);
    update();
}

// Returns whether anything was dropped; Escape relies on this. Paint, pick and pan drags are left
// running. A dropped selection drag also clears the rectangle it was drawing, a dropped border
// drag emits no resize, and a dropped shape or move writes nothing, since both are only previews
// until release.
bool MapCanvas::cancelDrag() {
    bool cancelled = false;
    if (pasting_) {
        pasting_ = false;
        cancelled = true;
    }
    if (drag_ == Drag::Shape || drag_ == Drag::Move || drag_ == Drag::Select || drag_ == Drag::Border) {
        if (drag_ == Drag::Select) setSelection({});
        drag_ = Drag::None;
        cancelled = true;
    }
    if (cancelled) update();
    return cancelled;
}

// The nearest ancestor scroll area; without one, scrolling, arrow keys and Shift+wheel do nothing.
QAbstractScrollArea* MapCanvas::scrollArea() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
    return nullptr;
}

void MapCanvas::scrollBy(int dx, int dy) {
    if (QAbstractScrollArea* area = scrollArea()) {
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + dx);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + dy);
    }
}

// Unlike a stroke, which writes cells as it goes, these changes are applied here, then the picture
// is redrawn and the changes reported. An empty list makes no undo step.
void MapCanvas::commitChanges(const QString& what, const std::vector<CellChange>& changes) {
    if (changes.empty()) return;
    ApplyChanges(changes, mapDoc);
    DrawTiles();
    emit cellsChanged(what, changes);
}

// Previews a block with its top-left at cell `at`. Cells off the map are skipped, but the dashed
// outline still covers the whole block. Each inner fill starts one unit in so the top and left
// grid lines stay visible.
void MapCanvas::paintBlock(QPainter& p, const CellBlock& block, Cell at) const {
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const Cell c{at.x + x, at.y + y};
            if (!InMap(mapDoc, c)) continue;
            const QRectF cell(c.x * kCell, c.y * kCell, kCell, kCell);
            p.fillRect(cell.adjusted(1, 1, 0, 0), Qt::black);
            PaintMarker(p, cell, block.at(x, y));
        }
    p.setPen(QPen(QColor(255, 255, 255, 200), 0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(at.x * kCell, at.y * kCell, block.width * kCell, block.height * kCell));
}

void MapCanvas::setPictures(const GamePictures* pictures, bool show) {
    pictures_ = pictures;
    showPictures_ = show;
    update();
}

bool MapCanvas::showsPictures() const { return showPictures_ && pictures_ && pictures_->loaded(); }

// Widget pixels to unzoomed units: at 200 %, the widget point (100, 40) becomes (50, 20).
QPointF MapCanvas::toUnits(QPointF widgetPos) const { return widgetPos * (100.0 / zoom_); }

// Each cell's four edges are drawn one unit wide, shared edges twice. Nothing is erased, so lines
// of a former larger size stay until the picture is cleared, as Redraw does first.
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

// The fill stops one unit short of each side, so the grid lines already in picture_ survive a tile
// redraw.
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

// The clear has to come first; the tiles and the grid then leave each other's pixels alone.
void MapCanvas::Redraw() {
    ClearCanvas();
    DrawTiles();
    DrawGrid(mapDoc.mapWidth, mapDoc.mapHeight);
}

// A map always counts as at least one cell a side. At 50 %, a map 20 cells wide asks for (20 *
// kCell + 1) / 2 pixels, rounded down.
QSize MapCanvas::sizeHint() const {
    // The shown map and its closing grid line; the scroll area makes the
    // canvas larger when the window is, never smaller than this.
    const int w = std::clamp<int>(mapDoc.mapWidth, 1, kGridCells);
    const int h = std::clamp<int>(mapDoc.mapHeight, 1, kGridCells);
    return QSize((w * kCell + 1) * zoom_ / 100, (h * kCell + 1) * zoom_ / 100);
}

// The cells the current shape tool covers between anchor_ and current_; used both for the preview
// and when the shape is written on release.
std::vector<Cell> MapCanvas::shapeCells() const {
    switch (tool_) {
    case Tool::Line: return LineCells(anchor_, current_);
    case Tool::Rectangle: return RectCells(anchor_, current_, false);
    case Tool::FilledRectangle: return RectCells(anchor_, current_, true);
    default: return {};
    }
}

namespace {
constexpr int kLeftEdge = 1, kTopEdge = 2, kRightEdge = 4, kBottomEdge = 8;
// Screen pixels around the border that grab it. Beyond the right and bottom
// edges nothing is painted anyway; inside the left and top edges the grip
// is a thin strip, so the first column and row stay easy to paint.
constexpr double kOuterGrip = 6, kInnerGrip = 3;
// The map's size limits, as Resize Edges keeps them.
constexpr int kMinMapCells = 10;
}  // namespace

// The grip widths are screen pixels, converted to units by dividing by the scale: at 200 %, the
// outer grip is 3 units and the inner one at most 1.5. A point left of or above the map, or beyond
// the outer grip, grabs nothing. In the bottom strip the left edge is not added, and in the right
// strip the top is not added, so only the bottom-right and top-left corners give two edges.
int MapCanvas::edgesAt(QPointF units) const {
    const double s = zoom_ / 100.0;
    const double w = std::clamp<int>(mapDoc.mapWidth, 1, kGridCells) * kCell;
    const double h = std::clamp<int>(mapDoc.mapHeight, 1, kGridCells) * kCell;
    const double outer = kOuterGrip / s, inner = std::min(kInnerGrip / s, kCell / 4.0);
    const double x = units.x(), y = units.y();
    if (x < 0 || y < 0 || x >= w + outer || y >= h + outer) return 0;
    int edges = 0;
    if (x >= w) edges |= kRightEdge;
    if (y >= h) edges |= kBottomEdge;
    if (x < inner && !(edges & kBottomEdge)) edges |= kLeftEdge;
    if (y < inner && !(edges & kRightEdge)) edges |= kTopEdge;
    return edges;
}

// The deltas count cells added at each side, so dragging the left edge to column -2 gives left =
// 2. Each clamp keeps the new size within kMinMapCells and kMaxMapSize. With w = 30, a pointer
// nearest column 34 gives right = 4, while column 5 gives -25, which is clamped to -20 and leaves
// 10 columns. The left and right edges are never grabbed together, since one lies beyond w and the
// other below a quarter cell, so clamping each on its own is enough.
void MapCanvas::dragBorder(QPointF units) {
    const int w = mapDoc.mapWidth, h = mapDoc.mapHeight;
    int left = 0, top = 0, right = 0, bottom = 0;
    // The nearest grid line to the pointer becomes the edge, keeping the
    // map within 10..100 cells either way.
    const int col = qRound(units.x() / kCell), row = qRound(units.y() / kCell);
    if (borderEdges_ & kRightEdge) right = std::clamp(col - w, kMinMapCells - w, kMaxMapSize - w);
    if (borderEdges_ & kLeftEdge) left = std::clamp(-col, kMinMapCells - w, kMaxMapSize - w);
    if (borderEdges_ & kBottomEdge) bottom = std::clamp(row - h, kMinMapCells - h, kMaxMapSize - h);
    if (borderEdges_ & kTopEdge) top = std::clamp(-row, kMinMapCells - h, kMaxMapSize - h);
    const int delta[4] = {left, top, right, bottom};
    // Repaints only when a delta actually changed.
    if (std::equal(delta, delta + 4, borderDelta_)) return;
    std::copy(delta, delta + 4, borderDelta_);
    update();
}

// Everything after the scale is drawn in units. The damaged rectangle grows by one unit so
// rounding cannot leave an edge unpainted. Overlays are painted in a fixed order, each over the
// last: move preview or selection outline, paste preview, highlights, border outline, shape
// preview.
void MapCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    const double s = zoom_ / 100.0;
    const QRectF units(event->rect().x() / s, event->rect().y() / s, event->rect().width() / s + 1,
                       event->rect().height() / s + 1);
    p.scale(s, s);
    if (showsPictures()) {
        // Smoothing only below 200 %; at higher zooms the pictures stay pixel-sharp.
        p.setRenderHint(QPainter::SmoothPixmapTransform, s < 2.0);
        const int w = std::clamp<int>(mapDoc.mapWidth, 0, kGridCells);
        const int h = std::clamp<int>(mapDoc.mapHeight, 0, kGridCells);
        // Only the visible cells of the map are drawn.
        const int x0 = std::max(0, CellOf(units.left())), y0 = std::max(0, CellOf(units.top()));
        const int x1 = std::min(w - 1, CellOf(units.right())), y1 = std::min(h - 1, CellOf(units.bottom()));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                p.drawImage(QRectF(x * kCell, y * kCell, kCell, kCell), pictures_->picture(GetTile(x, y)));
        // The grid over the pictures, as over the markers.
        p.setPen(QPen(QColor(kGridColour), 0));
        // Lines run to x1 + 1 and y1 + 1, closing the last visible column and row.
        for (int x = x0; x <= x1 + 1; ++x) p.drawLine(QLineF(x * kCell, y0 * kCell, x * kCell, (y1 + 1) * kCell));
        for (int y = y0; y <= y1 + 1; ++y) p.drawLine(QLineF(x0 * kCell, y * kCell, (x1 + 1) * kCell, y * kCell));
    } else {
        // The intersection keeps the source inside picture_.
        const QRectF source = units.intersected(QRectF(picture_.rect()));
        p.drawImage(source, picture_, source);
    }
    if (drag_ == Drag::Move) {
        // The selection's cells where they would land.
        p.setRenderHint(QPainter::Antialiasing);
        paintBlock(p, CopyBlock(mapDoc, selection_),
                   {selection_.x + current_.x - anchor_.x, selection_.y + current_.y - anchor_.y});
    } else if (!selection_.empty()) {
        p.setPen(QPen(QColor(255, 255, 255), 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(
            QRectF(selection_.x * kCell, selection_.y * kCell, selection_.width * kCell, selection_.height * kCell));
    }
    if (pasting_) {
        p.setRenderHint(QPainter::Antialiasing);
        paintBlock(p, paste_, pasteAt_);
    }
    if (!highlight_.empty()) {
        p.setPen(QPen(QColor(255, 200, 0), 2.0));
        p.setBrush(Qt::NoBrush);
        for (const Cell& c : highlight_) p.drawRect(QRectF(c.x * kCell + 1, c.y * kCell + 1, kCell - 2, kCell - 2));
    }
    if (drag_ == Drag::Border) {
        // The map's new outline and size while its border is dragged.
        const int w = mapDoc.mapWidth + borderDelta_[0] + borderDelta_[2];
        const int h = mapDoc.mapHeight + borderDelta_[1] + borderDelta_[3];
        const QRectF outline(-borderDelta_[0] * kCell, -borderDelta_[1] * kCell, w * kCell, h * kCell);
        p.setPen(QPen(QColor(255, 160, 0), 2.0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(outline);
        p.setPen(QColor(255, 160, 0));
        // The size label sits inside the outline's bottom-right corner and is held at zero or more
        // so it stays on the canvas.
        const QRectF label(std::max(0.0, outline.right() - 80), std::max(0.0, outline.bottom() - 18), 76, 16);
        p.fillRect(label, QColor(0, 0, 0, 200));
        p.drawText(label, Qt::AlignCenter, QStringLiteral("%1 x %2").arg(w).arg(h));
    }
    if (drag_ == Drag::Shape) {
        // The shape in progress, drawn over the map until the button is released.
        p.setRenderHint(QPainter::Antialiasing);
        for (const Cell& c : shapeCells()) {
            if (!InMap(mapDoc, c)) continue;
            const QRectF cell(c.x * kCell, c.y * kCell, kCell, kCell);
            p.fillRect(cell.adjusted(1, 1, 0, 0), Qt::black);
            PaintMarker(p, cell, mapDoc.currentTile);
            p.setPen(QPen(QColor(255, 255, 255, 160), 0));
            p.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
}

void MapCanvas::strokeSet(int x, int y) {
    // Only the shown map is painted: a click beside it changes nothing.
    if (!InMap(mapDoc, {x, y})) return;
    // The cell's slot in the current stroke. Only the first visit records the before value; later
    // visits update only the after value, so a cell painted over twice still reports its value
    // from before the stroke.
    int& index = strokeIndex_[static_cast<std::size_t>(x * kGridCells + y)];
    if (index < 0) {
        index = static_cast<int>(stroke_.size());
        stroke_.push_back({x, y, GetTile(x, y), mapDoc.currentTile});
    }
    stroke_[static_cast<std::size_t>(index)].after = mapDoc.currentTile;
    SetTile(x, y, mapDoc.currentTile);
}

// Resets the stroke's slots to -1 for the next stroke and drops cells that end with their old
// value, such as painting a cell with the code it already had. The cells are already in mapDoc, so
// only the report is left.
void MapCanvas::finishStroke() {
    std::vector<CellChange> changes;
    for (const CellChange& c : stroke_) {
        strokeIndex_[static_cast<std::size_t>(c.x * kGridCells + c.y)] = -1;
        if (c.before != c.after) changes.push_back(c);
    }
    stroke_.clear();
    if (!changes.empty()) emit cellsChanged(StrokeName(tool_), changes);
}

// The checks run in order: pan, then nothing but the left button, paste placement, border grip,
// pick, selection, and finally shape, fill or pencil.
void MapCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const int bit = ButtonBit(event->button());
    // The middle button, or the left one while Space is held, drags the view.
    if ((bit == 4 || (bit == 1 && spaceHeld_)) && drag_ == Drag::None) {
        drag_ = Drag::Pan;
        panLast_ = event->globalPosition();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (bit != 1) return;
    mapDoc.painting = true;
    setCursor(Qt::CrossCursor);
    const QPointF pos = toUnits(event->position());
    const int x = CellOf(pos.x()), y = CellOf(pos.y());
    if (pasting_) {
        pasting_ = false;
        // The paste is committed as one undo step and the pasted block becomes the selection,
        // clipped to the map.
        commitChanges(QStringLiteral("Paste"), PlaceChanges(mapDoc, paste_, pasteAt_));
        setSelection({pasteAt_.x, pasteAt_.y, paste_.width, paste_.height});
        drag_ = Drag::None;
        update();
        return;
    }
    // The map's border: dragging it resizes the map.
    if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && tool_ != Tool::Eyedropper) {
        if (const int edges = edgesAt(pos)) {
            drag_ = Drag::Border;
            borderEdges_ = edges;
            std::fill(borderDelta_, borderDelta_ + 4, 0);
            update();
            return;
        }
    }
    // Alt+click is often taken by the window manager; Ctrl+click picks too.
    if ((event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) || tool_ == Tool::Eyedropper) {
        drag_ = Drag::Pick;
        if (InMap(mapDoc, {x, y})) emit codePicked(GetTile(x, y));
        return;
    }
    if (tool_ == Tool::Select) {
        // A press inside the selection starts moving it; anywhere else it starts a new one-cell
        // selection.
        if (selection_.contains({x, y})) {
            drag_ = Drag::Move;
        } else {
            drag_ = Drag::Select;
            setSelection(RectBetween({x, y}, {x, y}));
        }
        anchor_ = current_ = {x, y};
        update();
        return;
    }
    // Cleared so the first move of this press does not join a line from where the last stroke
    // ended.
    haveLast_ = false;
    drag_ =
        (tool_ == Tool::Line || tool_ == Tool::Rectangle || tool_ == Tool::FilledRectangle) ? Drag::Shape : Drag::Paint;
    // A press off the map drops a shape, but a pencil drag stays active.
    if (!InMap(mapDoc, {x, y})) {
        if (drag_ == Drag::Shape) drag_ = Drag::None;
        return;
    }
    if (drag_ == Drag::Shape) {
        anchor_ = current_ = {x, y};
        update();
        return;
    }
    if (tool_ == Tool::Fill) {
        // The whole flood area becomes one stroke, redrawn once and reported at once; drag_ goes
        // to None so later moves paint nothing.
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
    if (drag_ == Drag::Pan) {
        // Global positions, because the canvas itself moves under the pointer as it scrolls. The
        // view scrolls against the pointer's motion, so the map follows the hand.
        const QPointF delta = event->globalPosition() - panLast_;
        panLast_ = event->globalPosition();
        scrollBy(-qRound(delta.x()), -qRound(delta.y()));
        return;
    }
    const QPointF pos = toUnits(event->position());
    if (pasting_) {
        // The block's top-left follows the pointer, held at zero or more; it may run past the
        // map's right and bottom edges.
        const Cell at{CellOf(std::max(pos.x(), 0.0)), CellOf(std::max(pos.y(), 0.0))};
        if (at != pasteAt_) {
            pasteAt_ = at;
            update();
        }
    }
    if (drag_ == Drag::Border) {
        dragBorder(pos);
        return;
    }
    // Resize cursors show only when no gesture or paste is under way.
    if (drag_ == Drag::None && !spaceHeld_ && !pasting_) {
        // Over the border the pointer shows that it can be dragged.
        const int edges = edgesAt(pos);
        const bool across = edges & (kLeftEdge | kRightEdge), down = edges & (kTopEdge | kBottomEdge);
        if (across && down)
            setCursor((edges & kRightEdge) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        else if (across)
            setCursor(Qt::SizeHorCursor);
        else if (down)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
    }
    // Dragged past the left or top edge while the mouse is captured.
    if (pos.x() < 0 || pos.y() < 0) return;
    const int x = CellOf(pos.x()), y = CellOf(pos.y());
    // Cells past the grid's last index are ignored.
    if (x > kGridMaxIndex || y > kGridMaxIndex) return;
    emit cellHovered(x, y);
    const int buttons = ButtonBits(event->buttons());
    // With no button held the window title shows the hovered cell's text; anything other than the
    // left button alone is ignored.
    if (buttons == 0) {
        setWindowTitle(QString::fromStdString(HoverText(x, y)));
    } else if (buttons == 1) {
        if (drag_ == Drag::Pick) {
            if (InMap(mapDoc, {x, y})) emit codePicked(GetTile(x, y));
        } else if (drag_ == Drag::Select || drag_ == Drag::Move) {
            if (current_ != Cell{x, y}) {
                current_ = {x, y};
                if (drag_ == Drag::Select) setSelection(RectBetween(anchor_, current_));
                update();
            }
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
            // The next move joins a line from here.
            last_ = {x, y};
            haveLast_ = true;
            DrawTiles();
        }
    }
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // The cursor set for the gesture is dropped on every release.
    unsetCursor();
    const int button = ButtonBit(event->button());
    if (drag_ == Drag::Pan) {
        // A pan ends on a middle or left release; releasing the right button leaves it running.
        // With Space still held, the open hand comes back.
        if (button == 4 || button == 1) drag_ = Drag::None;
        if (spaceHeld_) setCursor(Qt::OpenHandCursor);
        if (button == 1) mapDoc.painting = false;
        return;
    }
    if (button == 1 && drag_ == Drag::Border) {
        mapDoc.painting = false;
        drag_ = Drag::None;
        update();
        const int* d = borderDelta_;
        // The canvas does not resize the map itself; it only reports non-zero deltas.
        if (d[0] || d[1] || d[2] || d[3]) emit resizeDragged(d[0], d[1], d[2], d[3]);
        return;
    }
    if (button == 1) {
        mapDoc.painting = false;
        if (drag_ == Drag::Shape) {
            // The shape becomes a stroke only now, on release, and finishStroke below reports it
            // as one undo step named after its tool.
            for (const Cell& c : shapeCells()) strokeSet(c.x, c.y);
            DrawTiles();
        } else if (drag_ == Drag::Move) {
            const int dx = current_.x - anchor_.x, dy = current_.y - anchor_.y;
            drag_ = Drag::None;
            if (dx || dy) {
                commitChanges(QStringLiteral("Move"), MoveChanges(mapDoc, selection_, dx, dy));
                setSelection({selection_.x + dx, selection_.y + dy, selection_.width, selection_.height});
            }
            update();
        } else if (drag_ == Drag::Pick && tool_ == Tool::Eyedropper) {
            drag_ = Drag::None;
            emit pickFinished();
        }
        drag_ = Drag::None;
        haveLast_ = false;
        // This runs for every left release; gestures that set no cells leave stroke_ empty and
        // emit nothing.
        finishStroke();
    }
    // A right release opens the palette menu, except while the left button is still painting.
    if (button == 2 && !mapDoc.painting && paletteMenu_)
        Prompts().popupMenu(paletteMenu_, event->globalPosition().toPoint());
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // One step in the wheel's direction; the zoom itself is left to whoever handles
        // zoomRequested, given the point under the pointer in units.
        const int steps = event->angleDelta().y() > 0 ? 1 : (event->angleDelta().y() < 0 ? -1 : 0);
        if (steps) emit zoomRequested(steps, toUnits(event->position()));
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift+wheel scrolls sideways, as many lines as the wheel would downwards.
        if (QAbstractScrollArea* area = scrollArea()) {
            QScrollBar* h = area->horizontalScrollBar();
            // Uses the horizontal delta when the vertical is zero. One notch is 120: a notch down
            // (-120) with 3 wheel lines and a step of 20 scrolls 60 to the right.
            const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
            scrollBy(-delta * QApplication::wheelScrollLines() * h->singleStep() / 120, 0);
        }
        event->accept();
        return;
    }
    // The wheel scrolls the view: hand it to the scroll area around the canvas.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            // The copy's position is mapped into the viewport's coordinates, since the event's
            // position is the canvas's own.
            QWheelEvent copy(area->viewport()->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                             event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                             event->phase(), event->inverted());
            QCoreApplication::sendEvent(area->viewport(), &copy);
            event->accept();
            return;
        }
    }
    // Without a scroll area the event goes on to the parents.
    event->ignore();
}

void MapCanvas::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape first drops a gesture or paste and clears the selection only when there was
        // nothing to drop, so a second press clears it.
        if (!cancelDrag() && !selection_.empty()) setSelection({});
        return;
    case Qt::Key_Space:
        // Auto-repeats are ignored, so holding Space sets its state once.
        if (!event->isAutoRepeat()) {
            spaceHeld_ = true;
            if (drag_ == Drag::None) setCursor(Qt::OpenHandCursor);
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        QAbstractScrollArea* area = scrollArea();
        // Without a scroll area the key goes to the base handler.
        if (!area) break;
        const int h = area->horizontalScrollBar()->singleStep(), v = area->verticalScrollBar()->singleStep();
        const int k = event->key();
        scrollBy(k == Qt::Key_Left ? -h : k == Qt::Key_Right ? h : 0, k == Qt::Key_Up ? -v : k == Qt::Key_Down ? v : 0);
        return;
    }
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void MapCanvas::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld_ = false;
        // During a pan the closed hand stays until the button is released.
        if (drag_ != Drag::Pan) unsetCursor();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void MapCanvas::closeEvent(QCloseEvent* event) {
    // The canvas lives as long as the program; only the main window ends it.
    event->ignore();
}
