// Map > Resize Edges...: columns and rows to add (or, negative, take away)
// on each of the map's four edges, so a map can grow up or to the left with
// its cells moving along.
#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;

class ResizeDialog : public QDialog {
    Q_OBJECT
public:
    ResizeDialog(int width, int height, QWidget* parent = nullptr);
    int left() const;
    int top() const;
    int right() const;
    int bottom() const;

private:
    void updateSize();
    int width_, height_;
    QSpinBox* left_;
    QSpinBox* top_;
    QSpinBox* right_;
    QSpinBox* bottom_;
    QLabel* size_;
};
