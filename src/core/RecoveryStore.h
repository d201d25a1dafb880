#pragma once

#include "core/TextFile.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QLockFile;
class QThread;

namespace kelvane {

// Unsaved problem text as a recovery file keeps it.
struct RecoveredText
{
    QString problemFile; // "" for an unnamed document
    TextEncoding encoding = TextEncoding::Utf8;
    QDateTime time;
    QString text; // the editor's text, exactly
};

// A recovery file left by a program that has ended. While this object lives the file is locked for this
// process, so no other Kelvane offers it at the same time.
class OrphanedRecovery
{
public:
    OrphanedRecovery(QString fileName, std::unique_ptr<QLockFile> lock, RecoveredText content);
    ~OrphanedRecovery();
    OrphanedRecovery(OrphanedRecovery&&) noexcept;
    OrphanedRecovery& operator=(OrphanedRecovery&&) noexcept;

    const RecoveredText& content() const { return m_content; }
    QString fileName() const { return m_fileName; }
    // Removes the file and its lock: the text was restored or refused.
    void discard();

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
    RecoveredText m_content;
};

// The recovery files of unsaved problem text, one per running Kelvane, in a folder of their own
// ($XDG_STATE_HOME/Kelvane/recovery, by default ~/.local/state/Kelvane/recovery). A process owns its file
// through a lock that names its process; the file is written on a thread of its own, through
// writeFileSafely, so typing never waits for it, and writes and removals happen in the order asked.
class RecoveryStore : public QObject
{
    Q_OBJECT

public:
    explicit RecoveryStore(QString directory, QObject* parent = nullptr);
    // Waits for the writes asked for; the file stays unless it was removed.
    ~RecoveryStore() override;

    static QString defaultDirectory();
    QString directory() const { return m_directory; }
    // This process's recovery file (it exists only after a write).
    QString fileName() const;

    // Writes the text as this process's recovery file, in the background.
    void save(const RecoveredText& content);
    // Removes this process's recovery file, after any write asked for before.
    void remove();

    // Recovery files of programs that have ended, newest first, each locked for this process. Files that
    // cannot be read are left alone.
    std::vector<OrphanedRecovery> claimOrphans() const;

    // Encoded form of a recovery file, and back; nullopt-like empty time for bytes that are not one.
    static QByteArray encode(const RecoveredText& content);
    static bool decode(const QByteArray& bytes, RecoveredText& content);

Q_SIGNALS:
    // From the interface thread, once a write has reached the disk or failed, or the file was removed.
    void saved(const QString& fileName);
    void saveFailed(const QString& reason);
    void removed();

private:
    bool ensureOwnLock();

    QString m_directory;
    QString m_base; // the file name without extension: pid and start time
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QThread> m_thread;
    QObject* m_worker = nullptr; // lives on m_thread
};

} // namespace kelvane
