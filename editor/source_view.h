// The Map Source view SourceView: the text Save would write, and its size.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class SourceView : public QDialog {
    Q_OBJECT
public:
    explicit SourceView(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command1 = nullptr;  // Close

    // The text as the document gives it, CR LF line ends included.
    const QString& sourceText() const { return source_; }

private:
    QString source_;
};

using Form3 = SourceView;
