#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTest>

namespace kelvane::test {

// The bad inputs every reading command is tried with: odd contents and odd names.
enum class BadKind { Empty, Binary, Huge, Directory, Named };

struct BadInput
{
    const char* tag;
    BadKind kind;
    QString name; // file name in the test folder
};

inline QList<BadInput> badInputs()
{
    return {
        {"empty file", BadKind::Empty, QStringLiteral("empty.cab")},
        {"binary with NUL bytes", BadKind::Binary, QStringLiteral("binary.cab")},
        {"100 MB file", BadKind::Huge, QStringLiteral("huge.cab")},
        {"directory as a file", BadKind::Directory, QStringLiteral("folder.cab")},
        {"blanks", BadKind::Named, QStringLiteral("  name with  blanks .cab")},
        {"quotes", BadKind::Named, QStringLiteral("say \"hi\" 'there'.cab")},
        {"command substitution", BadKind::Named, QStringLiteral("$(touch pwned) `touch pwned`.cab")},
        {"newline", BadKind::Named, QStringLiteral("first\nsecond.cab")},
        {"non-ASCII letters", BadKind::Named, QStringLiteral("Ankerkette Größe ñ 東京.cab")},
    };
}

// Bytes that are not UTF-8 (so they come back as Latin-1) with NULs and every other control character
// except a lone CR or LF, which a text editor turns into a line end.
inline QByteArray binaryBytes()
{
    QByteArray bytes;
    for (int round = 0; round < 64; ++round) {
        for (int b = 0; b < 256; ++b) {
            if (b != '\r' && b != '\n')
                bytes += char(b);
        }
        bytes += "\r\n";
    }
    return bytes;
}

constexpr int hugeLineCount = 1000000; // of 100 bytes: 100 MB

inline QByteArray hugeBytes()
{
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    QByteArray bytes;
    bytes.reserve(line.size() * hugeLineCount);
    for (int i = 0; i < hugeLineCount; ++i)
        bytes += line;
    return bytes;
}

inline QByteArray namedBytes()
{
    return QByteArrayLiteral("SECTION a\r\n  length = 3\r\n:buoy help\r\n** Steel\r\n* Wire A\r\n  EA 1\r\n");
}

inline QByteArray contentOf(BadKind kind)
{
    switch (kind) {
    case BadKind::Empty:
    case BadKind::Directory:
        return {};
    case BadKind::Binary:
        return binaryBytes();
    case BadKind::Huge:
        return hugeBytes();
    case BadKind::Named:
        return namedBytes();
    }
    return {};
}

// Puts the bad input at path: a directory or a file with its content.
inline bool createBadInput(const QString& path, BadKind kind)
{
    if (kind == BadKind::Directory)
        return QDir().mkpath(path);
    QFile file(path);
    const QByteArray bytes = contentOf(kind);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file under root with a digest of its bytes, to show that a command changed none of them.
inline QMap<QString, QByteArray> snapshot(const QString& root, const QStringList& ignored = {})
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (ignored.contains(it.fileName()))
            continue;
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        files.insert(QDir(root).relativeFilePath(path), hash.result());
    }
    return files;
}

} // namespace kelvane::test
