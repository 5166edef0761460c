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
