#include "settingszoomstore.h"

#include <QSettings>

SettingsZoomStore::SettingsZoomStore(QString application)
    : m_application(std::move(application)) { }

QVariant SettingsZoomStore::read() const
{
    const QSettings settings(
        QSettings::NativeFormat, QSettings::UserScope, QLatin1String(ORGANIZATION), m_application);
    const QVariant value = settings.value(QLatin1String(KEY));
    // A file that is not in the settings' format, or cannot be read at all, holds nothing.
    if (settings.status() != QSettings::NoError)
        return {};
    return value;
}

void SettingsZoomStore::write(int percent)
{
    QSettings settings(
        QSettings::NativeFormat, QSettings::UserScope, QLatin1String(ORGANIZATION), m_application);
    settings.setValue(QLatin1String(KEY), percent);
}

QString SettingsZoomStore::fileName() const
{
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QLatin1String(ORGANIZATION), m_application)
        .fileName();
}
