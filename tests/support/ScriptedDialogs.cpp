/*
 * Implements Dialogs for tests. Each show override first records a ShownDialog and calls the
 * onShown callback. Only then does it take the next queued answer, and only if that answer holds
 * the matching variant alternative. Otherwise it records a problem, fails the running test when
 * one is still passing, and returns a cancel-like result. The chainable builders append answers to
 * m_answers in the order the test expects dialogs. problems() joins the recorded mismatches with
 * the leftover answers, and the destructor reports them.
 */
#include "support/ScriptedDialogs.h"

#include <QPrinter>
#include <QTest>

namespace kelvane::test {

ScriptedDialogs::ScriptedDialogs() = default;

// A fixture that ends inside a test (the usual case) fails that test when a dialog came that nobody
// expected or a scripted answer was left over; fixtures that outlive their tests check in cleanup().
ScriptedDialogs::~ScriptedDialogs()
{
    // The destructor fails only inside a test function that has not already failed, so a first
    // failure is not buried under reports that follow from it.
    const QStringList found = problems();
    if (!found.isEmpty() && QTest::currentTestFunction() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(found.join(QLatin1Char('\n'))), __FILE__, __LINE__);
}

ScriptedDialogs& ScriptedDialogs::answer(Button button)
{
    // With title and text left empty, showMessage checks nothing but the button.
    m_answers.append(MessageAnswer{button, std::nullopt, std::nullopt});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& title, const QString& text, Button button)
{
    m_answers.append(MessageAnswer{button, title, text});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectMessageStart(const QString& title, const QString& textStart,
                                                     Button button)
{
    // Setting textIsStart makes showMessage compare by prefix, and problems() appends "..." when
    // it lists the answer.
    m_answers.append(MessageAnswer{button, title, textStart, true});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::chooseFile(const QString& name, int filterIndex)
{
    m_answers.append(FileAnswer{name, filterIndex});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelFile()
{
    // A FileAnswer with no name makes fileDialog return nullopt, as a cancelled dialog would.
    m_answers.append(FileAnswer{std::nullopt});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::filesAnswer(const QStringList& names)
{
    m_answers.append(FilesAnswer{names});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::folderAnswer(std::optional<QString> folder)
{
    m_answers.append(FolderAnswer{std::move(folder)});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::input(std::optional<QString> text)
{
    m_answers.append(InputAnswer{std::move(text)});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::printSetupAnswer(bool accepted)
{
    m_answers.append(PrintSetupAnswer{accepted});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::printAnswer(std::optional<PrintChoice> choice)
{
    m_answers.append(PrintAnswer{choice});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::fontAnswer(std::optional<QFont> font)
{
    m_answers.append(FontAnswer{std::move(font)});
    return *this;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const ShownDialog& d : m_shown) {
        if (d.kind == ShownDialog::Kind::Message)
            texts << d.message.text;
    }
    return texts;
}

QList<QWidget*> ScriptedDialogs::windows() const
{
    QList<QWidget*> all;
    for (const ShownDialog& d : m_shown)
        all << d.window.data();
    return all;
}

QStringList ScriptedDialogs::problems() const
{
    QStringList all = m_problems;
    // Only message answers that carry a text are named one by one. Every leftover also counts
    // toward one summary line; for example, two unused answers add "2 scripted answer(s) not
    // used".
    for (const Answer& left : m_answers) {
        const auto* message = std::get_if<MessageAnswer>(&left);
        if (message && message->text)
            all << QStringLiteral("expected message box \"%1\": \"%2%3\" never came")
                       .arg(message->title.value_or(QString()), *message->text,
                            message->textIsStart ? QStringLiteral("...") : QString());
    }
    if (!m_answers.isEmpty())
        all << QStringLiteral("%1 scripted answer(s) not used").arg(m_answers.size());
    return all;
}

void ScriptedDialogs::clear()
{
    // The printer and the onShown callback are kept.
    m_answers.clear();
    m_shown.clear();
    m_problems.clear();
}

void ScriptedDialogs::setPdfOutput(const QString& fileName)
{
    // Going through printer() creates the printer if none exists yet.
    printer().setOutputFormat(QPrinter::PdfFormat);
    printer().setOutputFileName(fileName);
}

template <typename T> std::optional<T> ScriptedDialogs::take(const QString& what)
{
    // Only the front answer is checked. An answer of another kind is not taken; it stays first and
    // can still answer a later dialog of its own kind.
    if (!m_answers.isEmpty() && std::holds_alternative<T>(m_answers.constFirst()))
        return std::get<T>(m_answers.takeFirst());
    unexpected(what);
    return std::nullopt;
}

void ScriptedDialogs::unexpected(const QString& what)
{
    mismatch(QStringLiteral("unexpected ") + what);
}

void ScriptedDialogs::mismatch(const QString& problem)
{
    // The problem is kept even when no test is running or the test has already failed, so
    // problems() still lists it.
    m_problems << problem;
    // The test fails where the dialog came, so that a record cleared later in the test cannot hide it.
    if (QTest::currentTestFunction() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
}

void ScriptedDialogs::record(const ShownDialog& dialog)
{
    m_shown.append(dialog);
    // Because record runs before take, the callback sees unexpected dialogs too, and sees each
    // dialog before its answer is used up.
    if (m_onShown)
        m_onShown(dialog);
}

namespace {

QString describe(const MessageSpec& spec)
{
    return QStringLiteral("message box \"%1\": \"%2\"").arg(spec.title, spec.text);
}

} // namespace

Button ScriptedDialogs::showMessage(QWidget* owner, const MessageSpec& spec)
{
    ShownDialog d;
    d.window = owner;
    d.kind = ShownDialog::Kind::Message;
    d.message = spec;
    record(d);
    const auto answer = take<MessageAnswer>(describe(spec));
    if (!answer) {
        // With no answer, the code picks Cancel when the box has it, else No, else the first
        // button. For example, {Yes, No} gives No and {Ok} gives Ok.
        if (spec.buttons.contains(Button::Cancel))
            return Button::Cancel;
        return spec.buttons.contains(Button::No) ? Button::No : spec.buttons.constFirst();
    }
    // An answer without a text matches any text. By prefix, an expected "Cannot open" matches
    // "Cannot open a.txt: denied".
    const bool textMatches = !answer->text || (answer->textIsStart ? spec.text.startsWith(*answer->text)
                                                                   : spec.text == *answer->text);
    if ((answer->title && *answer->title != spec.title) || !textMatches) {
        mismatch(QStringLiteral("%1 where the test expected \"%2\": \"%3%4\"")
                     .arg(describe(spec), answer->title.value_or(QString()), answer->text.value_or(QString()),
                          answer->textIsStart ? QStringLiteral("...") : QString()));
    }
    if (!spec.buttons.contains(answer->button))
        mismatch(QStringLiteral("%1 answered with a button it does not have").arg(describe(spec)));
    // The scripted button is returned even after a mismatch, so the code under test goes on with
    // the test's choice.
    return answer->button;
}

std::optional<ChosenFile> ScriptedDialogs::fileDialog(QWidget* owner, FileMode mode,
                                                      const FileDialogSpec& spec, const QString& presetName)
{
    ShownDialog d;
    d.window = owner;
    d.kind = mode == FileMode::Open ? ShownDialog::Kind::OpenFile : ShownDialog::Kind::SaveFile;
    d.file = spec;
    d.presetName = presetName;
    record(d);
    const auto answer = take<FileAnswer>(QStringLiteral("file dialog: ") + spec.title);
    if (!answer || !answer->name)
        return std::nullopt;
    // A filterIndex of 0 or less keeps the dialog's own index. For example, chooseFile("a.txt")
    // against a spec with filterIndex 2 returns index 2.
    return ChosenFile{*answer->name, answer->filterIndex > 0 ? answer->filterIndex : spec.filterIndex};
}

QStringList ScriptedDialogs::showOpenFiles(QWidget* owner, const FileDialogSpec& spec)
{
    ShownDialog d;
    d.window = owner;
    d.kind = ShownDialog::Kind::OpenFiles;
    d.file = spec;
    record(d);
    const auto answer = take<FilesAnswer>(QStringLiteral("files dialog: ") + spec.title);
    // A missing answer gives an empty list, the same result as a cancelled dialog.
    return answer ? answer->names : QStringList();
}

std::optional<QString> ScriptedDialogs::showFolderDialog(QWidget* owner, const QString& title,
                                                         const QString& start)
{
    ShownDialog d;
    d.window = owner;
    d.kind = ShownDialog::Kind::Folder;
    d.title = title;
    d.initial = start;
    record(d);
    const auto answer = take<FolderAnswer>(QStringLiteral("folder dialog: ") + title);
    return answer ? answer->folder : std::nullopt;
}

std::optional<QString> ScriptedDialogs::showInput(QWidget* owner, const QString& title, const QString& prompt,
                                                  const QString& initial)
{
    ShownDialog d;
    d.window = owner;
    d.kind = ShownDialog::Kind::Input;
    d.title = title;
    d.prompt = prompt;
    d.initial = initial;
    record(d);
    const auto answer = take<InputAnswer>(QStringLiteral("input box: ") + title);
    return answer ? answer->text : std::nullopt;
}

bool ScriptedDialogs::showPrintSetup(QWidget* owner)
{
    ShownDialog d;
    d.window = owner;
    d.kind = ShownDialog::Kind::PrintSetup;
    record(d);
    const auto answer = take<PrintSetupAnswer>(QStringLiteral("print setup"));
    // A missing answer returns false, as if the setup were cancelled.
    return answer && answer->accepted;
}

std::optional<PrintChoice> ScriptedDialogs::showPrint(QWidget* owner, bool selectionAvailable)
{
    ShownDialog d;
    d.window = owner;
    d.kind = ShownDialog::Kind::Print;
    d.selectionAvailable = selectionAvailable;
    record(d);
    const auto answer = take<PrintAnswer>(QStringLiteral("print dialog"));
    return answer ? answer->choice : std::nullopt;
}

std::optional<QFont> ScriptedDialogs::showFontDialog(QWidget* owner)
{
    ShownDialog d;
    d.window = owner;
    d.kind = ShownDialog::Kind::Font;
    record(d);
    const auto answer = take<FontAnswer>(QStringLiteral("font dialog"));
    return answer ? answer->font : std::nullopt;
}

QPrinter& ScriptedDialogs::printer()
{
    // The printer is created on first use with PDF output; setPdfOutput repeats the format and
    // adds a file name.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>();
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    }
    return *m_printer;
}

} // namespace kelvane::test
