// File > Export Pack: the maps of a level pack in play order, its metadata,
// the autopilot's HARD flight of each level as its target time, and the
// writing of the pack folder or zip. The work is done by pack_export and
// autopilot_run; this window only gathers the choices and shows the results.
#pragma once

#include <QDialog>
#include <QString>
#include <QTemporaryDir>

#include <vector>

#include "pack_export.h"

class AutopilotRun;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

class ExportPackDialog : public QDialog {
    Q_OBJECT
public:
    // How far the proof of one level got.
    enum class Proof { None, Waiting, Flying, Proved, Failed };
    struct Level {
        QString mapPath;
        QString bonusPath;
        long long target = 0;  // passes of the HARD flight; 0: none
        Proof proof = Proof::None;
        QString note;           // why the proof failed
        QByteArray provenHash;  // SHA-256 of the map as it was flown
    };

    // `openMap`: the open document's file (empty when never saved);
    // `autopilot` and `gameDir` fly the proofs.
    ExportPackDialog(const QString& openMap, const QString& autopilot, const QString& gameDir,
                     QWidget* parent = nullptr);
    ~ExportPackDialog() override;

    const std::vector<Level>& levels() const { return levels_; }
    // The pack as the fields and the list stand.
    PackRequest request() const;

    // The buttons' work, callable from tests.
    void addMap(const QString& path);
    bool addOpenMap();
    void removeLevel(int row);
    void moveLevel(int row, int by);
    // Flies each level in turn on HARD; proofFinished() at the end.
    void proveLevels();
    void cancelProof();
    bool proving() const;
    // Writes the pack: the folder inside `parent`, or the zip file.
    bool exportFolder(const QString& parent);
    bool exportZip(const QString& zipPath);

    QTableWidget* table() const { return table_; }
    QLineEdit* idEdit() const { return id_; }
    QLineEdit* titleEdit() const { return title_; }
    QLineEdit* authorEdit() const { return author_; }
    QLineEdit* licenceEdit() const { return licence_; }
    QSpinBox* versionBox() const { return version_; }
    QString stateText() const;

signals:
    void proofFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void startFlight();
    void flightEnded(const QString& reason);
    void endProof(const QString& state);
    void showLevels();
    void updateButtons();
    void rememberMetadata() const;
    int selectedRow() const;
    void selectRow(int row);
    // Drops the proofs of maps changed since, fills `request` from the
    // dialog, checks it, asks when some levels failed their proof or lost
    // their target, and says why nothing was written. True when writing may
    // go on.
    bool readyToWrite(PackRequest& request);
    bool writeFolder(const PackRequest& request, const QString& parent);
    bool writeZip(const PackRequest& request, const QString& zipPath);
    void reportWritten(const PackWriteResult& result);

    QString openMap_, autopilot_, gameDir_;
    std::vector<Level> levels_;
    QTemporaryDir work_;
    AutopilotRun* run_ = nullptr;
    int flying_ = -1;  // the level being proved
    QString state_;
    QString suggestedId_;  // the id the title last suggested

    QLineEdit* id_ = nullptr;
    QSpinBox* version_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* author_ = nullptr;
    QLineEdit* licence_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* addOpen_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* bonus_ = nullptr;
    QPushButton* clearBonus_ = nullptr;
    QPushButton* prove_ = nullptr;
    QPushButton* exportFolder_ = nullptr;
    QPushButton* exportZip_ = nullptr;
    QPushButton* close_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* stateLabel_ = nullptr;
};
