#pragma once

#include "colours/schemeview.h"

#include <QString>

class KeyValueStore;

// A window's colour scheme, kept in the settings under KEY; only a switch writes.
class SchemeController
{
public:
    static constexpr char KEY[] = "colours";

    SchemeController(SchemeView &view, KeyValueStore &settings);

    // The window opens in the stored scheme; in its normal colours the view is not called.
    void onOpen();
    // The other scheme, shown, told and stored.
    void onSwitch();

    ColourScheme scheme() const { return m_scheme; }

    // The scheme a stored value stands for: LightOnDark for settingOf(LightOnDark), blanks
    // around it allowed, else (missing, unknown) Normal.
    static ColourScheme schemeFromSetting(const QString &value);
    // The value stored for `scheme`: "normal" or "light-on-dark".
    static QString settingOf(ColourScheme scheme);
    // What a screen reader is told when `scheme` comes in.
    static QString announcementOf(ColourScheme scheme);

private:
    SchemeView &m_view;
    KeyValueStore &m_settings;
    ColourScheme m_scheme = ColourScheme::Normal;
};
