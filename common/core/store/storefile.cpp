#include "store/storefile.h"

#include "store/regularfile.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>

namespace {

constexpr char kGeneral[] = "General";
// Far more than a program's settings or state need; a larger file is not ours.
constexpr qsizetype kMaxBytes = 1 << 20;

// The keys and values of the [General] group, as QSettings writes them: `key=value` lines,
// blanks around either ignored. Lines of other groups, and any line that is neither a group nor
// a value, are passed over; a group left unclosed means the file is not one of ours.
QMap<QString, QString> parse(const QByteArray &bytes)
{
    QMap<QString, QString> values;
    QString group = QLatin1String(kGeneral);
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return {};
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (group != QLatin1String(kGeneral) || equals <= 0)
            continue;
        values.insert(line.first(equals).trimmed(), line.sliced(equals + 1).trimmed());
    }
    return values;
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// $XDG_STATE_HOME, which the desktop's rules ignore unless it is an absolute path; else
// ~/.local/state.
QString stateFolder()
{
    const QString given = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(given))
        return QDir::cleanPath(given);
    return QDir::homePath() + QLatin1String("/.local/state");
}

QString fileIn(const QString &folder, const QString &application, const char *extension)
{
    return folder + QLatin1Char('/') + QLatin1String(StoreFile::FOLDER) + QLatin1Char('/')
        + application + QLatin1String(extension);
}

} // namespace

StoreFile::StoreFile(QString path) : m_path(std::move(path)) { }

StoreFile StoreFile::settings(const QString &application)
{
    return StoreFile(fileIn(configFolder(), application, ".conf"));
}

StoreFile StoreFile::state(const QString &application)
{
    return StoreFile(fileIn(stateFolder(), application, ".state"));
}

QMap<QString, QString> StoreFile::read() const
{
    mode_t kind = 0;
    return parse(readRegularFile(m_path, kMaxBytes, &kind).value_or(QByteArray()));
}

QString StoreFile::value(const QString &key) const
{
    return read().value(key);
}

void StoreFile::setValue(const QString &key, const QString &value)
{
    QMap<QString, QString> values = read();
    values.insert(key, value);
    write(values);
}

QMap<QString, QString> StoreFile::values() const
{
    return read();
}

void StoreFile::replaceValues(const QMap<QString, QString> &values)
{
    write(values);
}

void StoreFile::write(const QMap<QString, QString> &values) const
{
    QByteArray text = QByteArrayLiteral("[General]\n");
    for (auto at = values.cbegin(); at != values.cend(); ++at)
        text += at.key().toUtf8() + '=' + at.value().toUtf8() + '\n';
    // Not over a FIFO, a folder or a device.
    replaceRegularFile(m_path, text);
}
