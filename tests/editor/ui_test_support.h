// Test doubles and helpers for driving the editor's windows under QtTest.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMenu>
#include <QMouseEvent>
#include <QPoint>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "editor_prompts.h"

// Answers every question from queues and records what was asked.
class FakePrompts : public EditorPrompts {
public:
    struct Asked {
        QString title, text;
    };
    struct Note {
        QString title, text;
        QMessageBox::Icon icon;
    };

    QList<Answer> answers;  // next answers to Yes/No questions (No when empty)
    QList<QString> files;   // next file dialog results (empty: cancelled)
    QList<Asked> asked;
    QList<Note> notes;
    QList<FileDialogRequest> fileRequests;
    QList<QMenu*> popups;

    Answer askYesNo(QWidget*, const QString& title, const QString& text) override {
        asked.append({title, text});
        return answers.isEmpty() ? Answer::No : answers.takeFirst();
    }
    void notify(QWidget*, const QString& title, const QString& text, QMessageBox::Icon icon) override {
        notes.append({title, text, icon});
    }
    QString chooseFile(const FileDialogRequest& request) override {
        fileRequests.append(request);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    void popupMenu(QMenu* menu, const QPoint&) override { popups.append(menu); }

    QList<SaveChoice> saveChoices;  // next answers to the unsaved-changes question (Cancel when empty)
    QList<Asked> saveQuestions;
    QList<bool> reviewAnswers;  // next answers to a problem list before a save or play (go on when empty)
    QList<QStringList> reviews;
    QList<QString> reviewTitles;
    QList<QString> reviewGoOns;  // the go-on caption of each review, empty for OK only
    SaveChoice askSaveChanges(QWidget*, const QString& title, const QString& text) override {
        saveQuestions.append({title, text});
        return saveChoices.isEmpty() ? SaveChoice::Cancel : saveChoices.takeFirst();
    }
    bool reviewProblems(QWidget*, const QString& title, const QStringList& problems, const QString& goOn) override {
        reviews.append(problems);
        reviewTitles.append(title);
        reviewGoOns.append(goOn);
        if (goOn.isEmpty()) return true;
        return reviewAnswers.isEmpty() ? true : reviewAnswers.takeFirst();
    }

    QList<QString> pictureAnswers;  // next picture choices (empty: cancelled)
    QList<QList<PictureChoice>> pictureLists;
    QList<QString> pictureTitles, pictureCurrents;
    QString choosePicture(QWidget*, const QString& title, const QList<PictureChoice>& choices,
                          const QString& current) override {
        pictureLists.append(choices);
        pictureTitles.append(title);
        pictureCurrents.append(current);
        return pictureAnswers.isEmpty() ? QString() : pictureAnswers.takeFirst();
    }

    QList<QString> folders;  // next folder choices (empty: cancelled)
    QList<QString> folderTitles;
    QString chooseFolder(QWidget*, const QString& title, const QString&) override {
        folderTitles.append(title);
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
};

// Installs a FakePrompts for the lifetime of the object.
class ScopedFakePrompts : public FakePrompts {
public:
    // Also starts every test from empty settings, so what one test's window
    // remembered (recent files, folders, the game program) cannot leak into
    // the next. ui_tests_main points QSettings at a temporary folder.
    ScopedFakePrompts() {
        SetPrompts(this);
        QSettings().clear();
    }
    ~ScopedFakePrompts() override { SetPrompts(nullptr); }
};

// Runs `action` on the next modal dialog as soon as it is showing. Used to
// press the buttons of dialogs that menu commands open with exec().
inline void OnNextModal(std::function<void(QDialog*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

// Canvas mouse events with explicit button states.
inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}
inline void Press(QWidget* w, QPoint pos, Qt::MouseButton b, Qt::MouseButtons held) {
    SendMouse(w, QEvent::MouseButtonPress, pos, b, held);
}
inline void Release(QWidget* w, QPoint pos, Qt::MouseButton b, Qt::MouseButtons held) {
    SendMouse(w, QEvent::MouseButtonRelease, pos, b, held);
}
inline void Move(QWidget* w, QPoint pos, Qt::MouseButtons held) {
    SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
// Centre of cell (x, y) in canvas units.
inline QPoint CellCentre(int x, int y) { return QPoint(x * 16 + 8, y * 16 + 8); }

int RunCanvasTests(int argc, char** argv);
int RunDialogTests(int argc, char** argv);
int RunCommandTests(int argc, char** argv);
int RunEditingTests(int argc, char** argv);
int RunNavigationTests(int argc, char** argv);
int RunExportPackTests(int argc, char** argv);
int RunAutopilotRunTests(int argc, char** argv);
