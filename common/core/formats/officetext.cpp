#include "formats/officetext.h"

#include "formats/readingtext.h"
#include "formats/xmltree.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

QString textOf(const xmlNode *node)
{
    return node->content ? QString::fromUtf8(reinterpret_cast<const char *>(node->content))
                         : QString();
}

struct Footnote
{
    QString number;
    QString text;
};

// Puts the footnotes under their numbers after the document's own text.
QString withFootnotes(ReadingText &out, const std::vector<Footnote> &notes)
{
    out.blankLine();
    for (const Footnote &note : notes) {
        out.words(QStringLiteral("[%1]").arg(note.number));
        out.words(u" ");
        out.words(note.text);
        out.lineBreak();
    }
    return out.take();
}

// A picture's name or description (svg:title, svg:desc): said of it, never shown.
bool isSvgText(const xmlNode *node)
{
    return (isElement(node, "title") || isElement(node, "desc")) && node->ns && node->ns->href
        && xmlStrstr(node->ns->href, reinterpret_cast<const xmlChar *>("svg")) != nullptr;
}

// content.xml's office:text, with text:note bodies gathered on their own.
class OdtWalk
{
public:
    explicit OdtWalk(ReadingText &out) : m_outs { &out } { }

    bool enter(const xmlNode *node)
    {
        ReadingText &out = *m_outs.back();
        if (node->type == XML_TEXT_NODE) {
            out.words(textOf(node));
            return false;
        }
        if (node->type != XML_ELEMENT_NODE)
            return false;
        if (isElement(node, "tracked-changes") || isElement(node, "annotation")
            || isElement(node, "sequence-decls") || isElement(node, "variable-decls")
            || isElement(node, "user-field-decls") || isElement(node, "image") || isSvgText(node)) {
            return false;
        }
        if (isElement(node, "s")) {
            bool ok = false;
            const int count = attributeOf(node, "c").toInt(&ok);
            out.verbatim(QString(ok && count > 0 ? std::min(count, 1000) : 1, u' '));
            return false;
        }
        if (isElement(node, "tab")) {
            out.verbatim(u"\t");
            return false;
        }
        if (isElement(node, "line-break")) {
            out.lineBreak();
            return false;
        }
        if (isElement(node, "note-citation")) {
            m_citation = textInside(node).trimmed();
            out.words(QStringLiteral("[%1]").arg(m_citation));
            return false;
        }
        if (isElement(node, "note-body")) {
            m_notes.push_back({ m_citation, {} });
            m_bodies.push_back(std::make_unique<ReadingText>());
            m_outs.push_back(m_bodies.back().get());
            return true;
        }
        if (isElement(node, "table-row"))
            out.beginRow();
        else if (isElement(node, "table-cell") || isElement(node, "covered-table-cell"))
            out.cell();
        else if (isElement(node, "p") || isElement(node, "h"))
            out.lineBreak();
        return true;
    }

    void leave(const xmlNode *node)
    {
        if (isElement(node, "note-body")) {
            m_outs.pop_back();
            m_notes.back().text = m_bodies.back()->take().simplified();
            m_bodies.pop_back();
            return;
        }
        ReadingText &out = *m_outs.back();
        if (isElement(node, "table-row"))
            out.endRow();
        else if (isElement(node, "p") || isElement(node, "h") || isElement(node, "list-item"))
            out.lineBreak();
    }

    const std::vector<Footnote> &notes() const { return m_notes; }

private:
    std::vector<ReadingText *> m_outs;
    std::vector<std::unique_ptr<ReadingText>> m_bodies;
    std::vector<Footnote> m_notes;
    QString m_citation;
};

// Word's numbers of endnotes: i, ii, iii, iv...
QString romanNumber(int n)
{
    static const std::pair<int, const char *> steps[] = { { 1000, "m" }, { 900, "cm" },
        { 500, "d" }, { 400, "cd" }, { 100, "c" }, { 90, "xc" }, { 50, "l" }, { 40, "xl" },
        { 10, "x" }, { 9, "ix" }, { 5, "v" }, { 4, "iv" }, { 1, "i" } };
    QString roman;
    for (const auto &[value, letters] : steps) {
        for (; n >= value; n -= value)
            roman += QLatin1String(letters);
    }
    return roman;
}

