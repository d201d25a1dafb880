#include "core/Settings.h"

#include <QSettings>

namespace kelvane {

namespace {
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

void Settings::sync()
{
    m_store->sync();
}

} // namespace kelvane
