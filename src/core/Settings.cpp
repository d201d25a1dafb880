/*
 * Keeps string settings in a QSettings store under "section/key" paths, either the user's native
 * store or a given INI file. The typed FlagSetting and TextSetting accessors go through read,
 * contains and write, so every key uses the same path scheme. Flags are stored as the strings "1"
 * and "0".
 */
#include "core/Settings.h"

#include <QSettings>

namespace kelvane {

namespace {
// QSettings takes '/' as a group separator, so ("Files", "Recent") becomes the key Recent in group
// Files.
QString path(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

Settings::Settings()
    : m_store(std::make_unique<QSettings>(QStringLiteral("Kelvane"), QStringLiteral("Kelvane")))
{
}

Settings::Settings(const QString& iniFile)
    : m_store(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

Settings::~Settings() = default;

QString Settings::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    return m_store->value(path(section, key), defaultValue).toString();
}

bool Settings::contains(const QString& section, const QString& key) const
{
    return m_store->contains(path(section, key));
}

void Settings::write(const QString& section, const QString& key, const QString& value)
{
    m_store->setValue(path(section, key), value);
}

bool Settings::flag(const FlagSetting& setting) const
{
    // contains is checked first because read with an empty default cannot tell an absent key from
    // a stored empty string, which would read as on.
    if (!contains(setting.section, setting.key))
        return setting.defaultValue;
    return read(setting.section, setting.key, QString()) != QStringLiteral("0");
}

void Settings::setFlag(const FlagSetting& setting, bool on)
{
    write(setting.section, setting.key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString Settings::text(const TextSetting& setting) const
{
    return read(setting.section, setting.key, setting.defaultValue);
}

void Settings::setText(const TextSetting& setting, const QString& value)
{
    write(setting.section, setting.key, value);
}

// QSettings::sync writes pending changes to storage and reloads what other processes changed.
void Settings::sync()
{
    m_store->sync();
}

} // namespace kelvane
