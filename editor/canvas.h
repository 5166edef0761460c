// The map canvas: a persistent picture of the grid and the tile markers,
// painted with the mouse and the drawing tools, shown at a zoom factor, with
// the game's own pictures in place of the markers on request.
#pragma once

#include <QImage>
#include <QWidget>

#include <vector>

#include "grid_tools.h"

class QAbstractScrollArea;
class QMenu;
class GamePictures;

enum class Tool { Pencil, Line, Rectangle, FilledRectangle, Fill, Eyedropper, Select };

class MapCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 16;        // canvas units per cell
    static constexpr int kMarkerInset = 4;  // marker margin inside a cell

    explicit MapCanvas(QWidget* parent = nullptr);

    // The tile palette shown as a pop-up on a right click.
    void setPaletteMenu(QMenu* menu) { paletteMenu_ = menu; }

    // Outlines of every cell (x, y) with x < width, y < height. Never clears.
    void DrawGrid(int width, int height);
    // Markers of every cell of the shown map. Never clears, draws no grid.
    void DrawTiles();
    // Erases the whole picture to the black background.
    void ClearCanvas();
    // The one full redraw after the document changed: clear, markers, grid.
    void Redraw();

    // The picture in canvas units (one pixel per unit), whatever the zoom.
    const QImage& picture() const { return picture_; }

    // Cell under a position in canvas units (floor division).
    static int CellOf(double coordinate);

    void setTool(Tool tool);
    Tool tool() const { return tool_; }

    // Zoom in percent, 25..400; screen pixels per canvas unit = percent / 100.
    int zoomPercent() const { return zoom_; }
    void setZoomPercent(int percent);
    static const std::vector<int>& ZoomSteps();

    // With pictures set and `show`, cells are drawn with the game's pictures.
    void setPictures(const GamePictures* pictures, bool show);
    bool showsPictures() const;

    // The selected rectangle of cells (empty: none). The selection tool
    // draws it; the Edit menu's selection commands work on it.
    CellRect selection() const { return selection_; }
    void setSelection(CellRect r);
    // Paste: `block` follows the mouse, its top-left cell under the pointer,
    // until a left click places it (one undo step) or Escape drops it.
    void startPaste(const CellBlock& block, Cell at);
    bool pasting() const { return pasting_; }
    Cell pastePosition() const { return pasteAt_; }
    // Cells shown outlined, as the Check Level dock points at them.
    void setHighlight(std::vector<Cell> cells);
    const std::vector<Cell>& highlight() const { return highlight_; }
    // Drops a shape, selection drag, move or paste in progress without
    // changing the map (Escape). False when nothing was in progress.
    bool cancelDrag();

    // Size of the shown map on the screen; the scroll area scrolls over it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // One finished stroke or shape, already applied to the document.
    void cellsChanged(const QString& what, const std::vector<CellChange>& changes);
    // The eyedropper (or Alt+click) picked the code of a cell.
    void codePicked(int code);
    // The mouse is over cell (x, y) (inside the grid).
    void cellHovered(int x, int y);
    // Ctrl+wheel asked for one zoom step in or out at a position in canvas units.
    void zoomRequested(int steps, QPointF canvasPos);
    // The eyedropper tool's button came up: its one pick is done.
    void pickFinished();
    void selectionChanged();
    // The map's border was dragged: columns and rows to add on each edge
    // (negative: to take away), within the map's 10..100 size.
    void resizeDragged(int left, int top, int right, int bottom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QAbstractScrollArea* scrollArea() const;
    void scrollBy(int dx, int dy);
    // Applies changes already worked out, redraws, and hands them to the undo stack.
    void commitChanges(const QString& what, const std::vector<CellChange>& changes);
    void paintBlock(QPainter& p, const CellBlock& block, Cell at) const;
    void paintCell(int x, int y);
    QPointF toUnits(QPointF widgetPos) const;
    // Sets one cell for the stroke in progress and remembers its old code.
    void strokeSet(int x, int y);
    void finishStroke();
    std::vector<Cell> shapeCells() const;
    // The map edges a position (canvas units) grabs: kLeftEdge, ... bits.
    int edgesAt(QPointF units) const;
    void dragBorder(QPointF units);

    QImage picture_;
    QMenu* paletteMenu_ = nullptr;
    Tool tool_ = Tool::Pencil;
    int zoom_ = 100;
    const GamePictures* pictures_ = nullptr;
    bool showPictures_ = false;

    // The stroke in progress.
    enum class Drag { None, Paint, Shape, Pick, Pan, Select, Move, Border };
    Drag drag_ = Drag::None;
    bool haveLast_ = false;
    Cell last_, anchor_, current_;
    std::vector<CellChange> stroke_;
    std::vector<int> strokeIndex_;  // per grid cell: index into stroke_, or -1

    bool spaceHeld_ = false;
    QPointF panLast_;  // global position of the last pan step
    CellRect selection_;
    bool pasting_ = false;
    CellBlock paste_;
    Cell pasteAt_;
    std::vector<Cell> highlight_;
    // The border being dragged: its edges and the columns and rows gained
    // on each side so far (left, top, right, bottom).
    int borderEdges_ = 0;
    int borderDelta_[4] = {};
};

// The name the tests and the object tree know the canvas by.
using Form1 = MapCanvas;
