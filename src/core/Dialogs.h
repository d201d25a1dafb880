#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <optional>

class QPrinter;

namespace kelvane {

enum class MessageIcon { None, Information, Question, Exclamation, Critical };

// Buttons of a message box; also the answer it gives.
enum class Button { Ok = 0x1, Yes = 0x2, No = 0x4, Cancel = 0x8 };

struct MessageSpec
{
    QString title;
    MessageIcon icon = MessageIcon::None;
    QString text;
    QList<Button> buttons{Button::Ok};
    Button defaultButton = Button::Ok;
};

// A file dialog as the window's one dialog component shows it.
struct FileDialogSpec
{
    QString title;
    QString filter;                  // label and pattern pairs separated by "|"
    int filterIndex = 1;             // selected entry, counted from 1
    std::optional<QString> fileName; // preset name; nullopt keeps the name from the previous use
    bool overwritePrompt = false;    // ask before replacing an existing file (save dialogs)
    // Save dialogs: a name that ends in none of the filters' extensions gets the chosen filter's before
    // the overwrite question, so that the question names the very file that is written.
    bool addFilterSuffix = false;
};

// What a file dialog gave: the name and the filter entry chosen (counted from 1).
struct ChosenFile
{
    QString name;
    int filterIndex = 1;
};

struct PrintChoice
{
    bool selectionOnly = false;
};

// Every question, message and standard dialog goes through this interface, so tests can script the
// answers and see exactly what a user would have seen. It also keeps the state that the main window's
// dialog component keeps between uses: the last file name and the printer.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual Button message(const MessageSpec& spec) = 0;

    // A chosen name becomes the remembered name, and its folder the working directory.
    std::optional<QString> openFile(const FileDialogSpec& spec);
    std::optional<QString> saveFile(const FileDialogSpec& spec);
    // The same with the filter chosen.
    std::optional<ChosenFile> chooseSaveFile(const FileDialogSpec& spec);

    // nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& title, const QString& prompt,
                                             const QString& initial) = 0;
    // false when cancelled.
    virtual bool printSetup() = 0;
    // nullopt when cancelled; selectionAvailable offers the "selection" choice.
    virtual std::optional<PrintChoice> print(bool selectionAvailable) = 0;
    // Fixed-pitch fonts only; nullopt when cancelled.
    virtual std::optional<QFont> chooseFont() = 0;

    virtual QPrinter& printer() = 0;

    QString rememberedFileName() const { return m_rememberedFileName; }
    void setRememberedFileName(const QString& name) { m_rememberedFileName = name; }

protected:
    enum class FileMode { Open, Save };
    // With addFilterSuffix, the dialog itself does not ask before replacing a file: the settled name
    // is asked about afterwards.
    virtual std::optional<ChosenFile> fileDialog(FileMode mode, const FileDialogSpec& spec,
                                                 const QString& presetName) = 0;

private:
    std::optional<ChosenFile> runFileDialog(FileMode mode, const FileDialogSpec& spec);

    QString m_rememberedFileName;
};

} // namespace kelvane
