#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace kelvane {

// The per-user settings store: strings addressed by section and key under the application "Kelvane".
// An absent key yields the default that the reader supplies, so one key can have different defaults in
// different places.
class Settings
{
public:
    // The user's store (on Linux $XDG_CONFIG_HOME/Kelvane/Kelvane.conf).
    Settings();
    // A store in the given INI file, for tests and benchmarks.
    explicit Settings(const QString& iniFile);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    QString read(const QString& section, const QString& key, const QString& defaultValue) const;
    bool contains(const QString& section, const QString& key) const;
    void write(const QString& section, const QString& key, const QString& value);
    void sync();

    // Sections and keys of the store.
    static inline const QString files = QStringLiteral("Files");
    static inline const QString recent = QStringLiteral("Recent");
    static inline const QString batch = QStringLiteral("Batch");
    static inline const QString editor = QStringLiteral("Editor");

    static inline const QString engine = QStringLiteral("Engine");
    static inline const QString animate = QStringLiteral("Animate");
    static inline const QString quillon = QStringLiteral("Quillon");
    static inline const QString tessary = QStringLiteral("Tessary");
    static inline const QString cpp = QStringLiteral("Cpp");
    static inline const QString tmpDir = QStringLiteral("TmpDir");
    static inline const QString libDir = QStringLiteral("LibDir");
    static inline const QString xServer = QStringLiteral("XServer");

    // "Batch": where Batch Solve sends jobs to a Slurm cluster.
    static inline const QString partition = QStringLiteral("Partition");
    static inline const QString timeLimit = QStringLiteral("TimeLimit");
    static inline const QString sbatchOptions = QStringLiteral("SbatchOptions");
    static inline const QString workFolder = QStringLiteral("WorkFolder");

    // "Editor": the problem editor's language features, each "1" (on, also when absent) or "0".
    static inline const QString highlighting = QStringLiteral("Highlighting");
    static inline const QString lineNumbers = QStringLiteral("LineNumbers");
    static inline const QString blockMatching = QStringLiteral("BlockMatching");
    static inline const QString completion = QStringLiteral("Completion");
    static inline const QString keywordTips = QStringLiteral("KeywordTips");
    static inline const QString folding = QStringLiteral("Folding");

    // "Files" value read with its default; the usual reads.
    QString file(const QString& key, const QString& defaultValue) const
    {
        return read(files, key, defaultValue);
    }

private:
    std::unique_ptr<QSettings> m_store;
};

} // namespace kelvane
