/*
 * Draws the reading text out of an EPUB. The container file names the package document, the
 * package gives title, author and the chapters in order, and each chapter's markup is added to one
 * ReadingText. Member names taken from the book's XML go through resolve(), so that they are
 * spelled alike and stay inside the book. A step that fails ends the whole load with a reason, and
 * no partial text is returned.
 */
#include "formats/epubtext.h"

#include "formats/htmlnodes.h"
#include "formats/htmltext.h"
#include "formats/readingtext.h"
#include "formats/xmltree.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace {

// The member `href` names, relative to the folder `base` (ending in '/', or empty), without
// "." and ".." steps; nothing when it would lead out of the book.
std::optional<QString> resolve(const QString &base, const QString &href)
{
    // The fragment is cut off before decoding, so an encoded "#" stays in the name:
    // "ch%231.html#p2" gives "ch#1.html".
    QString path = QUrl::fromPercentEncoding(href.section(u'#', 0, 0).toUtf8());
    if (path.isEmpty())
        return std::nullopt;
    // A leading slash counts from the root of the book, so the base is left out.
    if (!path.startsWith(u'/'))
        path.prepend(base);
    QStringList steps;
    // With base "OEBPS/text/" and href "../a.html", the steps grow to OEBPS, text; ".." takes text
    // away, and the result is "OEBPS/a.html".
    for (const QString &step : path.split(u'/', Qt::SkipEmptyParts)) {
        if (step == u".")
            continue;
        if (step == u"..") {
            // A ".." with no step left to take back would climb above the book's root.
            if (steps.isEmpty())
                return std::nullopt;
            steps.removeLast();
            continue;
        }
        steps.append(step);
    }
    if (steps.isEmpty())
        return std::nullopt;
    return steps.join(u'/');
}

LoadResult failedBecause(const QString &why)
{
    return LoadResult::failed(why);
}

// The members META-INF/encryption.xml says are encrypted, fonts' obfuscation aside.
QSet<QString> encryptedParts(ZipArchive &zip, const CancelFlag &cancel)
{
    // Holds members' names as resolve() spells them, or the single entry "*", which epubText takes
    // to mean every chapter. A book without the encryption file gives an empty set.
    QSet<QString> parts;
    static const QString kName = QStringLiteral("META-INF/encryption.xml");
    if (!zip.has(kName))
        return parts;
    const std::optional<QByteArray> bytes = zip.read(kName, cancel);
    const XmlDoc doc = bytes ? parseXml(*bytes) : XmlDoc();
    if (!doc) {
        // What cannot be read cannot be trusted: every member counts as encrypted.
        parts.insert(QStringLiteral("*"));
        return parts;
    }
    struct Find
    {
        QSet<QString> &parts;
        bool enter(const xmlNode *node)
        {
            if (isElement(node, "EncryptedData")) {
                const xmlNode *method = childElement(node, "EncryptionMethod");
                const QString algorithm = attributeOf(method, "Algorithm");
                // These two methods are used on embedded fonts and leave the chapters readable, so
                // they do not count. An entry with another method does.
                const bool fontsOnly = algorithm == u"http://www.idpf.org/2008/embedding"
                    || algorithm == u"http://ns.adobe.com/pdf/enc#RC";
                const xmlNode *reference
                    = childElement(childElement(node, "CipherData"), "CipherReference");
                // The base is empty because these addresses count from the book's root, not from
                // the folder of the package document.
                const std::optional<QString> part
                    = resolve(QString(), attributeOf(reference, "URI"));
                if (part && !fontsOnly)
                    parts.insert(*part);
                return false;
            }
            return node->type == XML_ELEMENT_NODE;
        }
        void leave(const xmlNode *) { }
    } find { parts };
    // In libxml2 a document begins with the same fields as a node, so it can be walked as one.
    walkBelow(reinterpret_cast<xmlNode *>(doc.get()), find);
    return parts;
}

// When `why` is not empty the other fields may be half filled, so it has to be looked at before
// they are used.
struct Package
{
    QString title;
    QString author;
    QStringList spine; // the chapters' members, in reading order
    QString why; // why the package cannot be read, when it cannot
};

// `base` is the folder of the package document, with its closing slash, because the hrefs in the
// manifest are relative to it.
Package readPackage(const QByteArray &bytes, const QString &base)
{
    Package package;
    const XmlDoc doc = parseXml(bytes);
    const xmlNode *root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!isElement(root, "package")) {
        package.why = QStringLiteral("its package document is damaged");
        return package;
    }
    // Title and author are optional: without them the fields stay empty and the book is still
    // read.
    if (const xmlNode *metadata = childElement(root, "metadata")) {
        for (const xmlNode *n = metadata->children; n; n = n->next) {
            // The first title with any text wins, and later ones are passed over; the author is
            // chosen in the same way.
            if (isElement(n, "title") && package.title.isEmpty())
                package.title = textInside(n).simplified();
            else if (isElement(n, "creator") && package.author.isEmpty())
                package.author = textInside(n).simplified();
        }
    }
    struct Item
    {
        QString href;
        QString type;
    };
    // Maps an item's id to its file, since the spine names chapters by id alone. It must be filled
    // before the spine is read; if an id occurs twice, the later item replaces the earlier.
    QHash<QString, Item> manifest;
    if (const xmlNode *items = childElement(root, "manifest")) {
        for (const xmlNode *n = items->children; n; n = n->next) {
            if (isElement(n, "item"))
                manifest.insert(attributeOf(n, "id"),
                    { attributeOf(n, "href"), attributeOf(n, "media-type").trimmed().toLower() });
        }
    }
    const xmlNode *spine = childElement(root, "spine");
    for (const xmlNode *n = spine ? spine->children : nullptr; n; n = n->next) {
        if (!isElement(n, "itemref"))
            continue;
        const QString id = attributeOf(n, "idref");
        const auto item = manifest.constFind(id);
        // An unknown id fails the book rather than leaving a chapter out unnoticed.
        if (item == manifest.constEnd()) {
            package.why
                = QStringLiteral("its spine names a chapter “%1” that it does not list").arg(id);
            return package;
        }
        // Pictures and other matter in the spine have no text of their own.
        if (item->type != u"application/xhtml+xml" && item->type != u"text/html")
            continue;
        // With base "OEBPS/", the href "text/ch1.xhtml" becomes "OEBPS/text/ch1.xhtml", the name
        // the archive is asked for.
        const std::optional<QString> part = resolve(base, item->href);
        if (!part) {
            package.why = QStringLiteral("its chapter “%1” lies outside the book").arg(item->href);
            return package;
        }
        package.spine.append(*part);
    }
    return package;
}

} // namespace

LoadResult epubText(ZipArchive &zip, const CancelFlag &cancel)
{
    if (!zip.isOpen())
        return failedBecause(zip.why());
    const std::optional<QByteArray> container
        = zip.read(QStringLiteral("META-INF/container.xml"), cancel);
    // A read can fail because it was cancelled, so the flag is looked at before the archive's
    // reason; the reads of the package and the chapters do the same.
    if (!container)
        return cancel.load() ? LoadResult::cancelled() : failedBecause(zip.why());
    const XmlDoc containerDoc = parseXml(*container);
    QString packagePath;
    struct FindRoot
    {
        QString &path;
        bool enter(const xmlNode *node)
        {
            // A container may list several packages; the first one with a path is taken.
            if (isElement(node, "rootfile") && path.isEmpty())
                path = attributeOf(node, "full-path");
            return node->type == XML_ELEMENT_NODE;
        }
        void leave(const xmlNode *) { }
    } findRoot { packagePath };
    // A container that does not parse leaves packagePath empty. resolve() gives nothing for an
    // empty path, so this case ends in the same message as a container that names no package.
    if (containerDoc)
        walkBelow(reinterpret_cast<xmlNode *>(containerDoc.get()), findRoot);
    const std::optional<QString> packagePart = resolve(QString(), packagePath);
    if (!packagePart)
        return failedBecause(QStringLiteral("it names no package document"));
    const std::optional<QByteArray> packageBytes = zip.read(*packagePart, cancel);
    if (!packageBytes)
        return cancel.load() ? LoadResult::cancelled() : failedBecause(zip.why());
    // "OEBPS/content.opf" has its last slash at 5, so the base is the first 6 characters,
    // "OEBPS/"; a package at the root has no slash and an empty base.
    const qsizetype slash = packagePart->lastIndexOf(u'/');
    const Package package
        = readPackage(*packageBytes, slash < 0 ? QString() : packagePart->first(slash + 1));
    if (!package.why.isEmpty())
        return failedBecause(package.why);

    // This comes before any chapter is read: encrypted bytes do not parse as XML, and the fallback
    // to HTML below would turn them into noise instead of an error.
    const QSet<QString> encrypted = encryptedParts(zip, cancel);
    for (const QString &chapter : package.spine) {
        // Only chapters in the spine matter here; another encrypted member, such as a picture,
        // does not stop the book.
        if (encrypted.contains(chapter) || encrypted.contains(QStringLiteral("*")))
            return failedBecause(
                QStringLiteral("it is locked against copying (DRM), so its text cannot be read"));
    }

    ReadingText out;
    out.words(package.title);
    out.lineBreak();
    out.words(package.author);
    out.blankLine();
    for (const QString &chapter : package.spine) {
        const std::optional<QByteArray> bytes = zip.read(chapter, cancel);
        if (!bytes)
            return cancel.load() ? LoadResult::cancelled() : failedBecause(zip.why());
        // Strict XML is tried first, and its tree and the HTML parser's both go to addHtmlText. If
        // neither parser yields a tree, the chapter adds no words and the book goes on.
        XmlDoc doc = parseXml(*bytes);
        // A chapter that is not well-formed XML is read as a browser reads a page.
        if (!doc)
            doc = parseHtml(decodeHtml(*bytes).toUtf8());
        if (doc)
            addHtmlText(reinterpret_cast<xmlNode *>(doc.get()), out);
        out.blankLine();
    }
    return LoadResult::loaded(out.take());
}
