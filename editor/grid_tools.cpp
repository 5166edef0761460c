/*
 * Computes the cells that the drawing tools touch, and for the selection commands builds lists of
 * CellChange records from a const document, keeping each cell's before and after code.
 * ApplyChanges then writes those lists into the map. Every change list leaves out cells whose code
 * would not change. FillChanges, FlipChanges and MoveChanges clip their rectangle to the shown map
 * first, and PlaceChanges skips cells outside it. ApplyChanges and ResizeMapEdges are the only
 * functions here that alter the document.
 */
#include "grid_tools.h"

#include <algorithm>
#include <cstdlib>

std::vector<Cell> LineCells(Cell a, Cell b) {
    // Bresenham's line: steps one cell at a time along the longer axis.
    std::vector<Cell> cells;
    // dy is kept negative so that err = dx + dy weighs both axes. For example, from (0,0) to
    // (3,1): dx 3, dy -1, err 2, which gives the cells (0,0), (1,0), (2,1) and (3,1).
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    Cell c = a;
    for (;;) {
        cells.push_back(c);
        if (c == b) break;
        // Both branches can fire in one pass, which makes a diagonal step. The loop ends only on
        // reaching b exactly.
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

// Rows are walked from the top. An outline keeps the cells on the extreme columns or rows, so a
// one-row or one-column rectangle gives the same cells filled or not.
std::vector<Cell> RectCells(Cell a, Cell b, bool filled) {
    const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    std::vector<Cell> cells;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (filled || x == x0 || x == x1 || y == y0 || y == y1) cells.push_back({x, y});
    return cells;
}

// Does a depth-first search with an explicit stack, so the result is not in reading order. Width
// and height are clamped to kGridCells so mapTiles is never indexed past the grid.
std::vector<Cell> FloodCells(const MapDocument& doc, Cell start) {
    const int w = std::clamp<int>(doc.mapWidth, 0, kGridCells);
    const int h = std::clamp<int>(doc.mapHeight, 0, kGridCells);
    auto inside = [&](Cell c) { return c.x >= 0 && c.y >= 0 && c.x < w && c.y < h; };
    std::vector<Cell> cells;
    if (!inside(start)) return cells;
    const int16_t code = doc.mapTiles[start.x][start.y];
    // Cells are marked when they are pushed, not when they are popped, so each cell enters the
    // result once. The index x * kGridCells + y follows the [x][y] layout.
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

// Both corners are inclusive, hence the +1. For example, (2,5) and (4,3) give {2, 3, 3, 3}.
CellRect RectBetween(Cell a, Cell b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0 + 1, std::max(a.y, b.y) - y0 + 1};
}

// Intersects r with 0..mapWidth by 0..mapHeight. No overlap returns the default rectangle
// {0,0,0,0}, which empty() reports.
CellRect ClipToMap(const MapDocument& doc, CellRect r) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, static_cast<int>(doc.mapWidth));
    const int y1 = std::min(r.y + r.height, static_cast<int>(doc.mapHeight));
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool InMap(const MapDocument& doc, Cell c) {
    // Besides the map size, the cell must also pass InGrid.
    return c.x >= 0 && c.y >= 0 && c.x < doc.mapWidth && c.y < doc.mapHeight && InGrid(c.x, c.y);
}

// The rectangle is clipped first, so the block can be smaller than r. Codes are pushed row by row,
// matching CellBlock::at.
CellBlock CopyBlock(const MapDocument& doc, CellRect r) {
    r = ClipToMap(doc, r);
    CellBlock b;
    b.width = r.width;
    b.height = r.height;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) b.codes.push_back(GetTile(r.x + x, r.y + y, doc));
    return b;
}

