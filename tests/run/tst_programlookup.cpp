// Where programs, the library and the temporary folder are found: in Kelvane's own folder and on PATH,
// never in the process's working directory, which a program planted beside an opened problem could be.
#include "core/FileSettings.h"
#include "core/Settings.h"
#include "run/ProgramRunner.h"
#include "run/TempNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;

namespace {

// Where a test puts a program: Kelvane's own folder (the test's), the working directory, a folder on PATH.
enum Place { Own = 1, Working = 2, OnPath = 4 };

// Executables planted for one test, removed when it ends (those in the shared own folder included).
class Planted
{
public:
    Planted()
    {
        m_previousPath = qgetenv("PATH");
        m_previousFolder = QDir::currentPath();
        qputenv("PATH", QFile::encodeName(m_path.path()) + ':' + m_previousPath);
        QDir::setCurrent(m_working.path());
    }
    ~Planted()
    {
        for (const QString& file : std::as_const(m_ownFiles))
            QFile::remove(file);
        QDir(QDir(ownFolder()).filePath(m_subFolder)).removeRecursively();
        QDir::setCurrent(m_previousFolder);
        qputenv("PATH", m_previousPath);
    }

    // name may hold a directory part, created as needed.
    void plant(const QString& name, int places)
    {
        if (places & Own)
            m_ownFiles << write(QDir(ownFolder()).filePath(name));
        if (places & Working)
            write(QDir(m_working.path()).filePath(name));
        if (places & OnPath)
            write(QDir(m_path.path()).filePath(name));
    }

    QString in(Place place, const QString& name) const
    {
        switch (place) {
        case Own:
            return QDir(ownFolder()).filePath(name);
        case Working:
            return QDir(m_working.path()).filePath(name);
        case OnPath:
            return QDir(m_path.path()).filePath(name);
        }
        return QString();
    }

    // A name of this test run only: the own folder is shared with the other tests of the folder.
    static QString unique(const QString& name)
    {
        return QStringLiteral("kelvane-probe-%1-").arg(QCoreApplication::applicationPid()) + name;
    }
    QString subFolder() const { return m_subFolder; }

private:
    static QString write(const QString& file)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write("#!/bin/sh\nexit 0\n");
        out.close();
        out.setPermissions(out.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        return file;
    }

    QTemporaryDir m_working;
    QTemporaryDir m_path;
    QByteArray m_previousPath;
    QString m_previousFolder;
    QStringList m_ownFiles;
    const QString m_subFolder = unique(QStringLiteral("sub"));
};

} // namespace

class TestProgramLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A name the user gave: a bare name in the own folder, then on PATH; a relative path in the own folder.
    void findProgram_data()
    {
        QTest::addColumn<QString>("name");  // "<sub>" stands for a folder of this run
        QTest::addColumn<int>("planted");   // where a program of that name is
        QTest::addColumn<QString>("found"); // "own", "path" or "" for nowhere
        QTest::newRow("bare, own folder before PATH") << "prog" << (Own | OnPath | Working) << "own";
        QTest::newRow("bare, on PATH") << "prog" << (OnPath | Working) << "path";
        QTest::newRow("bare, only in the working folder") << "prog" << int(Working) << "";
        QTest::newRow("relative, in the own folder") << "<sub>/prog" << (Own | Working) << "own";
        QTest::newRow("relative, only in the working folder") << "<sub>/prog" << int(Working) << "";
        QTest::newRow("relative, never on PATH") << "<sub>/prog" << int(OnPath) << "";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void findProgram()
    {
        QFETCH(QString, name);
        QFETCH(int, planted);
        QFETCH(QString, found);
        Planted programs;
        name.replace(QLatin1String("<sub>"), programs.subFolder());
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')))
            name = Planted::unique(name);
        if (!name.isEmpty())
            programs.plant(name, planted);
        const QString expected = found == QLatin1String("own")    ? programs.in(Own, name)
                                 : found == QLatin1String("path") ? programs.in(OnPath, name)
                                                                  : QString();
        QCOMPARE(kelvane::findProgram(name), expected);
    }

    void absolutePathIsTakenAsItIs()
    {
        Planted programs;
        const QString name = Planted::unique(QStringLiteral("prog"));
        programs.plant(name, Working);
        QCOMPARE(kelvane::findProgram(programs.in(Working, name)), programs.in(Working, name));
        QCOMPARE(kelvane::findProgram(programs.in(Working, name) + QStringLiteral(".missing")), QString());
    }

    // A setting that was never stored: its default only in the own folder, or on PATH too where allowed
    // (a viewer of another package of the same name is common on PATH). A stored name is the user's.
    void locateProgram_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("defaultOnPath");
        QTest::addColumn<int>("planted");
        QTest::addColumn<QString>("found");
        QTest::newRow("absent, default in the own folder") << false << false << (Own | OnPath) << "own";
        QTest::newRow("absent, default only on PATH") << false << false << int(OnPath) << "";
        QTest::newRow("absent, default on PATH allowed") << false << true << int(OnPath) << "path";
        QTest::newRow("absent, own folder first") << false << true << (Own | OnPath) << "own";
        QTest::newRow("absent, only in the working folder") << false << true << int(Working) << "";
        QTest::newRow("stored bare name on PATH") << true << false << int(OnPath) << "path";
        QTest::newRow("stored bare name in the working folder") << true << false << int(Working) << "";
    }
    void locateProgram()
    {
        QFETCH(bool, stored);
        QFETCH(bool, defaultOnPath);
        QFETCH(int, planted);
        QFETCH(QString, found);
        Planted programs;
        const QString name = Planted::unique(QStringLiteral("viewer"));
        programs.plant(name, planted);
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        const FileSetting setting{QStringLiteral("Viewer"), name, name, true, defaultOnPath};
        if (stored)
            settings.write(Settings::files, setting.key, name);
        const QString expected = found == QLatin1String("own")    ? programs.in(Own, name)
                                 : found == QLatin1String("path") ? programs.in(OnPath, name)
                                                                  : QString();
        QCOMPARE(kelvane::locateProgram(settings, setting), expected);
    }

    // The preprocessor's default is a system program; the engine's and the post-processors' are not.
    void defaultsOnPath()
    {
        QVERIFY(fileSettings::cpp().defaultOnPath);
        for (const FileSetting* setting : {&fileSettings::engine(), &fileSettings::animate(),
                                           &fileSettings::quillon(), &fileSettings::tessary()})
            QVERIFY2(!setting->defaultOnPath, qPrintable(setting->key));
    }

    // Relative folders of Setup and an empty library folder are the own folder, not the working one.
    void foldersInOwnFolder()
    {
        Planted programs;
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        QCOMPARE(libraryFile(settings, QStringLiteral("keyword.clp")),
                 QDir(ownFolder()).filePath(QStringLiteral("keyword.clp")));
        settings.write(Settings::files, Settings::libDir, QStringLiteral("lib/"));
        QCOMPARE(libraryFile(settings, QStringLiteral("keyword.clp")),
                 QDir(ownFolder()).filePath(QStringLiteral("lib/keyword.clp")));
        settings.write(Settings::files, Settings::tmpDir, QStringLiteral("scratch"));
        QCOMPARE(TempNames::directory(settings), QDir(ownFolder()).filePath(QStringLiteral("scratch")));
        settings.write(Settings::files, Settings::tmpDir, dir.path());
        QCOMPARE(TempNames::directory(settings), dir.path());
    }
};

QTEST_GUILESS_MAIN(TestProgramLookup)
#include "tst_programlookup.moc"
