/*
 * Keeps unsaved problem text in a recovery file of this process and finds the files left by
 * processes that ended. Each file is named by pid and start time, with a lock file beside it;
 * writes and removals are queued to a worker object on a low-priority thread, so they run in the
 * order asked, and their outcomes come back as signals queued to the application's thread. A file
 * is a magic line, a one-line JSON header with the text's length and SHA-256, then the UTF-8 text.
 * claimOrphans locks and decodes other processes' files and hands each out still locked until
 * discard.
 */
#include "core/RecoveryStore.h"

#include "core/Failure.h"
#include "core/SafeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace kelvane {

namespace {

// Every recovery file begins with this line; decode refuses bytes that do not, and the JSON header
// starts right after it.
const QByteArray magic = QByteArrayLiteral("Kelvane recovery 1\n");
const QString extension = QStringLiteral(".kvr");
const QString lockExtension = QStringLiteral(".lock");

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8WithBom:
        return QStringLiteral("utf-8-bom");
    case TextEncoding::Latin1:
        return QStringLiteral("latin-1");
    case TextEncoding::Utf8:
        break;
    }
    return QStringLiteral("utf-8");
}

// A missing or unknown name reads as UTF-8, so a header without "encoding" still decodes.
TextEncoding encodingOf(const QString& name)
{
    if (name == QLatin1String("utf-8-bom"))
        return TextEncoding::Utf8WithBom;
    if (name == QLatin1String("latin-1"))
        return TextEncoding::Latin1;
    return TextEncoding::Utf8;
}

// A lock that only a living owner keeps: a lock of an ended process is taken over at once, whatever its age.
std::unique_ptr<QLockFile> makeLock(const QString& fileName)
{
    auto lock = std::make_unique<QLockFile>(fileName);
    lock->setStaleLockTime(0);
    return lock;
}

// Lowercase hex of the SHA-256, the form stored in the header and compared by decode.
QByteArray checksum(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

constexpr QFileDevice::Permissions privateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Only these nine bits are compared, so a folder that is exactly 0700 is left untouched and any
// group or other bit makes it change.
constexpr QFileDevice::Permissions everyone =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;

// Writes a recovery file; a new one is created for the user alone before the text goes in (the save
// keeps the mode of the file it replaces). Returns the failure's description, "" on success.
QString writeRecovery(const QString& name, const RecoveredText& content)
{
    QFile fresh(name);
    // NewOnly creates the file 0600 only when none was there; an existing recovery file keeps its
    // mode and created stays false.
    const bool created = fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Closed at once: the text goes in through writeFileSafely, which keeps the mode just set.
    fresh.close();
    try {
        writeFileSafely(name, RecoveryStore::encode(content));
    } catch (const FailureError& error) {
        // Only an empty file made by this call is removed; an earlier recovery that the failed
        // save left intact stays.
        if (created && QFileInfo(name).size() == 0)
            QFile::remove(name);
        return error.failure().description;
    }
    return QString();
}

} // namespace

OrphanedRecovery::OrphanedRecovery(QString fileName, std::unique_ptr<QLockFile> lock, RecoveredText content,
                                   QString damage, bool restorable)
    : m_fileName(std::move(fileName)), m_lock(std::move(lock)), m_content(std::move(content)),
      m_damage(std::move(damage)), m_restorable(restorable)
{
}

OrphanedRecovery::~OrphanedRecovery() = default;
OrphanedRecovery::OrphanedRecovery(OrphanedRecovery&&) noexcept = default;
OrphanedRecovery& OrphanedRecovery::operator=(OrphanedRecovery&&) noexcept = default;

void OrphanedRecovery::discard()
{
    // The file goes before the lock is released, so no other process can claim it in between; the
    // folder sync makes the removal durable.
    QFile::remove(m_fileName);
    syncFolderOf(m_fileName);
    if (m_lock)
        m_lock->unlock();
}

