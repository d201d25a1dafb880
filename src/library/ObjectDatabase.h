#pragma once

#include <QList>
#include <QString>

namespace kelvane {

// One object database (material.db, connect.db, ...): sections of named objects, each object a piece of
// problem text. Objects are numbered across the file in file order; a section covers a contiguous run.
struct ObjectDatabase
{
    struct Section
    {
        QString name;
        int first = 0; // index of the section's first object
        int size = 0;  // number of its objects
    };
    struct Object
    {
        QString name;
        QString text; // body lines, each followed by CR LF
    };

    QList<Section> sections;
    QList<Object> objects;

    // First section of that exact name, or -1.
    int findSection(const QString& name) const;
    // First object of that exact name within the section, as an index into objects, or -1.
    int findObject(int section, const QString& name) const;
    // Names of the section's objects in file order.
    QStringList objectNames(int section) const;
    QStringList sectionNames() const;
};

// Reads database text line by line. "** name" starts a section, "* name" an object of the latest section,
// any other line adds to the latest object's text. CR LF, LF and a lone CR all end a line. Lines that no
// section or object can take (before the first section, or before the first object) are skipped.
ObjectDatabase parseObjectDatabase(const QString& text);

// Reads a database file; a missing or unreadable file gives an empty database.
ObjectDatabase readObjectDatabase(const QString& fileName);

} // namespace kelvane
