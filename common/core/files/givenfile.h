#pragma once

#include "files/filechooser.h"

#include <QString>

// A file chooser that asks nobody: it "chooses" the path it was given, whatever it is set up
// with. Handed to the loader in place of the dialog, it lets a file named on the command line or
// dropped on a window take exactly the way a file chosen in the dialog takes.
class GivenFile final : public FileChooser
{
public:
    void setPath(const QString &path) { m_path = path; }

    void setDialogTitle(const QString &) override { }
    void setDefaultExt(const QString &) override { }
    void setFilter(const QString &) override { }
    // The dialog's starting name ("*.Txt") is not the file.
    void setFileName(const QString &) override { }
    bool showOpen() override { return true; }
    QString fileName() const override { return m_path; }

private:
    QString m_path;
};
