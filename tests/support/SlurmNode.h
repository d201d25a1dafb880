#pragma once

// A private single-node Slurm cluster for a test case (slurm_node.sh: its own slurm.conf, munge, ports and
// state in a temporary folder), started in initTestCase and stopped in cleanupTestCase.
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace kelvane::test {

class SlurmNode
{
public:
    static constexpr int patience = 120000; // ms; the waits end at the recorded state, long before this

    static QByteArray runTool(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(patience);
        return process.readAllStandardOutput() + process.readAllStandardError();
    }

    // Why no node can be started here (not root, Slurm not installed); empty when one can.
    static QString unavailable()
    {
        if (geteuid() != 0)
            return QStringLiteral("a private Slurm node needs root: this run is not root");
        for (const char* program :
             {"slurmctld", "slurmd", "munged", "sbatch", "squeue", "scontrol", "scancel"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")})
                    .isEmpty())
                return QStringLiteral(
                           "Slurm is not installed (no %1): install slurm-wlm, slurm-client and munge")
                    .arg(QString::fromLatin1(program));
        }
        return QString();
    }

    // start, stop, stopctld or startctld; start sets SLURM_CONF for this process and its children.
    QByteArray command(const QString& command)
    {
        const QByteArray answer = runTool(QStringLiteral(KELVANE_SLURM_NODE), {command, m_dir.path()});
        if (command == QLatin1String("start")) {
            qputenv("SLURM_CONF", answer.trimmed());
            m_started = QFileInfo(qEnvironmentVariable("SLURM_CONF")).isFile();
        }
        return answer;
    }
    bool started() const { return m_started; }

    // Stops the node; false when one of its daemons is still there.
    bool stop()
    {
        if (!m_started)
            return true;
        command(QStringLiteral("stop"));
        for (const QString& pidFile :
             {QStringLiteral("slurmd.pid"), QStringLiteral("slurmctld.pid"), QStringLiteral("munge/pid")}) {
            const QByteArray pid = fileBytes(m_dir.filePath(pidFile)).trimmed();
            if (pid != "<missing>" && QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)))
                return false;
        }
        return true;
    }

private:
    QTemporaryDir m_dir{QDir::temp().filePath(QStringLiteral("kelvane-slurm-XXXXXX"))};
    bool m_started = false;
};

} // namespace kelvane::test