RecoveryStore::RecoveryStore(QString directory, QObject* parent)
    : QObject(parent), m_directory(std::move(directory)),
      m_base(QStringLiteral("%1-%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QDateTime::currentMSecsSinceEpoch())),
      m_thread(std::make_unique<QThread>())
{
    // Created without a parent so that it can be moved to the thread; it is deleted there once the
    // thread's loop ends.
    m_worker = new QObject;
    m_worker->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->setObjectName(QStringLiteral("recovery writer"));
    m_thread->start(QThread::LowPriority);
}

RecoveryStore::~RecoveryStore()
{
    // Quit behind the writes and removals already asked for, so none of them is dropped.
    QThread* thread = m_thread.get();
    QMetaObject::invokeMethod(m_worker, [thread] { thread->quit(); });
    // Waits without a timeout: a large write still queued delays the end of the destructor.
    m_thread->wait();
}

QString RecoveryStore::defaultDirectory()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset or relative XDG_STATE_HOME is ignored, as the XDG base directory rules ask.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Kelvane/recovery");
}

QString RecoveryStore::fileName() const
{
    return QDir(m_directory).filePath(m_base + extension);
}

QString RecoveryStore::makeFolderPrivate() const
{
    if (!QDir().mkpath(m_directory))
        return QStringLiteral("cannot create the folder ") + m_directory;
    QFile folder(m_directory);
    // setPermissions is tried only when the bits differ from 0700; a failure to change them stops
    // the save that asked.
    if ((folder.permissions() & everyone) != privateFolder && !folder.setPermissions(privateFolder))
        return QStringLiteral("cannot make the folder %1 private: %2").arg(m_directory, folder.errorString());
    return QString();
}

QString RecoveryStore::ensureOwnLock()
{
    // Checked at every write: a folder opened up meanwhile is closed again before text goes into it.
    const QString failure = makeFolderPrivate();
    // A folder failure is reported even when the lock is already held; once taken, the lock is
    // kept for the store's life.
    if (!failure.isEmpty() || m_lock)
        return failure;
    auto lock = makeLock(QDir(m_directory).filePath(m_base + lockExtension));
    // No wait: a lock held elsewhere fails the save instead of holding the calling thread.
    if (!lock->tryLock(0))
        return QStringLiteral("cannot lock a recovery file in ") + m_directory;
    m_lock = std::move(lock);
    return QString();
}

void RecoveryStore::save(const RecoveredText& content)
{
    // The folder and lock are checked on the calling thread, before any write is queued.
    if (const QString failure = ensureOwnLock(); !failure.isEmpty()) {
        Q_EMIT saveFailed(failure);
        return;
    }
    const QString name = fileName();
    // Lets the queued result be dropped if the store is deleted before it arrives on the
    // application's thread.
    QPointer<RecoveryStore> self(this);
    // Encoding a large text is work too: it happens on the writer's thread as well.
    QMetaObject::invokeMethod(m_worker, [self, name, content] {
        const QString failure = writeRecovery(name, content);
        // Queued to qApp so that the signals are emitted on the application's thread, not the
        // writer's.
        QMetaObject::invokeMethod(
            qApp,
            [self, name, failure] {
                if (!self)
                    return;
                if (failure.isEmpty())
                    Q_EMIT self->saved(name);
                else
                    Q_EMIT self->saveFailed(failure);
            },
            Qt::QueuedConnection);
    });
}

QString RecoveryStore::saveNow(const RecoveredText& content)
{
    QString failure = ensureOwnLock();
    if (!failure.isEmpty())
        return failure;
    const QString name = fileName();
    QMetaObject::invokeMethod(
        m_worker, [&failure, &name, &content] { failure = writeRecovery(name, content); },
        Qt::BlockingQueuedConnection);
    return failure;
}

void RecoveryStore::remove()
{
    // Without the lock no file of this store was ever written, so there is nothing to remove and
    // no removed signal.
    if (!m_lock)
        return;
    const QString name = fileName();
    QPointer<RecoveryStore> self(this);
    QMetaObject::invokeMethod(m_worker, [self, name] {
        QFile::remove(name);
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                // Emitted whether or not QFile::remove succeeded; its result is not looked at.
                if (self)
                    Q_EMIT self->removed();
            },
            Qt::QueuedConnection);
    });
}