// The notes a Word document calls, footnotes and endnotes each in the order first called, with
// the number each is shown by: 1, 2, 3 for footnotes, i, ii, iii for endnotes.
struct WordNotes
{
    QHash<QString, QString> footnotes, endnotes; // id: number
    QStringList footnoteOrder, endnoteOrder;

    QString call(bool endnote, const QString &id)
    {
        QHash<QString, QString> &numbers = endnote ? endnotes : footnotes;
        if (!numbers.contains(id)) {
            const int n = int(numbers.size()) + 1;
            numbers.insert(id, endnote ? romanNumber(n) : QString::number(n));
            (endnote ? endnoteOrder : footnoteOrder).append(id);
        }
        return numbers.value(id);
    }
};

// Whether a run's properties hide it (w:vanish), as Word does not show it.
bool isHiddenRun(const xmlNode *run)
{
    const xmlNode *vanish = childElement(childElement(run, "rPr"), "vanish");
    if (!vanish)
        return false;
    const QString value = attributeOf(vanish, "val");
    return value.isNull() || (value != u"0" && value != u"false" && value != u"off");
}

// word/document.xml's body, or a note of word/footnotes.xml or endnotes.xml: only the text of
// runs counts, the white space between elements does not.
class DocxWalk
{
public:
    DocxWalk(ReadingText &out, WordNotes *notes) : m_out(out), m_notes(notes) { }

    bool enter(const xmlNode *node)
    {
        if (node->type == XML_TEXT_NODE) {
            if (m_inText > 0)
                m_out.verbatim(textOf(node));
            return false;
        }
        if (node->type != XML_ELEMENT_NODE)
            return false;
        // Deleted text, field codes, a drawing's second rendering, comments' anchors, a note's
        // own mark (its number is put before it), hidden runs.
        if (isElement(node, "del") || isElement(node, "delText") || isElement(node, "instrText")
            || isElement(node, "Fallback") || isElement(node, "commentReference")
            || isElement(node, "footnoteRef") || isElement(node, "endnoteRef")
            || isElement(node, "separator") || isElement(node, "continuationSeparator")
            || (isElement(node, "r") && isHiddenRun(node))) {
            return false;
        }
        if (isElement(node, "t")) {
            ++m_inText;
            return true;
        }
        if (isElement(node, "tab")) {
            // A paragraph's tab stops are tabs too, in its properties; only a run's is text.
            if (isElement(node->parent, "r"))
                m_out.verbatim(u"\t");
            return false;
        }
        if (isElement(node, "br") || isElement(node, "cr")) {
            m_out.lineBreak();
            return false;
        }
        if (isElement(node, "noBreakHyphen")) {
            m_out.verbatim(u"\u2011");
            return false;
        }
        const bool endnote = isElement(node, "endnoteReference");
        if (endnote || isElement(node, "footnoteReference")) {
            if (m_notes)
                m_out.verbatim(
                    QStringLiteral("[%1]").arg(m_notes->call(endnote, attributeOf(node, "id"))));
            return false;
        }
        if (isElement(node, "tr"))
            m_out.beginRow();
        else if (isElement(node, "tc"))
            m_out.cell();
        else if (isElement(node, "p"))
            m_out.lineBreak();
        return true;
    }

    void leave(const xmlNode *node)
    {
        if (isElement(node, "t"))
            --m_inText;
        else if (isElement(node, "tr"))
            m_out.endRow();
        else if (isElement(node, "p"))
            m_out.lineBreak();
    }

private:
    ReadingText &m_out;
    WordNotes *m_notes;
    int m_inText = 0;
};

std::optional<XmlDoc> readXmlPart(
    ZipArchive &zip, const QString &name, const CancelFlag &cancel, QString *why)
{
    const std::optional<QByteArray> bytes = zip.read(name, cancel);
    if (!bytes) {
        *why = zip.why();
        return std::nullopt;
    }
    XmlDoc doc = parseXml(*bytes);
    if (!doc) {
        *why = QStringLiteral("its part \u201c%1\u201d is damaged").arg(name);
        return std::nullopt;
    }
    return doc;
}

