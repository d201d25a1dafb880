#pragma once

#include "core/RecentFileList.h"
#include "core/TextFile.h"

#include <QObject>
#include <QString>

namespace kelvane {

// The state every command shares for the whole run: the problem document's name and changed flag, the
// result files and whether a solve is running. Created in main and handed to whoever needs it.
class SharedState : public QObject
{
    Q_OBJECT

public:
    explicit SharedState(QObject* parent = nullptr);

    // Problem document.
    bool textChanged() const { return m_textChanged; }
    void setTextChanged(bool changed) { m_textChanged = changed; }
    QString problemFile() const { return m_problemFile; }
    void setProblemFile(const QString& name) { m_problemFile = name; }
    // The encoding the problem file was read in; its text is written back, and to the engine, in it.
    TextEncoding problemEncoding() const { return m_problemEncoding; }
    void setProblemEncoding(TextEncoding encoding) { m_problemEncoding = encoding; }

    // Results.
    QString resultFileName() const { return m_resultFileName; }
    void setResultFileName(const QString& name) { m_resultFileName = name; }
    bool resultsSaved() const { return m_resultsSaved; }
    void setResultsSaved(bool saved) { m_resultsSaved = saved; }
    QString tempResultFile() const { return m_tempResultFile; }
    void setTempResultFile(const QString& name) { m_tempResultFile = name; }

    // The result the post-processors work on: the temporary result when there is one, otherwise the named
    // result file. Empty when that name is empty or names no existing file.
    QString currentResultFile() const;

    RecentFileList& recentFiles() { return m_recentFiles; }
    const RecentFileList& recentFiles() const { return m_recentFiles; }

    bool solveRunning() const { return m_solveRunning; }
    void setSolveRunning(bool running);

private:
    bool m_textChanged = false;
    QString m_problemFile;
    TextEncoding m_problemEncoding = TextEncoding::Utf8;
    QString m_resultFileName;
    bool m_resultsSaved = true;
    QString m_tempResultFile;
    bool m_solveRunning = false;
    RecentFileList m_recentFiles;
};

} // namespace kelvane
