#pragma once

#include <QObject>

#include <vector>

namespace kelvane {

// Signals that would end the program on the spot, with the user's unsaved text, become events of the
// interface thread, where the text can be kept first. One object per process.
//
// SIGTERM and SIGHUP (logout, shutdown, kill): their handler only writes the signal's number into a socket
// pair, which is all a handler may safely do; terminationRequested follows on the interface thread. A
// signal that was ignored when the program started (nohup) stays ignored.
// SIGXFSZ (a file size limit, `ulimit -f`): caught and dropped, so a write beyond the limit fails with
// "File too large" and is reported like any other failed write. Caught, not ignored: programs started from
// here get the default reaction back when they start, as they would without Kelvane.
class ProcessSignals : public QObject
{
    Q_OBJECT

public:
    explicit ProcessSignals(QObject* parent = nullptr);
    // The default reactions come back.
    ~ProcessSignals() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    std::vector<int> m_caught;
};

} // namespace kelvane
