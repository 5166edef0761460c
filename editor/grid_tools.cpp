#include "grid_tools.h"

#include <algorithm>
#include <cstdlib>

std::vector<Cell> LineCells(Cell a, Cell b) {
    // Bresenham's line: steps one cell at a time along the longer axis.
    std::vector<Cell> cells;
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    Cell c = a;
    for (;;) {
        cells.push_back(c);
        if (c == b) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            c.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            c.y += sy;
        }
    }
    return cells;
}

std::vector<Cell> RectCells(Cell a, Cell b, bool filled) {
    const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    std::vector<Cell> cells;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (filled || x == x0 || x == x1 || y == y0 || y == y1) cells.push_back({x, y});
    return cells;
}

std::vector<Cell> FloodCells(const MapDocument& doc, Cell start) {
    const int w = std::clamp<int>(doc.mapWidth, 0, kGridCells);
    const int h = std::clamp<int>(doc.mapHeight, 0, kGridCells);
    auto inside = [&](Cell c) { return c.x >= 0 && c.y >= 0 && c.x < w && c.y < h; };
    std::vector<Cell> cells;
    if (!inside(start)) return cells;
    const int16_t code = doc.mapTiles[start.x][start.y];
    std::vector<char> seen(static_cast<std::size_t>(kGridCells * kGridCells), 0);
    std::vector<Cell> todo{start};
    seen[static_cast<std::size_t>(start.x * kGridCells + start.y)] = 1;
    while (!todo.empty()) {
        const Cell c = todo.back();
        todo.pop_back();
        cells.push_back(c);
        for (Cell n : {Cell{c.x + 1, c.y}, Cell{c.x - 1, c.y}, Cell{c.x, c.y + 1}, Cell{c.x, c.y - 1}}) {
            if (!inside(n) || doc.mapTiles[n.x][n.y] != code) continue;
            char& s = seen[static_cast<std::size_t>(n.x * kGridCells + n.y)];
            if (s) continue;
            s = 1;
            todo.push_back(n);
        }
    }
    return cells;
}
