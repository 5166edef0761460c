// The game's pictures a map can name: the tile sets, backdrops and enemy
// pictures in a game folder, each with a small preview, and whether a name
// names one.
#pragma once

#include <QList>
#include <QString>

#include "editor_prompts.h"

// The three kinds of picture a map names, each in its own folder.
enum class PictureKind { TileSet, Backdrop, Enemy };

// The kind's folder below the game folder ("data/tiles", ...).
QString PictureFolder(PictureKind kind);

// The PNG pictures of `kind` in `gameDir`, sorted by name; empty when the
// folder cannot be read.
QList<PictureChoice> GamePictureChoices(const QString& gameDir, PictureKind kind);

// Whether `name` names a picture of `kind` in `gameDir`: the game loads
// FOLDER/NAME.png.
bool GamePictureExists(const QString& gameDir, PictureKind kind, const QString& name);
