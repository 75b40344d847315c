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
            || isElement(node, "user-field-decls") || isElement(node, "image")) {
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

// word/document.xml's body, or a footnote of word/footnotes.xml: only the text of runs counts,
// the white space between elements does not.
class DocxWalk
{
public:
    DocxWalk(ReadingText &out, QHash<QString, QString> *called) : m_out(out), m_called(called) { }

    bool enter(const xmlNode *node)
    {
        if (node->type == XML_TEXT_NODE) {
            if (m_inText > 0)
                m_out.verbatim(textOf(node));
            return false;
        }
        if (node->type != XML_ELEMENT_NODE)
            return false;
        // Deleted text, field codes, a drawing's second rendering, comments' anchors.
        if (isElement(node, "del") || isElement(node, "delText") || isElement(node, "instrText")
            || isElement(node, "Fallback") || isElement(node, "commentReference")
            || isElement(node, "footnoteRef") || isElement(node, "separator")
            || isElement(node, "continuationSeparator")) {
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
        if (isElement(node, "footnoteReference")) {
            const QString id = attributeOf(node, "id");
            if (m_called && !m_called->contains(id)) {
                const QString number = QString::number(m_called->size() + 1);
                m_called->insert(id, number);
                m_order.append(id);
            }
            m_out.verbatim(QStringLiteral("[%1]").arg(m_called ? m_called->value(id) : QString()));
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

    const QStringList &order() const { return m_order; }

private:
    ReadingText &m_out;
    QHash<QString, QString> *m_called;
    QStringList m_order;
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
    QHash<QString, QString> called;
    DocxWalk walk(out, &called);
    walkBelow(body, walk);

    std::vector<Footnote> notes;
    if (!walk.order().isEmpty()) {
        const qsizetype slash = main.lastIndexOf(u'/');
        const QString notesName = main.first(slash + 1) + QStringLiteral("footnotes.xml");
        QHash<QString, QString> texts;
        if (zip.has(notesName)) {
            const std::optional<XmlDoc> notesDoc = readXmlPart(zip, notesName, cancel, &why);
            if (!notesDoc)
                return failedOrCancelled(why, cancel);
            const xmlNode *root = xmlDocGetRootElement(notesDoc->get());
            for (xmlNode *n = root ? root->children : nullptr; n; n = n->next) {
                if (!isElement(n, "footnote"))
                    continue;
                ReadingText note;
                DocxWalk noteWalk(note, nullptr);
                walkBelow(n, noteWalk);
                texts.insert(attributeOf(n, "id"), note.take().simplified());
            }
        }
        for (const QString &id : walk.order())
            notes.push_back({ called.value(id), texts.value(id) });
    }
    return LoadResult::loaded(withFootnotes(out, notes));
}
