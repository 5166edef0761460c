// The map Properties dialog Form2: every document field but the grid.
#pragma once

#include <QDialog>

class Form1;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class Form2 : public QDialog {
    Q_OBJECT
public:
    // Scroll bar indices of the HScroll1 array.
    enum { kWidth = 0, kHeight, kGravity, kRotation, kDarkness, kTimeLimit, kScrollCount };
    static constexpr int kTimeStep = 15;

    Form2(Form1* canvas, QWidget* parent = nullptr);

    QScrollBar* HScroll1[kScrollCount] = {};
    QLabel* Label2[kScrollCount] = {};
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

    Form1* canvas_;
};
