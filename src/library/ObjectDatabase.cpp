#include "library/ObjectDatabase.h"

#include "core/TextFile.h"

#include <QFileInfo>

namespace kelvane {

QString ObjectDatabase::objectName(int index) const
{
    return view(m_objects.at(index).name).toString();
}

QString ObjectDatabase::objectText(int index) const
{
    const Object& object = m_objects.at(index);
    return object.ownText >= 0 ? m_ownTexts.at(object.ownText) : view(object.text).toString();
}

int ObjectDatabase::findSection(const QString& name) const
{
    for (int j = 0; j < m_sections.size(); ++j) {
        if (m_sections.at(j).name == name)
            return j;
    }
    return -1;
}

int ObjectDatabase::findObject(int section, const QString& name) const
{
    if (section < 0 || section >= m_sections.size())
        return -1;
    const Section& s = m_sections.at(section);
    for (int k = s.first; k < s.first + s.size; ++k) {
        if (view(m_objects.at(k).name) == name)
            return k;
    }
    return -1;
}

QStringList ObjectDatabase::objectNames(int section) const
{
    QStringList names;
    if (section < 0 || section >= m_sections.size())
        return names;
    const Section& s = m_sections.at(section);
    names.reserve(s.size);
    for (int k = s.first; k < s.first + s.size; ++k)
        names << objectName(k);
    return names;
}

QStringList ObjectDatabase::sectionNames() const
{
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

ObjectDatabase parseObjectDatabase(const QString& text)
{
    ObjectDatabase db;
    db.m_source = text;
    // utf16() guarantees the terminating NUL that the line scan below relies on.
    const QChar* const data = reinterpret_cast<const QChar*>(db.m_source.utf16());
    const qsizetype length = db.m_source.size();

    // Whether the latest object belongs to a section; body lines go nowhere until one does.
    bool objectOpen = false;
    // The latest object's body lines lie together in the text, each ending in CR LF, up to this place;
    // -1 when they do not (its text then is an own copy).
    qsizetype runTo = -1;

    // Gives the latest object a text of its own, for body lines that do not simply follow each other.
    auto ownText = [&]() -> QString& {
        ObjectDatabase::Object& object = db.m_objects.last();
        if (object.ownText < 0) {
            object.ownText = int(db.m_ownTexts.size());
            db.m_ownTexts << db.view(object.text).toString();
        }
        return db.m_ownTexts.last();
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
        qsizetype next = qMin(end + 1, length); // past the line end
        bool crlf = false;
        if (end + 1 < length && data[end] == u'\r' && data[end + 1] == u'\n') {
            ++next;
            crlf = true;
        }
        const qsizetype lineLength = end - start;
        const bool marked = lineLength > 0 && data[start] == u'*';

        if (marked && lineLength >= 2 && data[start + 1] == u'*') {
            const qsizetype skip = qMin<qsizetype>(3, lineLength);
            db.m_sections.append(
                {QString(data + start + skip, lineLength - skip), int(db.m_objects.size()), 0});
            runTo = -1; // body lines after this line no longer follow the object's earlier ones
        } else if (marked) {
            if (db.m_sections.isEmpty()) {
                objectOpen = false; // an object outside every section could never be reached
            } else {
                const qsizetype skip = qMin<qsizetype>(2, lineLength);
                db.m_objects.append({{start + skip, lineLength - skip}, {next, 0}, -1});
                ++db.m_sections.last().size;
                objectOpen = true;
                runTo = next;
            }
        } else if (objectOpen) {
            ObjectDatabase::Object& object = db.m_objects.last();
            if (crlf && object.ownText < 0 && runTo == start) {
                object.text.length = next - object.text.at;
                runTo = next;
            } else {
                QString& body = ownText();
                body += QStringView(data + start, lineLength);
                body += QLatin1String("\r\n");
                runTo = -1;
            }
        }
        start = next;
    }
    return db;
}

ObjectDatabase readObjectDatabase(const QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return {};
    try {
        return parseObjectDatabase(readTextFile(fileName, readLimits::objectDatabase).text);
    } catch (const FileTooLargeError&) {
        throw;
    } catch (const FailureError&) {
        return {};
    }
}

} // namespace kelvane
