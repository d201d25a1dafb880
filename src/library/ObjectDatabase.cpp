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

namespace {

// Calls handle(line) for every line of text, without its terminator.
template <typename Handler> void forEachLine(const QString& text, Handler handle)
{
    qsizetype start = 0;
    const qsizetype length = text.size();
    while (start < length) {
        qsizetype end = start;
        while (end < length && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        handle(QStringView(text).mid(start, end - start));
        if (end < length && text.at(end) == QLatin1Char('\r') && end + 1 < length
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
}

} // namespace

ObjectDatabase parseObjectDatabase(const QString& text)
{
    ObjectDatabase db;
    // Whether the latest object belongs to a section; body lines go nowhere until one does.
    bool objectOpen = false;
    forEachLine(text, [&](QStringView line) {
        if (line.startsWith(QLatin1String("**"))) {
            db.sections.append({line.mid(qMin<qsizetype>(3, line.size())).toString(), int(db.objects.size()), 0});
        } else if (line.startsWith(QLatin1Char('*'))) {
            if (db.sections.isEmpty()) {
                objectOpen = false; // an object outside every section could never be reached
                return;
            }
            db.objects.append({line.mid(qMin<qsizetype>(2, line.size())).toString(), QString()});
            ++db.sections.last().size;
            objectOpen = true;
        } else if (objectOpen) {
            QString& body = db.objects.last().text;
            body += line;
            body += QLatin1String("\r\n");
        }
    });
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
