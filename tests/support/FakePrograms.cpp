/*
 * Locates the fake programs through KELVANE_FAKES_DIR and reads back the log they append to. Each
 * non-blank line of that log is parsed as a JSON object with a role and an args array. runs()
 * turns the whole log into Run records, oldest first, which lastArguments and runCount filter by
 * role. The constructor has to come before the programs start, because it clears any old log and
 * points KELVANE_FAKE_LOG at the new one.
 */
#include "support/FakePrograms.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace kelvane::test {

FakePrograms::FakePrograms(const QString& logDirectory)
    : m_log(QDir(logDirectory).filePath(QStringLiteral("fake-programs.log")))
{
    // Removing the old log means runs() sees only the programs started after this object; until
    // one writes, the open fails and runs() is empty.
    QFile::remove(m_log);
    qputenv("KELVANE_FAKE_LOG", m_log.toLocal8Bit());
}

QString FakePrograms::path(const QString& role)
{
    return QDir(qEnvironmentVariable("KELVANE_FAKES_DIR")).filePath(QStringLiteral("fake_") + role);
}

QByteArray FakePrograms::lastEngineInput() const
{
    return fileBytes(m_log + QStringLiteral(".engine-input"));
}

QList<FakePrograms::Run> FakePrograms::runs() const
{
    QList<Run> result;
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // A line that is not a JSON object yields an empty object, so it still becomes a Run with
        // an empty role and no arguments.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        Run run;
        run.role = object.value(QStringLiteral("role")).toString();
        for (const auto& value : object.value(QStringLiteral("args")).toArray())
            run.arguments << value.toString();
        result << run;
    }
    return result;
}

QStringList FakePrograms::lastArguments(const QString& role) const
{
    const QList<Run> all = runs();
    // Walking backwards finds the newest run of the role first.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->role == role)
            return it->arguments;
    }
    return {};
}

int FakePrograms::runCount(const QString& role) const
{
    int count = 0;
    for (const Run& run : runs())
        count += run.role == role ? 1 : 0;
    return count;
}

} // namespace kelvane::test
