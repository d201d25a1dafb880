#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;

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
//
// Each box belongs to a window: it is raised over that window and, when it closes, the focus goes back
// there. A command states its window by using that window's handle (WindowDialogs); boxes asked for
// here directly belong to no window in particular and go over the main window.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The window whose boxes these are; nullptr for none.
    virtual QWidget* window() const { return nullptr; }

    Button message(const MessageSpec& spec) { return showMessage(window(), spec); }

    // A chosen name becomes the remembered name, and its folder where the next file dialog opens. The
    // process's working directory does not move: nothing is looked up relative to a folder the user browsed.
    std::optional<QString> openFile(const FileDialogSpec& spec);
    std::optional<QString> saveFile(const FileDialogSpec& spec);
    // The same with the filter chosen.
    std::optional<ChosenFile> chooseSaveFile(const FileDialogSpec& spec);
    // Existing files, several at once; empty when cancelled. Only the title and filter are used, and the
    // remembered name and folder stay as they are.
    QStringList openFiles(const FileDialogSpec& spec) { return showOpenFiles(window(), spec); }
    // An existing folder, starting at `start`; nullopt when cancelled. The remembered name and folder stay.
    std::optional<QString> chooseFolder(const QString& title, const QString& start = QString())
    {
        return showFolderDialog(window(), title, start);
    }

    // nullopt when cancelled.
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial)
    {
        return showInput(window(), title, prompt, initial);
    }
    // false when cancelled.
    bool printSetup() { return showPrintSetup(window()); }
    // nullopt when cancelled; selectionAvailable offers the "selection" choice.
    std::optional<PrintChoice> print(bool selectionAvailable)
    {
        return showPrint(window(), selectionAvailable);
    }
    // Fixed-pitch fonts only; nullopt when cancelled.
    std::optional<QFont> chooseFont() { return showFontDialog(window()); }

    virtual QPrinter& printer() = 0;

    virtual QString rememberedFileName() const { return m_rememberedFileName; }
    virtual void setRememberedFileName(const QString& name) { m_rememberedFileName = name; }
    // The folder of the file last chosen, where the next file dialog opens; empty before the first choice.
    virtual QString dialogFolder() const { return m_dialogFolder; }
    virtual void setDialogFolder(const QString& folder) { m_dialogFolder = folder; }

protected:
    friend class WindowDialogs;

    enum class FileMode { Open, Save };
    // Each shows its dialog over `owner` (nullptr: no window stated). With addFilterSuffix, the file
    // dialog itself does not ask before replacing a file: the settled name is asked about afterwards.
    virtual Button showMessage(QWidget* owner, const MessageSpec& spec) = 0;
    virtual std::optional<ChosenFile> fileDialog(QWidget* owner, FileMode mode, const FileDialogSpec& spec,
                                                 const QString& presetName) = 0;
    virtual QStringList showOpenFiles(QWidget* owner, const FileDialogSpec& spec) = 0;
    virtual std::optional<QString> showFolderDialog(QWidget* owner, const QString& title,
                                                    const QString& start) = 0;
    virtual std::optional<QString> showInput(QWidget* owner, const QString& title, const QString& prompt,
                                             const QString& initial) = 0;
    virtual bool showPrintSetup(QWidget* owner) = 0;
    virtual std::optional<PrintChoice> showPrint(QWidget* owner, bool selectionAvailable) = 0;
    virtual std::optional<QFont> showFontDialog(QWidget* owner) = 0;

private:
    std::optional<ChosenFile> runFileDialog(FileMode mode, const FileDialogSpec& spec);

    QString m_rememberedFileName;
    QString m_dialogFolder;
};

} // namespace kelvane
