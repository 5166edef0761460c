// The map Properties dialog PropertiesDialog: every document field but the grid.
#pragma once

#include <QDialog>
#include <QSpinBox>

#include <functional>

#include "game_picture_list.h"
#include "map_document.h"

class MapCanvas;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// A spin box whose text is the value in another unit.
class ValueSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    std::function<QString(int)> format;
    std::function<int(const QString&, bool&)> parse;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
};

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // Scroll bar indices of the HScroll1 array.
    enum { kWidth = 0, kHeight, kGravity, kRotation, kDarkness, kTimeLimit, kScrollCount };
    static constexpr int kTimeStep = 15;

    // With a canvas, OK applies the values to the document and redraws that
    // canvas itself; without one, OK only closes and the caller applies
    // values().
    PropertiesDialog(MapCanvas* canvas, QWidget* parent = nullptr);

    // The values the controls show, as OK takes them.
    MapProperties values() const;

    QScrollBar* HScroll1[kScrollCount] = {};
    QLabel* Label2[kScrollCount] = {};
    ValueSpinBox* Spin1[kScrollCount] = {};  // the values in the player's units
    QLabel* Label1[10] = {};
    QGroupBox* Frame1 = nullptr;  // Map
    QGroupBox* Frame2 = nullptr;  // Size
    QGroupBox* Frame3 = nullptr;  // Miscellaneous
    QGroupBox* Frame4 = nullptr;  // Enemies
    QLineEdit* Text1 = nullptr;   // title
    QLineEdit* Text2 = nullptr;   // tileset
    QLineEdit* Text3 = nullptr;   // background
    QLineEdit* Text4 = nullptr;   // enemy image
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr;  // Cancel
    QPushButton* Command2 = nullptr;  // OK
    QPushButton* Command3 = nullptr;  // browse enemy image
    QPushButton* Command4 = nullptr;  // browse tileset
    QPushButton* Command5 = nullptr;  // browse background

    // The browse rule: the file's name up to its first dot. A name without a
    // dot is kept whole.
    static QString ImageNameFromPath(const QString& path);

    // The text box of a kind of picture, and the warning shown in it while
    // its name names no picture in the game folder.
    QLineEdit* pictureText(PictureKind kind) const;
    QAction* missingMark(PictureKind kind) const { return missing_[static_cast<int>(kind)]; }

public slots:
    void Command1_Click();  // Cancel
    void Command2_Click();  // OK
    void HScroll1_Change(int index);

protected:
    void reject() override;

private:
    void buildControls();
    void loadFromDocument();
    void browseInto(QLineEdit* target);
    void markMissing(PictureKind kind);

    MapCanvas* canvas_;
    QString gameDir_;
    QAction* missing_[3] = {};
};

using Form2 = PropertiesDialog;
