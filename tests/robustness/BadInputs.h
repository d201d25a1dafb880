#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kelvane::test {

// The bad inputs every reading command is tried with: odd contents and odd names.
enum class BadKind { Empty, Binary, Huge, Directory, Fifo, Socket, Device, Named };

// Not a regular file: a reader refuses it as it refuses a missing one, without waiting on it.
inline bool isSpecial(BadKind kind)
{
    return kind == BadKind::Directory || kind == BadKind::Fifo || kind == BadKind::Socket ||
           kind == BadKind::Device;
}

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
        {"FIFO without a writer", BadKind::Fifo, QStringLiteral("pipe.cab")},
        {"socket", BadKind::Socket, QStringLiteral("socket.cab")},
        {"endless device", BadKind::Device, QStringLiteral("zero.cab")},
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
    case BadKind::Fifo:
    case BadKind::Socket:
    case BadKind::Device:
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

// A socket file at path, left behind when its socket is closed.
inline bool createSocketFile(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (fd < 0 || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Puts the bad input at path: a directory, a FIFO, a socket, a link to an endless device, or a file with
// its content.
inline bool createBadInput(const QString& path, BadKind kind)
{
    switch (kind) {
    case BadKind::Directory:
        return QDir().mkpath(path);
    case BadKind::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    case BadKind::Socket:
        return createSocketFile(path);
    case BadKind::Device:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    default:
        break;
    }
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
        // A FIFO or a device is never opened: it would wait, or never end.
        if (!QFileInfo(path).isFile()) {
            files.insert(QDir(root).relativeFilePath(path), QByteArrayLiteral("not a regular file"));
            continue;
        }
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        files.insert(QDir(root).relativeFilePath(path), hash.result());
    }
    return files;
}

} // namespace kelvane::test
