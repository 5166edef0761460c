// One flight of a map by the game's autopilot on HARD, in the background:
// its JSON lines read into a ProofFlight as they come, and at the end either
// its figures or why there are none. Prove Level and Export Pack both fly
// their proofs through it; what they make of a flight is theirs.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include <string>

#include "level_proof.h"

class AutopilotRun : public QObject {
    Q_OBJECT
public:
    // `processName` is the object name the autopilot's QProcess gets while
    // it flies, so that it can be found among the owner's children.
    AutopilotRun(const QString& autopilot, const QString& gameDir, const QString& processName,
                 QObject* parent = nullptr);
    // A flight under way is killed, quietly.
    ~AutopilotRun() override;

    // Flies `mapPath` with every input `delay` passes late, the samples that
    // reached the game recorded in `recordPath`. flight() starts again empty
    // (progressed() says so); ended() or failedToStart() follows, the latter
    // possibly before start() returns.
    void start(const QString& mapPath, const QString& recordPath, int delay);
    bool running() const { return process_ != nullptr; }
    // Kills the flight under way; no signal follows.
    void cancel();

    // What the flight reported so far (all of it once ended() came).
    const ProofFlight& flight() const { return flight_; }
    // The lines of the flight that were understood, each ended by a new line.
    const std::string& output() const { return output_; }

signals:
    // flight() changed.
    void progressed();
    // The autopilot ended. `reason` is empty when it finished the level, else
    // why not: where the flight failed when it reported its figures
    // (flight().ended), or how the program ended without them.
    void ended(const QString& reason);
    // The program could not be started; `error` is what the system said.
    void failedToStart(const QString& error);

private:
    void readLines();
    void processEnded(int code, QProcess::ExitStatus status);

    QString autopilot_, gameDir_, processName_;
    QProcess* process_ = nullptr;
    std::string pending_;  // output not yet ended by a new line
    std::string output_;
    ProofFlight flight_;
};