namespace {

// Collects changes, one per cell, the last wish for a cell winning.
class ChangeList {
public:
    // index_ maps each grid cell to its entry in changes_, with -1 meaning none yet.
    explicit ChangeList(const MapDocument& doc)
        : doc_(doc), index_(static_cast<std::size_t>(kGridCells * kGridCells), -1) {}
    void set(int x, int y, int16_t code) {
        if (!InMap(doc_, {x, y})) return;
        int& i = index_[static_cast<std::size_t>(x * kGridCells + y)];
        // The before code is read only at the first set of a cell, so later sets change only
        // after.
        if (i < 0) {
            i = static_cast<int>(changes_.size());
            changes_.push_back({x, y, GetTile(x, y, doc_), code});
        }
        changes_[static_cast<std::size_t>(i)].after = code;
    }
    // Cells that end on their original code are dropped, for example a cell cleared and then
    // covered by its own old code.
    std::vector<CellChange> take() {
        std::vector<CellChange> out;
        for (const CellChange& c : changes_)
            if (c.before != c.after) out.push_back(c);
        return out;
    }

private:
    const MapDocument& doc_;
    std::vector<int> index_;
    std::vector<CellChange> changes_;
};

}  // namespace

std::vector<CellChange> FillChanges(const MapDocument& doc, CellRect r, int code) {
    std::vector<CellChange> out;
    r = ClipToMap(doc, r);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (GetTile(x, y, doc) != code) out.push_back({x, y, GetTile(x, y, doc), static_cast<int16_t>(code)});
    return out;
}

std::vector<CellChange> PlaceChanges(const MapDocument& doc, const CellBlock& block, Cell at) {
    std::vector<CellChange> out;
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const Cell c{at.x + x, at.y + y};
            if (!InMap(doc, c)) continue;
            const int16_t before = GetTile(c.x, c.y, doc), after = block.at(x, y);
            if (before != after) out.push_back({c.x, c.y, before, after});
        }
    return out;
}

// Each cell takes the code of its mirror inside r, read from the unchanged document, so no copy is
// needed. For example, r = {2,0,4,1} flipped horizontally: x 2 takes from x 5, and x 3 from x 4.
std::vector<CellChange> FlipChanges(const MapDocument& doc, CellRect r, bool horizontal) {
    r = ClipToMap(doc, r);
    std::vector<CellChange> out;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const int sx = horizontal ? r.x + r.width - 1 - (x - r.x) : x;
            const int sy = horizontal ? y : r.y + r.height - 1 - (y - r.y);
            const int16_t before = GetTile(x, y, doc), after = GetTile(sx, sy, doc);
            if (before != after) out.push_back({x, y, before, after});
        }
    return out;
}

// The source is cleared before the block is written at the offset, so where source and target
// overlap the block's code wins. Target cells off the map are dropped by ChangeList::set.
std::vector<CellChange> MoveChanges(const MapDocument& doc, CellRect r, int dx, int dy) {
    r = ClipToMap(doc, r);
    const CellBlock block = CopyBlock(doc, r);
    ChangeList list(doc);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) list.set(x, y, 0);
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) list.set(r.x + x + dx, r.y + y + dy, block.at(x, y));
    return list.take();
}

void ApplyChanges(const std::vector<CellChange>& changes, MapDocument& doc) {
    // Changes are applied in list order, each writing its after code.
    for (const CellChange& c : changes) SetTile(c.x, c.y, c.after, doc);
}

// Old cell (x,y) lands at (x+left, y+top). For example, a width of 20 with left -3 and right 5
// gives 22, and old column 3 becomes column 0.
bool ResizeMapEdges(MapDocument& doc, int left, int top, int right, int bottom) {
    constexpr int kMinSize = 10;  // the Properties dialog's smallest map
    const int width = doc.mapWidth + left + right, height = doc.mapHeight + top + bottom;
    if (width < kMinSize || height < kMinSize || width > kMaxMapSize || height > kMaxMapSize) return false;
    // The zeroed local grid makes new cells 0 and drops cells shifted out of the new size.
    int16_t moved[kGridCells][kGridCells] = {};
    // The loops are bounded by both the map size and kGridCells.
    for (int x = 0; x < doc.mapWidth && x < kGridCells; ++x)
        for (int y = 0; y < doc.mapHeight && y < kGridCells; ++y) {
            const int nx = x + left, ny = y + top;
            if (nx >= 0 && ny >= 0 && nx < width && ny < height) moved[nx][ny] = doc.mapTiles[x][y];
        }
    std::copy(&moved[0][0], &moved[0][0] + kGridCells * kGridCells, &doc.mapTiles[0][0]);
    doc.mapWidth = static_cast<int16_t>(width);
    doc.mapHeight = static_cast<int16_t>(height);
    return true;
}
