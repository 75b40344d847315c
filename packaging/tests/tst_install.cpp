#include "testing/commands.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// What `cmake --install` makes of this build, installed into a scratch folder as a packager
// would: the tree a Linux desktop reads, checked file by file and with the desktop's own
// validators, and the Debian package CPack builds from the same install rules.
class tst_Install : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installsExactlyTheProgramsAndTheirDesktopFiles();
    void programs_data();
    void desktopEntry_data() { programs_data(); }
    void desktopEntry();
    void icons_data() { programs_data(); }
    void icons();
    void metainfo_data() { programs_data(); }
    void metainfo();
    void debianPackageCarriesTheTreeAndItsDependencies();

private:
    QString installed(const QString &path) const { return m_root.filePath(path.mid(1)); }

    QTemporaryDir m_root;
};

namespace {

// The files both programs open, plain text first, as their desktop entries and metainfo say.
QStringList documentTypes()
{
    return { QStringLiteral("text/plain"), QStringLiteral("application/epub+zip"),
        QStringLiteral("application/pdf"), QStringLiteral("text/html"),
        QStringLiteral("application/xhtml+xml"), QStringLiteral("text/markdown"),
        QStringLiteral("application/vnd.oasis.opendocument.text"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document") };
}

using commands::Run;
using commands::run;

// Every file under `dir`, as paths relative to it, sorted.
QStringList filesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(dir).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The keys of a desktop entry's [Desktop Entry] group.
QHash<QString, QString> desktopEntryKeys(const QString &path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

QByteArray sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The installed names of one program's files, relative to the install root.
QStringList programFiles(const QString &program, const QString &id)
{
    QStringList files { QStringLiteral("usr/bin/") + program,
        QStringLiteral("usr/share/man/man1/") + program + QStringLiteral(".1.gz"),
        QStringLiteral("usr/share/applications/") + id + QStringLiteral(".desktop"),
        QStringLiteral("usr/share/metainfo/") + id + QStringLiteral(".metainfo.xml"),
        QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + id + QStringLiteral(".svg") };
    for (const int size : { 16, 32, 48 })
        files.append(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id));
    return files;
}

const QString kMarquoId = QStringLiteral("internal.readingaids.Marquo");
const QString kPagrandoId = QStringLiteral("internal.readingaids.Pagrando");

QStringList expectedTree()
{
    QStringList files = programFiles(QStringLiteral("Marquo"), kMarquoId)
        + programFiles(QStringLiteral("Pagrando"), kPagrandoId);
    files.append(QStringLiteral("usr/share/doc/reading-aids/copyright"));
    files.append(QStringLiteral("usr/share/doc/reading-aids/changelog.gz"));
    files.sort();
    return files;
}

} // namespace

void tst_Install::initTestCase()
{
    QVERIFY(m_root.isValid());
    const Run install = commands::installBuild(
        QStringLiteral(READING_AIDS_CMAKE), QStringLiteral(READING_AIDS_BUILD_DIR), m_root.path());
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void tst_Install::installsExactlyTheProgramsAndTheirDesktopFiles()
{
    // Nothing else: no tests, no build tools, no static libraries.
    QCOMPARE(filesUnder(m_root.path()), expectedTree());
    for (const char *program : { "/usr/bin/Marquo", "/usr/bin/Pagrando" }) {
        const QFileInfo binary(installed(QLatin1String(program)));
        QVERIFY2(binary.isExecutable(), program);
    }
}

void tst_Install::programs_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("iconsBuilt");

    QTest::newRow("Marquo") << "Marquo" << kMarquoId << "Glidetape Reader"
                            << "TextTools" << READING_AIDS_MARQUO_ICONS;
    QTest::newRow("Pagrando") << "Pagrando" << kPagrandoId << "Lowsight Tool"
                              << "Accessibility" << READING_AIDS_PAGRANDO_ICONS;
}

void tst_Install::desktopEntry()
{
    QFETCH(QString, program);
    QFETCH(QString, id);
    QFETCH(QString, title);
    QFETCH(QString, category);

    const QString path
        = installed(QStringLiteral("/usr/share/applications/") + id + QStringLiteral(".desktop"));
    const Run validate = run(QStringLiteral("desktop-file-validate"), { path });
    // Silent when nothing is amiss: hints and warnings fail the test as errors do.
    QVERIFY2(
        validate.exitCode == 0 && validate.output.trimmed().isEmpty(), qPrintable(validate.output));

    const QHash<QString, QString> keys = desktopEntryKeys(path);
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    // The menu shows the name the window bears.
    QCOMPARE(keys.value(QStringLiteral("Name")), title);
    QVERIFY(!keys.value(QStringLiteral("Comment")).isEmpty());
    const QStringList categories
        = keys.value(QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVERIFY2(categories.contains(QStringLiteral("Utility")) && categories.contains(category),
        qPrintable(categories.join(QLatin1Char(';'))));
    // Started from the menu by the binary's name, found on the PATH where it was installed,
    // with the file to open when there is one ("Open With" in a file manager).
    QCOMPARE(keys.value(QStringLiteral("Exec")), program + QStringLiteral(" %f"));
    QCOMPARE(keys.value(QStringLiteral("MimeType")), documentTypes().join(u';') + u';');
    QVERIFY(QFileInfo(installed(QStringLiteral("/usr/bin/") + program)).isExecutable());
    // The icon is looked up in the theme under the desktop id.
    QCOMPARE(keys.value(QStringLiteral("Icon")), id);
    // Qt names an X11 window's class after the program, and a desktop matches the window to
    // this entry by it.
    QCOMPARE(keys.value(QStringLiteral("StartupWMClass")), program);

    // A desktop offers the program for each of its files: GIO, as a file manager asks it, once the
    // menu's index has been made as the package's installation makes it.
    QTemporaryDir share;
    QVERIFY(QDir().mkpath(share.filePath(QStringLiteral("applications"))));
    QVERIFY(QFile::copy(
        path, share.filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop"))));
    const Run index = run(QStringLiteral("update-desktop-database"),
        { share.filePath(QStringLiteral("applications")) });
    QVERIFY2(index.exitCode == 0, qPrintable(index.output));
    QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
    desktop.insert(QStringLiteral("PATH"),
        installed(QStringLiteral("/usr/bin")) + QLatin1Char(':')
            + desktop.value(QStringLiteral("PATH")));
    desktop.insert(QStringLiteral("XDG_DATA_DIRS"), share.path());
    desktop.insert(QStringLiteral("XDG_DATA_HOME"), share.filePath(QStringLiteral("home")));
    desktop.insert(QStringLiteral("XDG_CONFIG_HOME"), share.filePath(QStringLiteral("config")));
    desktop.insert(QStringLiteral("XDG_CONFIG_DIRS"), share.filePath(QStringLiteral("config")));
    for (const QString &type : documentTypes()) {
        const Run mime = run(QStringLiteral("gio"), { QStringLiteral("mime"), type }, desktop);
        QVERIFY2(mime.exitCode == 0, qPrintable(mime.output));
        const QString registered
            = mime.output.section(QStringLiteral("Registered applications:"), 1)
                  .section(QStringLiteral("Recommended"), 0, 0);
        QVERIFY2(registered.contains(id + QStringLiteral(".desktop")), qPrintable(mime.output));
    }
}

void tst_Install::icons()
{
    QFETCH(QString, id);
    QFETCH(QString, iconsBuilt);

    for (const int size : { 16, 32, 48 }) {
        const QString path = installed(
            QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id));
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // iconmaker's own drawing for that size, not one scaled from another.
        QCOMPARE(sha256(path), sha256(iconsBuilt + QStringLiteral("-%1.png").arg(size)));
    }

    const QString svg = installed(
        QStringLiteral("/usr/share/icons/hicolor/scalable/apps/") + id + QStringLiteral(".svg"));
    QFile file(svg);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(svg));
    QXmlStreamReader xml(&file);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QLatin1String("svg"));
    QCOMPARE(xml.namespaceUri(), QLatin1String("http://www.w3.org/2000/svg"));
    QVERIFY(!xml.attributes().value(QLatin1String("viewBox")).isEmpty());
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

void tst_Install::metainfo()
{
    QFETCH(QString, program);
    QFETCH(QString, id);
    QFETCH(QString, title);

    const QString path
        = installed(QStringLiteral("/usr/share/metainfo/") + id + QStringLiteral(".metainfo.xml"));
    const Run validate = run(QStringLiteral("appstreamcli"),
        { QStringLiteral("validate"), QStringLiteral("--no-net"), path });
    QVERIFY2(validate.exitCode == 0, qPrintable(validate.output));
    // Infos pass (the validator does not know the reserved ".internal" domain of the id); its
    // warnings and errors do not.
    QVERIFY2(!validate.output.contains(QRegularExpression(
                 QStringLiteral("^[WE]: "), QRegularExpression::MultilineOption)),
        qPrintable(validate.output));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QHash<QString, QString> values;
    QString launchable;
    QStringList screenshots;
    QStringList mediatypes;
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QLatin1String("component"));
    QCOMPARE(xml.attributes().value(QLatin1String("type")), QLatin1String("desktop-application"));
    bool rated = false;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == QLatin1String("launchable")) {
            QCOMPARE(xml.attributes().value(QLatin1String("type")), QLatin1String("desktop-id"));
            launchable = xml.readElementText();
        } else if (name == QLatin1String("screenshots")) {
            while (xml.readNextStartElement()) {
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("image"))
                        screenshots.append(xml.readElementText());
                    else
                        xml.skipCurrentElement();
                }
            }
        } else if (name == QLatin1String("content_rating")) {
            rated = true;
            xml.skipCurrentElement();
        } else if (name == QLatin1String("provides")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("mediatype"))
                    mediatypes.append(xml.readElementText());
                else
                    values.insert(
                        QStringLiteral("provides/") + xml.name().toString(), xml.readElementText());
            }
        } else if (name == QLatin1String("description") || name == QLatin1String("releases")) {
            xml.skipCurrentElement();
        } else {
            values.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    // One program, under one name: the desktop entry's, the binary's and the window's.
    QCOMPARE(values.value(QStringLiteral("id")), id);
    QCOMPARE(launchable, id + QStringLiteral(".desktop"));
    QVERIFY(QFile::exists(installed(QStringLiteral("/usr/share/applications/") + launchable)));
    QCOMPARE(values.value(QStringLiteral("name")), title);
    QCOMPARE(values.value(QStringLiteral("provides/binary")), program);
    // The files it opens, as the desktop entry's MimeType says.
    QCOMPARE(mediatypes, documentTypes());
    QCOMPARE(values.value(QStringLiteral("project_license")), QStringLiteral("MIT"));
    QCOMPARE(values.value(QStringLiteral("metadata_license")), QStringLiteral("CC0-1.0"));
    QVERIFY(!values.value(QStringLiteral("summary")).isEmpty());
    QVERIFY(rated);

    // Each screenshot named is one of the pictures committed under docs/screenshots.
    QVERIFY(!screenshots.isEmpty());
    for (const QString &url : std::as_const(screenshots)) {
        const QString picture = QStringLiteral(READING_AIDS_SOURCE_DIR "/docs/screenshots/")
            + url.section(QLatin1Char('/'), -1);
        const QImage image(picture);
        QVERIFY2(!image.isNull(), qPrintable(url + QStringLiteral(" -> ") + picture));
    }
}

