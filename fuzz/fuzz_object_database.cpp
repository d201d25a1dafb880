// Object database text: whatever the bytes, the reader gives the sections, names and texts that reading
// the text line by line gives, with sections covering the objects in file order.
#include "FuzzInput.h"

#include "library/ObjectDatabase.h"

#include <QStringList>

using namespace kelvane;

namespace {

// The format read the plain way, one line at a time, for comparison.
struct Plain
{
    // A section begins at a line starting with "**"; first is the index in names of its first
    // object, and size counts the objects that follow it up to the next section line.
    struct Section
    {
        QString name;
        int first = 0;
        int size = 0;
    };
    QList<Section> sections;
    QStringList names;
    QStringList texts;
};

// Lines end at \n, \r or the pair \r\n. For "a\r\nb", the first line "a" stops at the \r at index
// 1, the \n at index 2 is skipped, and the next line starts at index 3.
Plain readPlainly(const QString& text)
{
    Plain db;
    bool objectOpen = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        const QString line = text.mid(start, end - start);
        // A CR directly followed by LF is one line end, so no empty line is made between them.
        if (end + 1 < text.size() && text.at(end) == QLatin1Char('\r') &&
            text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
        // The "**" test must come first, because every section line also starts with '*'. mid(3)
        // drops the two asterisks and one more character, so "** Cables" gives "Cables".
        if (line.startsWith(QLatin1String("**"))) {
            db.sections.append({line.mid(3), int(db.names.size()), 0});
        } else if (line.startsWith(QLatin1Char('*'))) {
            // An object line before any section is skipped, and the text lines after it are
            // ignored too.
            objectOpen = !db.sections.isEmpty();
            if (!objectOpen)
                continue;
            // mid(2) drops the asterisk and the one character after it.
            db.names << line.mid(2);
            db.texts << QString();
            ++db.sections.last().size;
        } else if (objectOpen) {
            // Each text line is stored with CRLF, however it ended in the input. A "**" line
            // leaves objectOpen unchanged, so text lines between a section line and its first
            // object go to the previous object.
            db.texts.last() += line + QLatin1String("\r\n");
        }
    }
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::textOf(fuzz::bytesOf(data, size));
    const ObjectDatabase db = parseObjectDatabase(text);
    const Plain plain = readPlainly(text);

    fuzz::check(db.sections().size() == plain.sections.size());
    fuzz::check(db.objectCount() == plain.names.size());
    for (qsizetype s = 0; s < plain.sections.size(); ++s) {
        const ObjectDatabase::Section& section = db.sections().at(s);
        fuzz::check(section.name == plain.sections.at(s).name);
        fuzz::check(section.first == plain.sections.at(s).first && section.size == plain.sections.at(s).size);
        // Section names may repeat, and a lookup may then return an earlier section, so only an
        // index at or before s is required.
        fuzz::check(db.findSection(section.name) <= s);
        fuzz::check(db.objectNames(int(s)).size() == section.size);
        for (const QString& name : db.objectNames(int(s))) {
            const int found = db.findObject(int(s), name);
            // Even with repeated names, an object found in a section must lie inside that
            // section's range.
            fuzz::check(found >= section.first && found < section.first + section.size);
        }
    }
    for (int i = 0; i < db.objectCount(); ++i) {
        fuzz::check(db.objectName(i) == plain.names.at(i));
        fuzz::check(db.objectText(i) == plain.texts.at(i));
    }
    // Section indices one below and one past the valid range must find nothing.
    fuzz::check(db.findObject(-1, QString()) == -1 &&
                db.findObject(int(db.sections().size()), QString()) == -1);
    return 0;
}
