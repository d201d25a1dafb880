#pragma once

#include "core/Dialogs.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QPrinter;

namespace kelvane::test {

// What a dialog showed the user.
struct ShownDialog
{
    enum class Kind { Message, OpenFile, SaveFile, OpenFiles, Folder, Input, PrintSetup, Print, Font };
    Kind kind = Kind::Message;
    MessageSpec message;             // Message
    FileDialogSpec file;             // OpenFile, SaveFile, OpenFiles
    QString presetName;              // OpenFile, SaveFile: the name the dialog showed
    QString title;                   // Input, Folder
    QString prompt;                  // Input
    QString initial;                 // Input; Folder: the folder it opened at
    bool selectionAvailable = false; // Print
    QPointer<QWidget> window;        // the window it was raised over; null when none was named
};

// Dialogs for tests: records everything shown and answers from a queue filled by the test. A dialog
// that nobody scripted, or one of another kind than the next answer, is recorded as unexpected,
// cancelled (a box with only OK is closed with OK), and fails the running test at once with what it
// showed; so does a message box whose title or text differs from what the test expects. A scripted
// answer left unused fails the test when the dialogs end (fixtures that outlive a test check problems()
// in cleanup).
class ScriptedDialogs final : public Dialogs
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers, consumed in order.
    // The next message box, whatever it says, is answered with `button`.
    ScriptedDialogs& answer(Button button);
    // The next message box must have this title and text; it is answered with `button` (OK for a report).
    ScriptedDialogs& expectMessage(const QString& title, const QString& text, Button button = Button::Ok);
    // The same for a text whose end the test cannot know (a reason given by the system).
    ScriptedDialogs& expectMessageStart(const QString& title, const QString& textStart,
                                        Button button = Button::Ok);
    // A failure report: title "Error", OK only.
    ScriptedDialogs& expectError(const QString& text) { return expectMessage(QStringLiteral("Error"), text); }
    ScriptedDialogs& expectErrorStart(const QString& textStart)
    {
        return expectMessageStart(QStringLiteral("Error"), textStart);
    }
    // A filter index of 0 keeps the entry the dialog preselected.
    ScriptedDialogs& chooseFile(const QString& name, int filterIndex = 0);
    ScriptedDialogs& cancelFile();
    // The files chosen in a dialog for several files; none cancels it.
    ScriptedDialogs& filesAnswer(const QStringList& names);
    // The folder chosen in a folder dialog; nullopt cancels it.
    ScriptedDialogs& folderAnswer(std::optional<QString> folder);
    ScriptedDialogs& input(std::optional<QString> text);
    ScriptedDialogs& printSetupAnswer(bool accepted);
    ScriptedDialogs& printAnswer(std::optional<PrintChoice> choice);
    ScriptedDialogs& fontAnswer(std::optional<QFont> font);

    // Runs while the next dialog is shown (after it is recorded), for a look at the state at that moment.
    void onShown(std::function<void(const ShownDialog&)> callback) { m_onShown = std::move(callback); }

    const QList<ShownDialog>& shown() const { return m_shown; }
    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    // The windows the dialogs were raised over, in order (null where none was named).
    QList<QWidget*> windows() const;
    // Descriptions of dialogs that had no scripted answer, and answers left unused.
    QStringList problems() const;
    void clear();

    // Prints go to this PDF file.
    void setPdfOutput(const QString& fileName);

    QPrinter& printer() override;

protected:
    Button showMessage(QWidget* owner, const MessageSpec& spec) override;
    std::optional<ChosenFile> fileDialog(QWidget* owner, FileMode mode, const FileDialogSpec& spec,
                                         const QString& presetName) override;
    QStringList showOpenFiles(QWidget* owner, const FileDialogSpec& spec) override;
    std::optional<QString> showFolderDialog(QWidget* owner, const QString& title,
                                            const QString& start) override;
    std::optional<QString> showInput(QWidget* owner, const QString& title, const QString& prompt,
                                     const QString& initial) override;
    bool showPrintSetup(QWidget* owner) override;
    std::optional<PrintChoice> showPrint(QWidget* owner, bool selectionAvailable) override;
    std::optional<QFont> showFontDialog(QWidget* owner) override;

private:
    struct MessageAnswer
    {
        Button button;
        std::optional<QString> title; // nullopt: any
        std::optional<QString> text;
        bool textIsStart = false;
    };
    struct FileAnswer
    {
        std::optional<QString> name;
        int filterIndex = 0;
    };
    struct FilesAnswer
    {
        QStringList names;
    };
    struct FolderAnswer
    {
        std::optional<QString> folder;
    };
    struct InputAnswer
    {
        std::optional<QString> text;
    };
    struct PrintSetupAnswer
    {
        bool accepted;
    };
    struct PrintAnswer
    {
        std::optional<PrintChoice> choice;
    };
    struct FontAnswer
    {
        std::optional<QFont> font;
    };
    using Answer = std::variant<MessageAnswer, FileAnswer, FilesAnswer, FolderAnswer, InputAnswer,
                                PrintSetupAnswer, PrintAnswer, FontAnswer>;

    template <typename T> std::optional<T> take(const QString& what);
    void unexpected(const QString& what);
    void mismatch(const QString& problem);
    void record(const ShownDialog& dialog);

    QList<Answer> m_answers;
    QList<ShownDialog> m_shown;
    QStringList m_problems;
    std::function<void(const ShownDialog&)> m_onShown;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace kelvane::test
