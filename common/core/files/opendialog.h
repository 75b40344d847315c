#pragma once

#include <QString>

#include <optional>

class FileChooser;

// The File Open dialog, never shown over itself: it runs an event loop of its own, in which a
// drop or a key may ask for it again.
class OpenDialog
{
public:
    explicit OpenDialog(FileChooser &chooser) : m_chooser(chooser) { }

    // Nothing on a cancel, and while the dialog is already up.
    std::optional<QString> choose();

private:
    FileChooser &m_chooser;
    bool m_showing = false;
};
