#pragma once

#include "core/RecentFileList.h"

#include <QObject>
#include <QString>

namespace kelvane {

// The state every command shares for the whole run: the result files, whether a solve is running and the
// recent-file list. Created in main and handed to whoever needs it. The problem's name, changed flag and
// encoding are the problem document's (OpenProblem).
class SharedState : public QObject
{
    Q_OBJECT

public:
    explicit SharedState(QObject* parent = nullptr);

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
    QString m_resultFileName;
    bool m_resultsSaved = true;
    QString m_tempResultFile;
    bool m_solveRunning = false;
    RecentFileList m_recentFiles;
};

} // namespace kelvane
