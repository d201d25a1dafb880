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
    // A writer may be given the text as the editor's UTF-8 bytes instead, which are written as they are;
    // text is then left empty. A file read back fills text.
    QByteArray utf8Text = {};
};

// A recovery file left by a program that has ended. While this object lives the file is locked for this
// process, so no other Kelvane offers it at the same time.
class OrphanedRecovery
{
public:
    // damage says what is wrong with the file ("" when it is whole); restorable is false when it holds no
    // text that can be told apart from the rest (its header cannot be read, or the file itself).
    OrphanedRecovery(QString fileName, std::unique_ptr<QLockFile> lock, RecoveredText content,
                     QString damage = QString(), bool restorable = true);
    ~OrphanedRecovery();
    OrphanedRecovery(OrphanedRecovery&&) noexcept;
    OrphanedRecovery& operator=(OrphanedRecovery&&) noexcept;

    const RecoveredText& content() const { return m_content; }
    QString fileName() const { return m_fileName; }
    QString damage() const { return m_damage; }
    bool restorable() const { return m_restorable; }
    // Removes the file and its lock: the text was restored or refused.
    void discard();

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
    RecoveredText m_content;
    QString m_damage;
    bool m_restorable = true;
};

// The recovery files of unsaved problem text, one per running Kelvane, in a folder of their own
// ($XDG_STATE_HOME/Kelvane/recovery, by default ~/.local/state/Kelvane/recovery). A process owns its file
// through a lock that names its process; the file is written on a thread of its own, through
// writeFileSafely, so typing never waits for it, and writes and removals happen in the order asked.
// The text is private: the folder is made the user's alone (0700) whenever the store uses it, also when it
// was there with wider modes, and the files are created 0600. A file's header holds the length and
// checksum of its text, so a damaged or cut file is told from a whole one.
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
    // Writes it before returning, after the writes asked for before (the program is about to end).
    // Returns the failure's description, "" on success.
    QString saveNow(const RecoveredText& content);
    // Removes this process's recovery file, after any write asked for before.
    void remove();

    // Recovery files of programs that have ended, newest first, each locked for this process; damaged and
    // unreadable ones too, saying what is wrong. Empty files (a program ended before its first write)
    // hold nothing and are removed.
    std::vector<OrphanedRecovery> claimOrphans() const;

    // Encoded form of a recovery file, and back. decode returns false for bytes whose header cannot be
    // read; otherwise it fills content with the text found and, when damage is given, says there what
    // is wrong with it ("" for a whole file, and for a file of an earlier version, which has no checksum).
    static QByteArray encode(const RecoveredText& content);
    static bool decode(const QByteArray& bytes, RecoveredText& content, QString* damage = nullptr);

Q_SIGNALS:
    // From the interface thread, once a write has reached the disk or failed, or the file was removed.
    void saved(const QString& fileName);
    void saveFailed(const QString& reason);
    void removed();

private:
    // The folder exists and is the user's alone; the failure's description otherwise.
    QString makeFolderPrivate() const;
    QString ensureOwnLock();

    QString m_directory;
    QString m_base; // the file name without extension: pid and start time
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QThread> m_thread;
    QObject* m_worker = nullptr; // lives on m_thread
};

} // namespace kelvane
