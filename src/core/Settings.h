#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace kelvane {

// A switch declared once: its section, its key, and whether it is on when the key is absent. Stored as
// "1" or "0"; any value but "0" reads as on.
struct FlagSetting
{
    QString section;
    QString key;
    bool defaultValue = true;
};

// A text declared once: its section, its key, and the value an absent key reads as.
struct TextSetting
{
    QString section;
    QString key;
    QString defaultValue;
};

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

    bool flag(const FlagSetting& setting) const;
    void setFlag(const FlagSetting& setting, bool on);
    QString text(const TextSetting& setting) const;
    void setText(const TextSetting& setting, const QString& value);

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

    // "Files" value read with its default; the usual reads.
    QString file(const QString& key, const QString& defaultValue) const
    {
        return read(files, key, defaultValue);
    }

private:
    std::unique_ptr<QSettings> m_store;
};

} // namespace kelvane
