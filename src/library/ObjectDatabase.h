#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvane {

// One object database (material.db, connect.db, ...): sections of named objects, each object a piece of
// problem text. Objects are numbered across the file in file order; a section covers a contiguous run.
// Names and texts are kept as places in the file's text, so that a database of many thousands of objects
// is read without a copy per object.
class ObjectDatabase
{
public:
    struct Section
    {
        QString name;
        int first = 0; // index of the section's first object
        int size = 0;  // number of its objects
    };

    const QList<Section>& sections() const { return m_sections; }
    int objectCount() const { return int(m_objects.size()); }
    QString objectName(int index) const;
    // The object's body lines, each followed by CR LF.
    QString objectText(int index) const;

    // First section of that exact name, or -1.
    int findSection(const QString& name) const;
    // First object of that exact name within the section, as an object index, or -1.
    int findObject(int section, const QString& name) const;
    // Names of the section's objects in file order.
    QStringList objectNames(int section) const;
    QStringList sectionNames() const;

private:
    friend ObjectDatabase parseObjectDatabase(const QString& text);

    struct Span
    {
        qsizetype at = 0;
        qsizetype length = 0;
    };
    struct Object
    {
        Span name;
        Span text;        // in m_source, unless ownText is set
        int ownText = -1; // index in m_ownTexts: body lines that did not lie together ending in CR LF
    };
    QStringView view(Span span) const { return QStringView(m_source).sliced(span.at, span.length); }

    QString m_source;
    QList<Section> m_sections;
    QList<Object> m_objects;
    QStringList m_ownTexts;
};

// Reads database text line by line. "** name" starts a section, "* name" an object of the latest section,
// any other line adds to the latest object's text. CR LF, LF and a lone CR all end a line. Lines that no
// section or object can take (before the first section, or before the first object) are skipped.
ObjectDatabase parseObjectDatabase(const QString& text);

// Reads a database file; a missing or unreadable file gives an empty database. A file over the object
// databases' limit throws FileTooLargeError.
ObjectDatabase readObjectDatabase(const QString& fileName);

} // namespace kelvane
