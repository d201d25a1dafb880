#include "core/RecoveryStore.h"

#include "core/Failure.h"
#include "core/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace kelvane {

namespace {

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

} // namespace

OrphanedRecovery::OrphanedRecovery(QString fileName, std::unique_ptr<QLockFile> lock, RecoveredText content)
    : m_fileName(std::move(fileName)), m_lock(std::move(lock)), m_content(std::move(content))
{
}

OrphanedRecovery::~OrphanedRecovery() = default;
OrphanedRecovery::OrphanedRecovery(OrphanedRecovery&&) noexcept = default;
OrphanedRecovery& OrphanedRecovery::operator=(OrphanedRecovery&&) noexcept = default;

void OrphanedRecovery::discard()
{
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
    m_worker = new QObject;
    m_worker->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->setObjectName(QStringLiteral("recovery writer"));
    m_thread->start(QThread::LowPriority);
}

RecoveryStore::~RecoveryStore()
{
    m_thread->quit();
    m_thread->wait();
}

QString RecoveryStore::defaultDirectory()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Kelvane/recovery");
}

QString RecoveryStore::fileName() const
{
    return QDir(m_directory).filePath(m_base + extension);
}

bool RecoveryStore::ensureOwnLock()
{
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_directory))
        return false;
    auto lock = makeLock(QDir(m_directory).filePath(m_base + lockExtension));
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

void RecoveryStore::save(const RecoveredText& content)
{
    if (!ensureOwnLock()) {
        Q_EMIT saveFailed(QStringLiteral("cannot lock a recovery file in ") + m_directory);
        return;
    }
    const QString name = fileName();
    QPointer<RecoveryStore> self(this);
    // Encoding a large text is work too: it happens on the writer's thread as well.
    QMetaObject::invokeMethod(m_worker, [self, name, content] {
        QString failure;
        try {
            writeFileSafely(name, encode(content));
        } catch (const FailureError& error) {
            failure = error.failure().description;
        }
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

void RecoveryStore::remove()
{
    if (!m_lock)
        return;
    const QString name = fileName();
    QPointer<RecoveryStore> self(this);
    QMetaObject::invokeMethod(m_worker, [self, name] {
        QFile::remove(name);
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self)
                    Q_EMIT self->removed();
            },
            Qt::QueuedConnection);
    });
}

std::vector<OrphanedRecovery> RecoveryStore::claimOrphans() const
{
    std::vector<OrphanedRecovery> found;
    const QDir dir(m_directory);
    const QStringList names = dir.entryList({QStringLiteral("*") + extension}, QDir::Files);
    for (const QString& name : names) {
        const QString base = name.chopped(extension.size());
        if (base == m_base)
            continue;
        auto lock = makeLock(dir.filePath(base + lockExtension));
        if (!lock->tryLock(0))
            continue; // its program is still running, or another one is offering it
        RecoveredText content;
        try {
            if (!decode(readRegularFile(dir.filePath(name)), content))
                continue;
        } catch (const FailureError&) {
            continue;
        }
        found.emplace_back(dir.filePath(name), std::move(lock), std::move(content));
    }
    std::sort(found.begin(), found.end(), [](const OrphanedRecovery& a, const OrphanedRecovery& b) {
        return a.content().time > b.content().time;
    });
    return found;
}

QByteArray RecoveryStore::encode(const RecoveredText& content)
{
    QJsonObject header;
    header.insert(QStringLiteral("file"), content.problemFile);
    header.insert(QStringLiteral("encoding"), encodingName(content.encoding));
    header.insert(QStringLiteral("time"), content.time.toUTC().toString(Qt::ISODateWithMs));
    // The header is one line (JSON escapes line breaks); the text follows as UTF-8, exactly.
    return magic + QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + content.text.toUtf8();
}

bool RecoveryStore::decode(const QByteArray& bytes, RecoveredText& content)
{
    if (!bytes.startsWith(magic))
        return false;
    const qsizetype end = bytes.indexOf('\n', magic.size());
    if (end < 0)
        return false;
    const QJsonDocument header = QJsonDocument::fromJson(bytes.mid(magic.size(), end - magic.size()));
    if (!header.isObject())
        return false;
    const QJsonObject fields = header.object();
    content.problemFile = fields.value(QStringLiteral("file")).toString();
    content.encoding = encodingOf(fields.value(QStringLiteral("encoding")).toString());
    content.time = QDateTime::fromString(fields.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    content.text = QString::fromUtf8(bytes.mid(end + 1));
    return true;
}

} // namespace kelvane
