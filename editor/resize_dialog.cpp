/*
 * Asks how many columns and rows to add or remove on each edge of a map of the given size. It
 * shows the resulting size and enables OK only while that size stays within 10 to 100 in both
 * directions. The caller reads the four edge values through left(), top(), right() and bottom()
 * after the dialog is accepted.
 */
#include "resize_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* EdgeBox(const char* name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Each edge may change by at most 90. The size check below is what limits the combined result.
    box->setRange(-90, 90);
    return box;
}

}  // namespace

ResizeDialog::ResizeDialog(int width, int height, QWidget* parent) : QDialog(parent), width_(width), height_(height) {
    setObjectName(QStringLiteral("resizeDialog"));
    setWindowTitle(QStringLiteral(" Resize Edges"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Columns and rows to add on each edge (negative: remove):"), this));
    auto* form = new QFormLayout;
    left_ = EdgeBox("resizeLeft", this);
    top_ = EdgeBox("resizeTop", this);
    right_ = EdgeBox("resizeRight", this);
    bottom_ = EdgeBox("resizeBottom", this);
    form->addRow(QStringLiteral("Left:"), left_);
    form->addRow(QStringLiteral("Top:"), top_);
    form->addRow(QStringLiteral("Right:"), right_);
    form->addRow(QStringLiteral("Bottom:"), bottom_);
    column->addLayout(form);
    size_ = new QLabel(this);
    size_->setObjectName(QStringLiteral("resizeNewSize"));
    column->addWidget(size_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // Each change recomputes the new size. For example, a width of 20 with Left set to -15 gives
    // 5, which is below 10, so OK is disabled until the value is raised.
    for (QSpinBox* box : {left_, top_, right_, bottom_})
        connect(box, &QSpinBox::valueChanged, this, [this, buttons] {
            updateSize();
            const int w = width_ + left() + right(), h = height_ + top() + bottom();
            buttons->button(QDialogButtonBox::Ok)->setEnabled(w >= 10 && h >= 10 && w <= 100 && h <= 100);
        });
    updateSize();
}

int ResizeDialog::left() const { return left_->value(); }
int ResizeDialog::top() const { return top_->value(); }
int ResizeDialog::right() const { return right_->value(); }
int ResizeDialog::bottom() const { return bottom_->value(); }

// The new size is the old size plus both edges of that axis; a negative value removes cells.
void ResizeDialog::updateSize() {
    size_->setText(QStringLiteral("New size: %1 x %2 (from 10 x 10 to 100 x 100)")
                       .arg(width_ + left() + right())
                       .arg(height_ + top() + bottom()));
}
