/*
 * Tests insertTemplate, which reads a template file from the library folder set in the settings
 * and puts its text into the editor in place of the selection. When the file cannot be opened, it
 * shows an error box instead. The data-driven case builds a fixture folder with decoy files and
 * switches the working directory to it, to pin down exactly which path is read. The other case
 * checks selection replacement and that the file is read again on each insert.
 */
#include "core/Settings.h"
#include "library/TemplateInsertion.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {

void write(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    file.write(bytes);
}

} // namespace

class TestTemplateInsertion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Where the template comes from: "LibDir" is a plain prefix.
    void libraryPrefix_data()
    {
        QTest::addColumn<QString>("libDir");   // relative to the fixture folder; "-" leaves the setting unset
        QTest::addColumn<QString>("expected"); // editor text, or the error message with <dir> for the folder

        // lib/ plus buoy.ctm reads lib/buoy.ctm.
        QTest::newRow("trailing separator") << QStringLiteral("lib/") << QStringLiteral("buoy from lib\n");
        // Without a slash the folder and file name are joined as they are, reading libbuoy.ctm
        // beside lib.
        QTest::newRow("no separator runs together")
            << QStringLiteral("lib") << QStringLiteral("buoy run together\n");
        // Kelvane's own folder (the test's, which holds no template), never the working directory.
        QTest::newRow("unset means the own folder")
            << QStringLiteral("-") << QStringLiteral("could not open template <own>/buoy.ctm");
        QTest::newRow("empty means the own folder")
            << QString() << QStringLiteral("could not open template <own>/buoy.ctm");
        // The message shows the joined path, with nowhere and buoy.ctm run together.
        QTest::newRow("missing file")
            << QStringLiteral("nowhere") << QStringLiteral("could not open template <dir>/nowherebuoy.ctm");
        // folder/buoy.ctm exists but is a directory, so opening it fails like a missing file.
        QTest::newRow("directory in place of the file")
            << QStringLiteral("folder/") << QStringLiteral("could not open template <dir>/folder/buoy.ctm");
    }

    void libraryPrefix()
    {
        QFETCH(QString, libDir);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("lib"));
        // mkpath makes buoy.ctm a directory here, for the row that expects opening it to fail.
        QDir(dir.path()).mkpath(QStringLiteral("folder/buoy.ctm"));
        write(dir.filePath(QStringLiteral("lib/buoy.ctm")), "buoy from lib\r\n");
        write(dir.filePath(QStringLiteral("libbuoy.ctm")), "buoy run together\r\n");
        // A template in the working directory that no row may read; the current directory is set
        // to this folder below so that such a read would show.
        write(dir.filePath(QStringLiteral("buoy.ctm")), "buoy in working dir\r\n");
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());

        Settings settings(dir.filePath(QStringLiteral("Kelvane.conf")));
        if (libDir != QLatin1String("-"))
            settings.write(Settings::files, Settings::libDir,
                           libDir.isEmpty() ? libDir : dir.filePath(libDir));
        ScriptedDialogs dialogs;
        if (expected.startsWith(QLatin1String("could not")))
            dialogs.expectError(QString(expected)
                                    .replace(QLatin1String("<dir>"), dir.path())
                                    .replace(QLatin1String("<own>"), QCoreApplication::applicationDirPath()));
        const std::unique_ptr<TextEditor> held = makeEditor();
        TextEditor& editor = *held;
        insertTemplate(QStringLiteral("buoy.ctm"), settings, dialogs, editor);
        // The working directory is restored right after the call, before any check can return
        // early from the test.
        QDir::setCurrent(previous);

        if (expected.startsWith(QLatin1String("could not"))) {
            QCOMPARE(dialogs.shown().size(), 1);
            const MessageSpec& box = dialogs.shown().constFirst().message;
            QCOMPARE(box.title, QStringLiteral("Error"));
            // A failed read shows exactly one Exclamation box titled Error and leaves the editor
            // empty, with no undo step.
            QCOMPARE(box.icon, MessageIcon::Exclamation);
            QCOMPARE(box.text, QString(expected)
                                   .replace(QLatin1String("<dir>"), dir.path())
                                   .replace(QLatin1String("<own>"), QCoreApplication::applicationDirPath()));
            QCOMPARE(editor.text(), QString());
            QVERIFY(!editor.canUndo());
        } else {
            // On success no box may appear; if one does, its text is printed with the failure.
            QVERIFY2(dialogs.shown().isEmpty(), qPrintable(dialogs.messages().join(QLatin1Char('\n'))));
            QCOMPARE(editor.text(), expected);
        }
    }

    void replacesTheSelectionAndReadsAtEveryUse()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("anchor.ctm"));
        write(file, "ANCHOR\r\n");
        Settings settings(dir.filePath(QStringLiteral("Kelvane.conf")));
        settings.write(Settings::files, Settings::libDir, dir.path() + QLatin1Char('/'));
        ScriptedDialogs dialogs;
        const std::unique_ptr<TextEditor> held = makeEditor();
        TextEditor& editor = *held;
        editor.setText(QStringLiteral("one two three"));
        // select(7, -3) runs from offset 7 back to 4, selecting "two" with the anchor after the
        // caret.
        editor.select(7, -3); // "two", selected backwards

        insertTemplate(QStringLiteral("anchor.ctm"), settings, dialogs, editor);
        QCOMPARE(editor.text(), QStringLiteral("one ANCHOR\n three"));
        // The CR LF in the file becomes LF, and the caret ends after the seven inserted
        // characters, at 4 + 7 = 11, with no selection left.
        QCOMPARE(editor.selectionEnd(), 11);
        QVERIFY(!editor.hasSelection());

        // Rewriting the file between inserts shows it is read on every use; two inserts at the
        // caret give "changed changed " before the old space and "three".
        write(file, "changed ");
        insertTemplate(QStringLiteral("anchor.ctm"), settings, dialogs, editor);
        insertTemplate(QStringLiteral("anchor.ctm"), settings, dialogs, editor);
        QCOMPARE(editor.text(), QStringLiteral("one ANCHOR\nchanged changed  three"));
        QVERIFY(dialogs.problems().isEmpty());
    }
};

QTEST_MAIN(TestTemplateInsertion)
#include "tst_templateinsertion.moc"