std::vector<OrphanedRecovery> RecoveryStore::claimOrphans() const
{
    std::vector<OrphanedRecovery> found;
    // The files of an earlier run may sit in a folder that was open to others.
    makeFolderPrivate();
    const QDir dir(m_directory);
    const QStringList names = dir.entryList({QStringLiteral("*") + extension}, QDir::Files);
    for (const QString& name : names) {
        const QString base = name.chopped(extension.size());
        // This process's own file is never an orphan.
        if (base == m_base)
            continue;
        // A lock taken here means its owner ended or never held one; it stays held inside the
        // OrphanedRecovery handed out.
        auto lock = makeLock(dir.filePath(base + lockExtension));
        if (!lock->tryLock(0))
            continue; // its program is still running, or another one is offering it
        const QString path = dir.filePath(name);
        RecoveredText content;
        QString damage;
        bool restorable = false;
        try {
            const QByteArray bytes = readRegularFile(path);
            if (bytes.isEmpty()) {
                // Created, but its program ended before the text went in: nothing was kept.
                QFile::remove(path);
                lock->unlock();
                continue;
            }
            // A readable header with a wrong length or checksum still returns true, with damage
            // saying what is wrong.
            restorable = decode(bytes, content, &damage);
        } catch (const FailureError& error) {
            damage = QStringLiteral("it cannot be read: ") + error.failure().description;
        }
        // Without a readable header there is no saved time, so the file's modification time places
        // it in the order.
        if (!restorable)
            content.time = QFileInfo(path).lastModified();
        found.emplace_back(path, std::move(lock), std::move(content), damage, restorable);
    }
    // Newest first, by the header's time or, for an unrestorable file, the modification time.
    std::sort(found.begin(), found.end(), [](const OrphanedRecovery& a, const OrphanedRecovery& b) {
        return a.content().time > b.content().time;
    });
    return found;
}

QByteArray RecoveryStore::encode(const RecoveredText& content)
{
    // utf8Text, when not null, is written as it is and text is ignored.
    const QByteArray text = content.utf8Text.isNull() ? content.text.toUtf8() : content.utf8Text;
    QJsonObject header;
    header.insert(QStringLiteral("file"), content.problemFile);
    header.insert(QStringLiteral("encoding"), encodingName(content.encoding));
    header.insert(QStringLiteral("time"), content.time.toUTC().toString(Qt::ISODateWithMs));
    // The length counts UTF-8 bytes, not characters, matching what decode measures after the
    // header.
    header.insert(QStringLiteral("length"), qint64(text.size()));
    header.insert(QStringLiteral("sha256"), QString::fromLatin1(checksum(text)));
    // The header is one line (JSON escapes line breaks); the text follows as UTF-8, exactly.
    return magic + QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + text;
}

bool RecoveryStore::decode(const QByteArray& bytes, RecoveredText& content, QString* damage)
{
    QString found;
    // The lambda sets found and returns whether the header was readable; damage is filled once,
    // after it.
    const bool readable = [&] {
        if (!bytes.startsWith(magic)) {
            found = QStringLiteral("it is not a recovery file");
            return false;
        }
        const qsizetype end = bytes.indexOf('\n', magic.size());
        const QJsonDocument header =
            end < 0 ? QJsonDocument() : QJsonDocument::fromJson(bytes.mid(magic.size(), end - magic.size()));
        if (!header.isObject()) {
            found = QStringLiteral("its header is damaged");
            return false;
        }
        const QJsonObject fields = header.object();
        content.problemFile = fields.value(QStringLiteral("file")).toString();
        content.encoding = encodingOf(fields.value(QStringLiteral("encoding")).toString());
        content.time =
            QDateTime::fromString(fields.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        // Everything after the header's line break is the text, however long.
        const QByteArray text = bytes.mid(end + 1);
        content.text = QString::fromUtf8(text);
        // A file of an earlier version has neither: it cannot be checked.
        const QJsonValue length = fields.value(QStringLiteral("length"));
        const QJsonValue sum = fields.value(QStringLiteral("sha256"));
        // Header length 100 with 60 bytes after it gives "it is cut off, with 60 of the 100 bytes
        // of its text"; more bytes than named gives the second message.
        if (!length.isUndefined() && length.toInteger(-1) != text.size()) {
            found = text.size() < length.toInteger(-1)
                        ? QStringLiteral("it is cut off, with %1 of the %2 bytes of its text")
                              .arg(text.size())
                              .arg(length.toInteger(-1))
                        : QStringLiteral("it holds %1 bytes of text where its header names %2")
                              .arg(text.size())
                              .arg(length.toInteger(-1));
        } else if (!sum.isUndefined() && sum.toString().toLatin1() != checksum(text)) {
            // The checksum is compared only when the length matched, so one message names one
            // problem.
            found = QStringLiteral("its text does not match its checksum");
        }
        return true;
    }();
    if (damage)
        *damage = found;
    return readable;
}

} // namespace kelvane
