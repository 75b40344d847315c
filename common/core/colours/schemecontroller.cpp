/*
 * Keeps a window's colours and the stored setting in step: opening reads the setting and paints
 * only for a scheme other than normal, while switching flips the held scheme, then paints,
 * announces and stores it. A switch starts from the scheme in memory, not from the store, so
 * onOpen has to come first.
 */
#include "colours/schemecontroller.h"

#include "store/keyvaluestore.h"

SchemeController::SchemeController(SchemeView &view, KeyValueStore &settings)
    : m_view(view), m_settings(settings)
{
}

void SchemeController::onOpen()
{
    m_scheme = schemeFromSetting(m_settings.value(QLatin1String(KEY)));
    if (m_scheme != ColourScheme::Normal)
        m_view.applyScheme(m_scheme);
}

void SchemeController::onSwitch()
{
    m_scheme = m_scheme == ColourScheme::Normal ? ColourScheme::LightOnDark : ColourScheme::Normal;
    m_view.applyScheme(m_scheme);
    m_view.announce(announcementOf(m_scheme));
    m_settings.setValue(QLatin1String(KEY), settingOf(m_scheme));
}

ColourScheme SchemeController::schemeFromSetting(const QString &value)
{
    // Comparing with settingOf ties reading to the spelling that is written. Case counts:
    // "Light-On-Dark" reads as Normal.
    return value.trimmed() == settingOf(ColourScheme::LightOnDark) ? ColourScheme::LightOnDark
                                                                   : ColourScheme::Normal;
}

QString SchemeController::settingOf(ColourScheme scheme)
{
    return scheme == ColourScheme::LightOnDark ? QStringLiteral("light-on-dark")
                                               : QStringLiteral("normal");
}

QString SchemeController::announcementOf(ColourScheme scheme)
{
    return scheme == ColourScheme::LightOnDark ? QStringLiteral("Light on dark colours")
                                               : QStringLiteral("Normal colours");
}
