// Map > Prove Level: the autopilot flies a copy of the open map in the
// background, on HARD and again with every input 12 passes late, while the
// dialog shows its progress; then it lists each flight's figures and a
// difficulty label, and can save the proving flights beside the map.
#pragma once

#include <QDialog>
#include <QString>
#include <QTemporaryDir>

#include <string>

#include "level_proof.h"

class AutopilotRun;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class ProveDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFlights = 2;
    static constexpr int kLateDelay = 12;

    // `savedMap`: the document's file, beside which the flights are saved
    // (empty for a map never saved).
    ProveDialog(const QString& autopilot, const QString& gameDir, const QString& savedMap, QWidget* parent = nullptr);
    ~ProveDialog() override;

    // The folder the flown copy of the map goes in (the caller writes it).
    QString workFolder() const { return work_.path(); }
    // Flies `mapPath` (a copy in workFolder()).
    void start(const QString& mapPath);
    bool running() const;
    bool done() const { return done_; }
    const ProofFlight& flight(int index) const { return flights_[index]; }
    // What the dialog shows: the state line, each flight and the label.
    QString summary() const;
    QTableWidget* table() const { return table_; }
    QPushButton* saveButton() const { return save_; }
    // Writes the flown map, each flight's recording, the arguments that play
    // it back and what the autopilot reported into `folder`. An empty
    // string when it worked, else why not.
    QString saveFlights(const QString& folder);
    // Stops the flight under way; the dialog says it was cancelled.
    void cancel();

signals:
    // Both flights are over (or one failed to start, or it was cancelled).
    void proofFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void startFlight(int index);
    void flightEnded(const QString& reason);
    void finish(const QString& state);
    void showFlights();
    QString recordingOf(int index) const;

    QString autopilot_, gameDir_, savedMap_, mapPath_;
    QTemporaryDir work_;
    AutopilotRun* run_ = nullptr;
    int current_ = -1;
    bool done_ = false;
    std::string output_[kFlights];  // the lines each flight reported
    ProofFlight flights_[kFlights];
    QString state_;
    QLabel* stateLabel_ = nullptr;
    QLabel* labelLabel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
};
