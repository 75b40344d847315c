#include "store/readingplaces.h"

#include "files/filenames.h"
#include "store/keyvaluestore.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMap>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace {

// The store's values: "version", the digests' key under "salt", a "check" of all the rest, and
// one value for each file under its digest: when it was read among the others (1 the longest
// ago) and its place, as "3 2100".
constexpr char kVersion[] = "version";
constexpr char kSalt[] = "salt";
constexpr char kCheck[] = "check";
constexpr char kThisVersion[] = "1";
constexpr qsizetype kSaltBytes = 32;
constexpr qsizetype kDigestHexDigits = 32;

struct Place
{
    qint64 read; // its order among the files: the higher, the later it was read
    qsizetype place;
};

struct Table
{
    QByteArray salt; // empty when the store held no table of ours
    QMap<QString, Place> places; // by digest
};

QByteArray randomSalt()
{
    std::array<quint32, kSaltBytes / sizeof(quint32)> words;
    QRandomGenerator::system()->generate(words.begin(), words.end());
    return QByteArray(reinterpret_cast<const char *>(words.data()), kSaltBytes);
}

QString digestOf(const QByteArray &salt, const FileStamp &file)
{
    // The path as the system's bytes (for a UTF-8 name, its UTF-8). The numbers close the text,
    // so that no path can be taken for another path with numbers.
    const QByteArray path = fileNameBytes(file.canonicalPath).value_or(file.canonicalPath.toUtf8());
    const QByteArray stamp
        = path + '\n' + QByteArray::number(file.size) + '\n' + QByteArray::number(file.modifiedNs);
    const QByteArray mac
        = QMessageAuthenticationCode::hash(stamp, salt, QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toHex().left(kDigestHexDigits));
}

// What the check covers: every other value, key by key, as the file holds them.
QString checkOf(const QMap<QString, QString> &values)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (auto at = values.cbegin(); at != values.cend(); ++at) {
        if (at.key() == QLatin1String(kCheck))
            continue;
        hash.addData(QByteArray(at.key().toUtf8() + '=' + at.value().toUtf8() + '\n'));
    }
    return QString::fromLatin1(hash.result().toHex().left(kDigestHexDigits));
}

bool isDigest(const QString &key)
{
    return key.size() == kDigestHexDigits && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

// A whole number above 0, written plainly.
qint64 positive(QStringView text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok && n > 0 && text == QString::number(n) ? n : 0;
}

Table parse(const QMap<QString, QString> &values)
{
    Table table;
    if (values.value(QLatin1String(kVersion)) != QLatin1String(kThisVersion)
        || values.value(QLatin1String(kCheck)) != checkOf(values))
        return {};
    const auto salt = QByteArray::fromBase64Encoding(
        values.value(QLatin1String(kSalt)).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || salt.decoded.size() != kSaltBytes)
        return {};
    table.salt = salt.decoded;
    for (auto at = values.cbegin(); at != values.cend(); ++at) {
        const QString &key = at.key();
        if (key == QLatin1String(kVersion) || key == QLatin1String(kSalt)
            || key == QLatin1String(kCheck))
            continue;
        const QList<QStringView> fields = QStringView(at.value()).split(u' ');
        const qint64 read = fields.size() == 2 ? positive(fields[0]) : 0;
        const qint64 place = fields.size() == 2 ? positive(fields[1]) : 0;
        if (!isDigest(key) || read == 0 || place == 0)
            return {};
        table.places.insert(key, { read, qsizetype(place) });
    }
    return table;
}

QMap<QString, QString> written(const Table &table)
{
    QMap<QString, QString> values;
    values.insert(QLatin1String(kVersion), QLatin1String(kThisVersion));
    values.insert(QLatin1String(kSalt), QString::fromLatin1(table.salt.toBase64()));
    for (auto at = table.places.cbegin(); at != table.places.cend(); ++at)
        values.insert(at.key(),
            QStringLiteral("%1 %2").arg(QString::number(at->read), QString::number(at->place)));
    values.insert(QLatin1String(kCheck), checkOf(values));
    return values;
}

// The files in the order they were read, numbered again from 1, the oldest of them forgotten
// so that at most `keep` stay.
void renumber(Table &table, qsizetype keep)
{
    QList<QString> byRead = table.places.keys();
    std::sort(byRead.begin(), byRead.end(), [&table](const QString &a, const QString &b) {
        return table.places[a].read < table.places[b].read;
    });
    const qsizetype forget = std::max<qsizetype>(0, byRead.size() - keep);
    for (qsizetype i = 0; i < byRead.size(); ++i) {
        if (i < forget)
            table.places.remove(byRead[i]);
        else
            table.places[byRead[i]].read = i - forget + 1;
    }
}

} // namespace

qsizetype ReadingPlaces::placeOf(const FileStamp &file) const
{
    if (!file.isValid())
        return 0;
    const Table table = parse(m_state.values());
    if (table.salt.isEmpty())
        return 0;
    const auto at = table.places.constFind(digestOf(table.salt, file));
    return at == table.places.cend() ? 0 : at->place;
}

void ReadingPlaces::remember(const FileStamp &file, qsizetype place)
{
    if (!file.isValid())
        return;
    // On the table as it is when written, so that a place another copy of the program kept
    // meanwhile stays.
    m_state.update([&file, place](const KeyValueStore::Values &stored) {
        Table table = parse(stored);
        const bool ours = !table.salt.isEmpty();
        if (!ours)
            table.salt = randomSalt();
        const QString digest = digestOf(table.salt, file);
        const auto at = table.places.find(digest);
        qint64 latest = 0;
        for (const Place &p : std::as_const(table.places))
            latest = std::max(latest, p.read);
        if (place <= 1) {
            if (at == table.places.end())
                return stored;
            table.places.erase(at);
        } else {
            if (ours && at != table.places.end() && at->place == place && at->read == latest)
                return stored;
            table.places.insert(digest, { latest + 1, place });
        }
        renumber(table, MAX_FILES);
        return written(table);
    });
}
