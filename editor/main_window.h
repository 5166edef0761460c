// The editor's main frame window MainWindow: the menu bar, the file commands
// and the one canvas subwindow.
#pragma once

#include <QMainWindow>
#include <QString>

class MapCanvas;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QScrollArea;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    MapCanvas* canvas() const { return form1_; }
    QMdiSubWindow* canvasWindow() const { return canvasWindow_; }
    QMdiArea* mdiArea() const { return mdi_; }
    // The scroll area inside the canvas window that holds the canvas.
    QScrollArea* canvasScroll() const { return scroll_; }
    QMenu* editMenu() const { return mnuEdit_; }
    QAction* tileItem(int index) const { return mnuTile_[index]; }
    QAction* clearItem(int index) const { return mnuClear_[index]; }

    // Load's work once a path is known: clear, read, redraw.
    void OpenMapFile(const QString& path);
    // Fills cells 0..99 with `code`, then clears and redraws the canvas.
    void FillMap(int code);

public slots:
    void mnuNew_Click();
    void mnuLoad_Click();
    void mnuSave_Click();
    void mnuExit_Click();
    void mnuTile_Click(int index);
    void mnuClear_Click(int index);
    void mnuSize_Click();
    void mnuInfo_Click();
    void mnuAbout_Click();

private:
    void buildMenus();
    // Shows the Properties dialog; true when it closed with OK, after the
    // values it returned have been applied to the document.
    bool editProperties();

    QMdiArea* mdi_ = nullptr;
    QMdiSubWindow* canvasWindow_ = nullptr;
    MapCanvas* form1_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    QAction* mnuTile_[10] = {};
    QAction* mnuClear_[2] = {};
};

using MDIForm1 = MainWindow;

// The About box's four lines.
QString AboutText();
