// Object database text: whatever the bytes, the reader returns sections that cover the objects in file
// order, and every object's text is made of whole CR LF lines.
#include "FuzzInput.h"

#include "library/ObjectDatabase.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ObjectDatabase db = parseObjectDatabase(fuzz::textOf(fuzz::bytesOf(data, size)));
    int next = 0;
    for (int s = 0; s < db.sections().size(); ++s) {
        const ObjectDatabase::Section& section = db.sections().at(s);
        fuzz::check(section.first == next && section.size >= 0);
        next += section.size;
        fuzz::check(db.findSection(section.name) <= s);
        const QStringList names = db.objectNames(s);
        fuzz::check(names.size() == section.size);
        for (const QString& name : names) {
            const int found = db.findObject(s, name);
            fuzz::check(found >= section.first && found < section.first + section.size);
        }
    }
    fuzz::check(next == db.objectCount());
    for (int k = 0; k < db.objectCount(); ++k) {
        const QString text = db.objectText(k);
        fuzz::check(text.isEmpty() || text.endsWith(QLatin1String("\r\n")));
    }
    fuzz::check(db.findObject(-1, QString()) == -1 && db.findObject(int(db.sections().size()), QString()) == -1);
    return 0;
}
