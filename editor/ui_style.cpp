/*
 * Shared helpers for the dialogs: fonts that fall back to the system's general or fixed font,
 * conversion between QString and the single-byte text of map files, and the user-facing message
 * for property names that break the map format. The message joins the problem names that
 * NamesNotOneWord returns with the matching document fields.
 */
#include "ui_style.h"

#include <QFontDatabase>

#include "level_check.h"

QFont DialogFont() {
    // When Verdana is not installed, the system's general font is used instead, still at the
    // 8.25-point size.
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Verdana"))
                     ? QFont(QStringLiteral("Verdana"))
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(8.25);
    return font;
}

QFont SourceFont() {
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Courier New"))
                     ? QFont(QStringLiteral("Courier New"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.75);
    return font;
}

QString FromBytes(const std::string& bytes) {
    // Latin-1 maps each byte to exactly one character, so text loaded here and written back
    // through ToBytes keeps its bytes whenever it contains only Latin-1 characters.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    // Map files are single-byte text; characters outside Latin-1 become '?'.
    const QByteArray latin = text.toLatin1();
    return std::string(latin.constData(), static_cast<std::size_t>(latin.size()));
}

QString NameProblemText(const MapProperties& p) {
    const std::string* names[4] = {&p.title, &p.tileset, &p.background, &p.enemyImage};
    const char* labels[4] = {"title", "tile set", "background", "enemy image"};
    QString text;
    // Each returned name is matched against the four labels to find the field to quote. A name
    // that matches no label adds nothing.
    for (const std::string& which : NamesNotOneWord(p)) {
        for (int i = 0; i < 4; ++i) {
            if (which != labels[i]) continue;
            const QString shown = FromBytes(*names[i]);
            text += shown.isEmpty()
                        ? QStringLiteral("The %1 is empty.\r\n").arg(QString::fromLatin1(labels[i]))
                        : QStringLiteral("The %1 \"%2\" holds a blank.\r\n").arg(QString::fromLatin1(labels[i]), shown);
        }
    }
    // An empty result means every name is a single word, and callers can test for that with
    // isEmpty().
    if (text.isEmpty()) return text;
    return text + QStringLiteral(
                      "The game reads each name as one word, so a blank or an empty name shifts every "
                      "line after it. Use \"_\" in place of a blank.\r\n");
}