LoadResult failedOrCancelled(const QString &why, const CancelFlag &cancel)
{
    return cancel.load() || why.isEmpty() ? LoadResult::cancelled() : LoadResult::failed(why);
}

// The member the package's relations name as the main document, as _rels/.rels gives it.
QString mainDocumentOf(ZipArchive &zip, const CancelFlag &cancel)
{
    QString why;
    const std::optional<XmlDoc> rels = zip.has(QStringLiteral("_rels/.rels"))
        ? readXmlPart(zip, QStringLiteral("_rels/.rels"), cancel, &why)
        : std::nullopt;
    if (rels) {
        const xmlNode *root = xmlDocGetRootElement(rels->get());
        for (const xmlNode *n = root ? root->children : nullptr; n; n = n->next) {
            if (isElement(n, "Relationship")
                && attributeOf(n, "Type").endsWith(u"/officeDocument")) {
                QString target = attributeOf(n, "Target");
                while (target.startsWith(u'/'))
                    target.remove(0, 1);
                if (!target.isEmpty() && !target.contains(u".."))
                    return target;
            }
        }
    }
    return QStringLiteral("word/document.xml");
}

} // namespace

LoadResult odtText(ZipArchive &zip, const CancelFlag &cancel)
{
    if (!zip.isOpen())
        return LoadResult::failed(zip.why());
    QString why;
    const std::optional<XmlDoc> doc = readXmlPart(zip, QStringLiteral("content.xml"), cancel, &why);
    if (!doc)
        return failedOrCancelled(why, cancel);
    const xmlNode *body = childElement(xmlDocGetRootElement(doc->get()), "body");
    xmlNode *text = childElement(body, "text");
    if (!text)
        return LoadResult::failed(QStringLiteral("it holds no text document"));
    ReadingText out;
    OdtWalk walk(out);
    walkBelow(text, walk);
    return LoadResult::loaded(withFootnotes(out, walk.notes()));
}

LoadResult docxText(ZipArchive &zip, const CancelFlag &cancel)
{
    if (!zip.isOpen())
        return LoadResult::failed(zip.why());
    const QString main = mainDocumentOf(zip, cancel);
    QString why;
    const std::optional<XmlDoc> doc = readXmlPart(zip, main, cancel, &why);
    if (!doc)
        return failedOrCancelled(why, cancel);
    xmlNode *body = childElement(xmlDocGetRootElement(doc->get()), "body");
    if (!body)
        return LoadResult::failed(QStringLiteral("it holds no text document"));
    ReadingText out;
    WordNotes called;
    DocxWalk walk(out, &called);
    walkBelow(body, walk);

    // Each kind of note from its own part, beside the main document.
    const QString folder = main.first(main.lastIndexOf(u'/') + 1);
    std::vector<Footnote> notes;
    for (const bool endnote : { false, true }) {
        const QStringList &order = endnote ? called.endnoteOrder : called.footnoteOrder;
        if (order.isEmpty())
            continue;
        const QString part
            = folder + (endnote ? QStringLiteral("endnotes.xml") : QStringLiteral("footnotes.xml"));
        QHash<QString, QString> texts;
        if (zip.has(part)) {
            const std::optional<XmlDoc> notesDoc = readXmlPart(zip, part, cancel, &why);
            if (!notesDoc)
                return failedOrCancelled(why, cancel);
            const xmlNode *root = xmlDocGetRootElement(notesDoc->get());
            for (xmlNode *n = root ? root->children : nullptr; n; n = n->next) {
                if (!isElement(n, endnote ? "endnote" : "footnote"))
                    continue;
                ReadingText note;
                DocxWalk noteWalk(note, nullptr);
                walkBelow(n, noteWalk);
                texts.insert(attributeOf(n, "id"), note.take().simplified());
            }
        }
        const QHash<QString, QString> &numbers = endnote ? called.endnotes : called.footnotes;
        for (const QString &id : order)
            notes.push_back({ numbers.value(id), texts.value(id) });
    }
    return LoadResult::loaded(withFootnotes(out, notes));
}
