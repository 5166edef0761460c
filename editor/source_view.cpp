/*
 * Shows, read-only in a fixed-size modal window, the map text that BuildSourceText produces,
 * together with its size estimate. The constructor builds all the controls and loads the text
 * once. The text is not refreshed while the window is open.
 */
#include "source_view.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "map_document.h"
#include "map_file.h"
#include "ui_style.h"

SourceView::SourceView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral(" Map Source"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(DialogFont());
    setFixedSize(Tw(6390), Tw(5790));

    Label1 = new QLabel(QStringLiteral("Current  map data:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwRect(120, 60, 6135, 255));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwRect(120, 360, 6135, 4695));
    Text1->setFont(SourceFont());
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Label2 = new QLabel(QStringLiteral("Estimated filesize: 0 bytes"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(TwRect(120, 5160, 6135, 255));

    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwRect(5280, 5280, 975, 375));
    // Without default buttons, Enter typed while focus is in the text box does not close the
    // window.
    Command1->setAutoDefault(false);
    Command1->setDefault(false);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    // Loading: the unstripped header and the grid, then the estimate. The text
    // box shows plain line feeds; the count is taken from the CR LF text, so
    // each line end counts two characters as in the file.
    const std::string text = BuildSourceText();
    // source_ keeps the CR LF line ends. sourceText() returns it unchanged, and the estimate below
    // is based on it, not on the converted copy.
    source_ = FromBytes(text);
    QString shown = source_;
    // Only the displayed copy loses its carriage returns; the stored text is left alone.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(shown);
    Label2->setText(QString::fromStdString(EstimateText(static_cast<std::size_t>(source_.size()))));
}
