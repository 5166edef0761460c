// The cells the drawing tools touch: a straight line between two cells, a
// rectangle's outline or its whole area, and the area a flood fill reaches.
// Plain C++ so the shapes can be tested without any window.
#pragma once

#include <vector>

#include "map_document.h"

struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};

// One cell's code before and after a change.
struct CellChange {
    int x = 0, y = 0;
    int16_t before = 0, after = 0;
};

// Every cell of the line from a to b (both ends included), with no gaps:
// consecutive cells touch by a side or a corner.
std::vector<Cell> LineCells(Cell a, Cell b);

// The cells of the rectangle with corners a and b (in any order): its border
// only, or every cell inside it too.
std::vector<Cell> RectCells(Cell a, Cell b, bool filled);

// The cells a flood fill from `start` changes: the start cell and every cell
// joined to it by sides through cells of the same code, inside the shown map
// (mapWidth x mapHeight). Empty when the start lies outside the map.
std::vector<Cell> FloodCells(const MapDocument& doc, Cell start);

// A rectangle of cells: left column, top row, width and height.
struct CellRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(Cell c) const { return c.x >= x && c.y >= y && c.x < x + width && c.y < y + height; }
    bool operator==(const CellRect&) const = default;
};

// The rectangle with corners a and b, in any order.
CellRect RectBetween(Cell a, Cell b);
// The part of `r` inside the shown map (mapWidth x mapHeight).
CellRect ClipToMap(const MapDocument& doc, CellRect r);
bool InMap(const MapDocument& doc, Cell c);

// Codes copied out of the map, row by row: codes[y * width + x].
struct CellBlock {
    int width = 0, height = 0;
    std::vector<int16_t> codes;
    bool empty() const { return width <= 0 || height <= 0; }
    int16_t at(int x, int y) const { return codes[static_cast<std::size_t>(y * width + x)]; }
};

CellBlock CopyBlock(const MapDocument& doc, CellRect r);

// The changes, not yet made, that the selection commands make. Cells outside
// the shown map are never touched, and unchanged cells are left out.
// Every cell of `r` to `code` (Delete, the second half of Cut).
std::vector<CellChange> FillChanges(const MapDocument& doc, CellRect r, int code);
// `block` with its top-left cell at `at` (Paste).
std::vector<CellChange> PlaceChanges(const MapDocument& doc, const CellBlock& block, Cell at);
// The cells of `r` mirrored left to right, or top to bottom.
std::vector<CellChange> FlipChanges(const MapDocument& doc, CellRect r, bool horizontal);
// The cells of `r` moved by (dx, dy); the cells they leave become empty
// space, and what lies under the new place is covered.
std::vector<CellChange> MoveChanges(const MapDocument& doc, CellRect r, int dx, int dy);
// Makes the changes (their `after` codes).
void ApplyChanges(const std::vector<CellChange>& changes, MapDocument& doc);

// Resize that can grow or shrink the map on any edge: `left` and `top`
// columns and rows are added before the map (negative: taken away) and
// `right` and `bottom` after it. The cells move with the map, new cells are
// empty space, and cells that end up outside the new map are cleared. False
// (nothing changed) when the new size would leave 10..100.
bool ResizeMapEdges(MapDocument& doc, int left, int top, int right, int bottom);
