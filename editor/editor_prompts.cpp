/*
 * Implements the editor's modal questions with real Qt windows and sends every caller through one
 * replaceable object. Prompts() returns whatever SetPrompts last installed, and falls back to a
 * file-local QtPrompts, so callers such as ShowFileDialog never build dialogs themselves. Each
 * QtPrompts method builds its window on the stack, runs it with exec() and maps the clicked button
 * to the editor's own answer type. Message texts pass through ForDisplay first.
 */
#include "editor_prompts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPoint>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The fallback object lives for the whole program, and current points at it until SetPrompts
// installs something else.
QtPrompts defaultPrompts;
EditorPrompts* current = &defaultPrompts;

// Texts carry Windows line ends; a Qt label wants plain line feeds.
QString ForDisplay(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

}  // namespace

EditorPrompts& Prompts() { return *current; }

// Passing nullptr restores defaultPrompts. The replacement is not owned, so the caller must keep
// it alive for as long as it stays installed.
void SetPrompts(EditorPrompts* prompts) { current = prompts ? prompts : &defaultPrompts; }

Answer QtPrompts::askYesNo(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, ForDisplay(text), QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtPrompts::notify(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, title, ForDisplay(text), QMessageBox::Ok, parent);
    box.exec();
}

QString QtNameFilter(const FileFilter& filter) {
    QString pattern = filter.pattern;
    pattern.replace(QStringLiteral(";"), QStringLiteral(" "));
    // For example, caption "Maps" with pattern "*.txt;*.map" becomes "Maps (*.txt *.map)", and
    // "*.*" becomes "All Files (*)".
    if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    return filter.caption + QStringLiteral(" (") + pattern + QStringLiteral(")");
}

QString QtPrompts::chooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(request.owner, request.title, request.initialFolder);
    QStringList filters;
    for (const auto& f : request.filters) filters << QtNameFilter(f);
    dialog.setNameFilters(filters);
    // Starting on the first filter lets the list order decide which filter shows first. With no
    // filters, the dialog keeps its own default.
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    // Show the captions exactly as given; the real patterns stay hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    // Only kind 1 asks for an existing file to open; any other value, such as 0 or 2, gives a save
    // dialog.
    if (request.kind == 1) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Clearing this option keeps Qt's question before an existing file is replaced.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    }
    if (!request.defaultExtension.isEmpty()) dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.defaultName.isEmpty()) dialog.selectFile(request.defaultName);
    // Cancelling yields an empty string, and so does an accepted dialog with nothing selected.
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void QtPrompts::popupMenu(QMenu* menu, const QPoint& globalPos) { menu->exec(globalPos); }

SaveChoice QtPrompts::askSaveChanges(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, ForDisplay(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("unsavedChangesBox"));
    box.setDefaultButton(QMessageBox::Save);
    // Escape and closing the window count as Cancel, and the default branch turns any other result
    // into Cancel as well.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveChoice::Save;
    case QMessageBox::Discard: return SaveChoice::Discard;
    default: return SaveChoice::Cancel;
    }
}

bool QtPrompts::reviewProblems(QWidget* parent, const QString& title, const QStringList& problems,
                               const QString& goOn) {
    // An empty goOn caption turns the box into a plain report with one OK button, and the method
    // then always returns true.
    const bool offerSave = !goOn.isEmpty();
    QMessageBox box(QMessageBox::Warning, title, QString(), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("checkLevelBox"));
    QString text = offerSave ? QStringLiteral("This level has problems the game will show:")
                             : QStringLiteral("Check Level found these problems:");
    box.setText(text);
    QString list;
    // Each problem becomes one bulleted line; trimmed() below drops the final line feed.
    for (const QString& p : problems) list += QStringLiteral("\u2022 ") + ForDisplay(p) + QLatin1Char('\n');
    box.setInformativeText(list.trimmed());
    QPushButton* save = nullptr;
    if (offerSave) {
        save = box.addButton(goOn, QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        // Cancel is the default, so pressing Enter does not go on with the save or play-test.
        box.setDefaultButton(QMessageBox::Cancel);
    } else {
        box.addButton(QMessageBox::Ok);
    }
    box.exec();
    // Only a click on the goOn button returns true; Cancel, Escape or closing the box returns
    // false.
    return offerSave ? box.clickedButton() == save : true;
}

QString QtPrompts::choosePicture(QWidget* parent, const QString& title, const QList<PictureChoice>& choices,
                                 const QString& current) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("pictureChoice"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setIconSize(QSize(96, 48));
    list->setUniformItemSizes(true);
    for (const PictureChoice& c : choices) {
        auto* item = new QListWidgetItem(c.name, list);
        if (!c.preview.isNull()) item->setIcon(QIcon(QPixmap::fromImage(c.preview)));
        // When several choices share the current name, the last match stays selected.
        if (c.name == current) list->setCurrentItem(item);
    }
    // When no name matches current, the first row is preselected, so OK on a non-empty list always
    // has an item.
    if (!list->currentItem() && list->count() > 0) list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    dialog.resize(320, 420);
    // An empty choice list or a cancelled dialog gives an empty string.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return QString();
    return list->currentItem()->text();
}

QString QtPrompts::chooseFolder(QWidget* parent, const QString& title, const QString& initialFolder) {
    // Qt returns an empty string when the user cancels.
    return QFileDialog::getExistingDirectory(parent, title, initialFolder);
}

QString ShowFileDialog(QWidget* owner, int kind, const QString& title, const QString& defaultName,
                       const QList<FileFilter>& filter, const QString& initialFolder, const QString& defaultExtension) {
    FileDialogRequest request;
    request.owner = owner;
    request.kind = kind;
    request.title = title;
    request.defaultName = defaultName;
    request.filters = filter;
    request.initialFolder = initialFolder;
    request.defaultExtension = defaultExtension;
    // Going through Prompts() lets an installed replacement answer instead of a real dialog.
    return Prompts().chooseFile(request);
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }
