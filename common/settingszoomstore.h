#pragma once

#include "zoomstore.h"

#include <QString>

class QSettings;

// The zoom kept with QSettings, in the desktop's usual place for a program's settings: the file
// readingaids/<application>.conf in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config), under the key "zoom". The file is opened afresh at every call, so each read sees
// what is on disk.
class SettingsZoomStore final : public ZoomStore
{
public:
    static constexpr char ORGANIZATION[] = "readingaids";
    static constexpr char KEY[] = "zoom";

    explicit SettingsZoomStore(QString application);

    QVariant read() const override;
    void write(int percent) override;

    // The file the setting lives in.
    QString fileName() const;

private:
    // The program's settings file, opened afresh.
    QSettings settings() const;

    QString m_application;
};
