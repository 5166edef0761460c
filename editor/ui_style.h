// Units and fonts shared by the editor's windows. Layout values are kept in
// twips (1/1440 inch) and shown at 15 twips per screen pixel.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <QColor>

// The dark grey of the main window's background and of the canvas's grid lines.
inline constexpr QRgb kFrameGrey = 0xFF404040;

constexpr int kTwipsPerPixel = 15;
constexpr int Tw(int twips) { return twips / kTwipsPerPixel; }
inline QRect TwRect(int left, int top, int width, int height) {
    return QRect(Tw(left), Tw(top), Tw(width), Tw(height));
}

// Verdana 8.25 pt where installed, otherwise the system's sans serif font.
QFont DialogFont();
// Courier New 9.75 pt where installed, otherwise the system's fixed font.
QFont SourceFont();

// The editor's byte text (single-byte, Latin-1) to and from Qt strings.
QString FromBytes(const std::string& bytes);
std::string ToBytes(const QString& text);

struct MapProperties;
// Why names of `p` would not survive the game's one-word reading, one line
// per name; empty when every name is a single word.
QString NameProblemText(const MapProperties& p);