void tst_Install::debianPackageCarriesTheTreeAndItsDependencies()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const Run cpack = run(QStringLiteral(READING_AIDS_CPACK),
        { QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
            QStringLiteral(READING_AIDS_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
            scratch.path() });
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    const QStringList debs = QDir(scratch.path()).entryList({ QStringLiteral("*.deb") });
    QCOMPARE(debs.size(), 1);
    const QString deb = scratch.filePath(debs.first());

    const Run fields = run(QStringLiteral("dpkg-deb"),
        { QStringLiteral("--field"), deb, QStringLiteral("Package"), QStringLiteral("Maintainer"),
            QStringLiteral("Depends") });
    QVERIFY2(fields.exitCode == 0, qPrintable(fields.output));
    QVERIFY2(
        fields.output.contains(QLatin1String("Package: reading-aids")), qPrintable(fields.output));
    // A name and an address, the address a placeholder until the project has a home.
    QVERIFY2(fields.output.contains(
                 QRegularExpression(QStringLiteral("^Maintainer: [^<\\n]+ <[^@>]+@[^>]+>$"),
                     QRegularExpression::MultilineOption)),
        qPrintable(fields.output));
    const QString depends = fields.output.section(QLatin1String("Depends:"), 1).simplified();
    QStringList packages;
    for (const QString &dependency : depends.split(QLatin1Char(','), Qt::SkipEmptyParts))
        packages.append(dependency.trimmed().section(QLatin1Char(' '), 0, 0));
    // Found by dpkg-shlibdeps in the programs' own links (the X11 platform plugin comes with
    // libqt6gui6), and the fonts and icon theme the programs rely on without linking them.
    for (const char *needed : { "libqt6core6", "libqt6gui6", "libqt6widgets6", "libc6",
             "libstdc++6", "libspeechd2", "fonts-liberation", "hicolor-icon-theme" })
        QVERIFY2(packages.contains(QLatin1String(needed)),
            qPrintable(QStringLiteral("%1 not in: %2").arg(QLatin1String(needed), depends)));
    QVERIFY2(packages.filter(QRegularExpression(QStringLiteral("^libicu[0-9]+$"))).size() == 1,
        qPrintable(depends));

    // Debian's own checker has nothing against it: no error and no warning. Built with Debian's
    // hardening flags, as the package is, it also finds none missing from the programs, which
    // it notes only as information.
    const Run lintian = run(QStringLiteral("lintian"),
        { QStringLiteral("--fail-on"), QStringLiteral("error,warning"),
            QStringLiteral("--display-info"), deb });
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.output));
    QVERIFY2(!lintian.output.contains(QRegularExpression(
                 QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption)),
        qPrintable(lintian.output));
    if (READING_AIDS_DEBIAN_HARDENING)
        QVERIFY2(!lintian.output.contains(QLatin1String("hardening-")), qPrintable(lintian.output));

    // The package holds the same files as the install tree, in the same places.
    QTemporaryDir unpacked;
    QVERIFY(unpacked.isValid());
    const Run extract
        = run(QStringLiteral("dpkg-deb"), { QStringLiteral("--extract"), deb, unpacked.path() });
    QVERIFY2(extract.exitCode == 0, qPrintable(extract.output));
    QCOMPARE(filesUnder(unpacked.path()), expectedTree());
    for (const QString &file : expectedTree()) {
        if (file.startsWith(QLatin1String("usr/bin/")))
            continue; // stripped in the package
        QVERIFY2(
            sha256(unpacked.filePath(file)) == sha256(m_root.filePath(file)), qPrintable(file));
    }
}

QTEST_MAIN(tst_Install)
#include "tst_install.moc"
