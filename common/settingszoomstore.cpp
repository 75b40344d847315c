#include "settingszoomstore.h"

#include <QSettings>

SettingsZoomStore::SettingsZoomStore(QString application)
    : m_application(std::move(application)) { }

QSettings SettingsZoomStore::settings() const
{
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QLatin1String(ORGANIZATION), m_application);
}

QVariant SettingsZoomStore::read() const
{
    const QSettings stored = settings();
    const QVariant value = stored.value(QLatin1String(KEY));
    // A file that is not in the settings' format, or cannot be read at all, holds nothing.
    if (stored.status() != QSettings::NoError)
        return {};
    return value;
}

void SettingsZoomStore::write(int percent)
{
    settings().setValue(QLatin1String(KEY), percent);
}

QString SettingsZoomStore::fileName() const
{
    return settings().fileName();
}
