#include "library/ObjectDatabase.h"

#include "core/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace kelvane {

int ObjectDatabase::findSection(const QString& name) const
{
    for (int j = 0; j < sections.size(); ++j) {
        if (sections.at(j).name == name)
            return j;
    }
    return -1;
}

int ObjectDatabase::findObject(int section, const QString& name) const
{
    if (section < 0 || section >= sections.size())
        return -1;
    const Section& s = sections.at(section);
    for (int k = s.first; k < s.first + s.size; ++k) {
        if (objects.at(k).name == name)
            return k;
    }
    return -1;
}

QStringList ObjectDatabase::objectNames(int section) const
{
    QStringList names;
    if (section < 0 || section >= sections.size())
        return names;
    const Section& s = sections.at(section);
    for (int k = s.first; k < s.first + s.size; ++k)
        names << objects.at(k).name;
    return names;
}

QStringList ObjectDatabase::sectionNames() const
{
    QStringList names;
    for (const Section& s : sections)
        names << s.name;
    return names;
}

ObjectDatabase parseObjectDatabase(const QString& text)
{
    ObjectDatabase db;
    // utf16() guarantees the terminating NUL that the line scan below relies on.
    const QChar* const data = reinterpret_cast<const QChar*>(text.utf16());
    const qsizetype length = text.size();

    // Whether the latest object belongs to a section; body lines go nowhere until one does.
    bool objectOpen = false;
    // Body lines of the latest object that end in CR LF and follow each other in the text are copied in
    // one piece when the run ends: a database may hold many thousands of objects.
    qsizetype runFrom = -1;
    qsizetype runTo = -1;
    auto flushRun = [&] {
        if (runFrom >= 0 && objectOpen)
            db.objects.last().text.append(data + runFrom, runTo - runFrom);
        runFrom = runTo = -1;
    };

    qsizetype start = 0;
    while (start < length) {
        // The line ends at the first CR or LF. The terminating NUL stops the fast loop; only then is the
        // length checked.
        qsizetype end = start;
        for (;;) {
            while (data[end].unicode() > u'\r')
                ++end;
            if (end >= length || data[end] == u'\n' || data[end] == u'\r')
                break;
            ++end;
        }
        qsizetype next = end + 1; // past the line end
        bool crlf = false;
        if (end + 1 < length && data[end] == u'\r' && data[end + 1] == u'\n') {
            ++next;
            crlf = true;
        }
        const QStringView line(data + start, end - start);
        const bool marked = !line.isEmpty() && line.front() == u'*';

        if (marked && line.size() >= 2 && line.at(1) == u'*') {
            flushRun();
            db.sections.append({line.mid(qMin<qsizetype>(3, line.size())).toString(), int(db.objects.size()), 0});
        } else if (marked) {
            flushRun();
            if (db.sections.isEmpty()) {
                objectOpen = false; // an object outside every section could never be reached
            } else {
                db.objects.append({line.mid(qMin<qsizetype>(2, line.size())).toString(), QString()});
                ++db.sections.last().size;
                objectOpen = true;
            }
        } else if (objectOpen) {
            if (crlf && (runFrom < 0 || runTo == start)) {
                if (runFrom < 0)
                    runFrom = start;
                runTo = next;
            } else {
                flushRun();
                QString& body = db.objects.last().text;
                body += line;
                body += QLatin1String("\r\n");
            }
        }
        start = next;
    }
    flushRun();
    return db;
}

ObjectDatabase readObjectDatabase(const QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return {};
    try {
        return parseObjectDatabase(readTextFile(fileName).text);
    } catch (const FailureError&) {
        return {};
    }
}

} // namespace kelvane
