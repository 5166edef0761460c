// The map canvas MapCanvas: a persistent picture of the grid and the tile
// markers, painted with the mouse.
#pragma once

#include <QImage>
#include <QWidget>

class QMenu;

class MapCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 16;        // canvas units (pixels) per cell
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

    // Size of the shown map on the screen; the scroll area scrolls over it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    const QImage& picture() const { return picture_; }

    // Cell under a position in canvas units (floor division).
    static int CellOf(double coordinate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void paintCell(int x, int y);

    QImage picture_;
    QMenu* paletteMenu_ = nullptr;
};

// The name the tests and the object tree know the canvas by.
using Form1 = MapCanvas;
