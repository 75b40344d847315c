#include "formats/htmltext.h"

#include "formats/htmlnodes.h"
#include "formats/xmltree.h"
#include "text/textdecoding.h"

#include <QByteArray>
#include <QRegularExpression>

#include <unicode/ucnv.h>

#include <cstring>
#include <vector>

namespace {

bool isOneOf(const xmlNode *node, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (isElement(node, name))
            return true;
    }
    return false;
}

// What a browser never shows of a page.
bool isUnseen(const xmlNode *node)
{
    if (isOneOf(node,
            { "script", "style", "noscript", "template", "head", "title", "iframe", "object", "svg",
                "select", "input", "img", "audio", "video", "canvas", "map" }))
        return true;
    if (!attributeOf(node, "hidden").isNull())
        return true;
    if (attributeOf(node, "aria-hidden").trimmed().compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    static const QRegularExpression displayNone(
        QStringLiteral("(^|;)\\s*display\\s*:\\s*none\\s*(!\\s*important\\s*)?(;|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString style = attributeOf(node, "style");
    return !style.isEmpty() && displayNone.match(style).hasMatch();
}

bool isBlock(const xmlNode *node)
{
    return isOneOf(node,
        { "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "ul", "ol", "dl", "dt", "dd",
            "blockquote", "pre", "section", "article", "aside", "header", "footer", "nav", "main",
            "figure", "figcaption", "address", "form", "fieldset", "legend", "details", "summary",
            "caption", "table", "hr", "body", "html", "center", "menu", "dir", "listing", "hgroup",
            "option", "textarea" });
}

class HtmlWalk
{
public:
    explicit HtmlWalk(ReadingText &out) : m_out(out) { }

    bool enter(const xmlNode *node)
    {
        switch (node->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (node->content) {
                const QString text
                    = QString::fromUtf8(reinterpret_cast<const char *>(node->content));
                if (m_pre > 0)
                    m_out.verbatim(text);
                else
                    m_out.words(text);
            }
            return false;
        case XML_ENTITY_REF_NODE:
            // An XHTML chapter's &nbsp; and the like, which no DTD of its own declares.
            m_out.words(htmlEntity(reinterpret_cast<const char *>(node->name)));
            return false;
        case XML_ELEMENT_NODE:
            break;
        default:
            return false; // comments, processing instructions, the DTD
        }
        if (isUnseen(node))
            return false;
        if (isElement(node, "br")) {
            m_out.lineBreak();
            return false;
        }
        if (isElement(node, "tr")) {
            m_out.beginRow();
        } else if (isOneOf(node, { "td", "th" })) {
            m_out.cell();
        } else if (isBlock(node)) {
            m_out.lineBreak();
            if (isOneOf(node, { "pre", "listing", "textarea" }))
                ++m_pre;
        }
        return true;
    }

    void leave(const xmlNode *node)
    {
        if (isElement(node, "tr")) {
            m_out.endRow();
        } else if (isBlock(node)) {
            m_out.lineBreak();
            if (isOneOf(node, { "pre", "listing", "textarea" }))
                --m_pre;
        }
    }

private:
    ReadingText &m_out;
    int m_pre = 0;
};

// The encoding a meta element or an XML declaration names in the page's first kilobyte.
QByteArray declaredCharset(QByteArrayView bytes)
{
    const QByteArray head
        = bytes.first(std::min<qsizetype>(bytes.size(), 1024)).toByteArray().toLower();
    static const QRegularExpression meta(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([a-z0-9_:.()-]+)"));
    static const QRegularExpression xml(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([a-z0-9_:.()-]+)"));
    const QString latin = QString::fromLatin1(head);
    if (const QRegularExpressionMatch m = xml.match(latin); m.hasMatch())
        return m.captured(1).toLatin1();
    if (const QRegularExpressionMatch m = meta.match(latin); m.hasMatch())
        return m.captured(1).toLatin1();
    return {};
}

// `bytes` in the encoding `charset` names, through ICU; null when ICU knows no such encoding.
QString decodeWith(const QByteArray &charset, QByteArrayView bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(charset.constData(), &status);
    if (U_FAILURE(status) || !converter)
        return {};
    QString text(bytes.size() * 2 + 16, Qt::Uninitialized);
    const char *from = bytes.data();
    UChar *to = reinterpret_cast<UChar *>(text.data());
    ucnv_toUnicode(converter, &to, to + text.size(), &from, bytes.data() + bytes.size(), nullptr,
        true, &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return {};
    text.truncate(to - reinterpret_cast<UChar *>(text.data()));
    return text;
}

} // namespace

QString decodeHtml(QByteArrayView bytes)
{
    const bool marked = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE")
        || bytes.startsWith("\xFE\xFF");
    if (!marked) {
        const QByteArray charset = declaredCharset(bytes);
        // Browsers read a page that calls itself Latin-1 or ASCII as Windows-1252, and one that
        // calls itself UTF-16 without a mark as UTF-8; both are what decodeText does.
        const bool asText = charset.isEmpty() || charset == "utf-8" || charset == "utf8"
            || charset.startsWith("utf-16") || charset == "iso-8859-1" || charset == "latin1"
            || charset == "us-ascii" || charset == "ascii" || charset == "windows-1252"
            || charset == "cp1252";
        if (!asText) {
            if (QString text = decodeWith(charset, bytes); !text.isNull())
                return text;
        }
    }
    return decodeText(bytes);
}

void addHtmlText(xmlNode *parent, ReadingText &out)
{
    HtmlWalk walk(out);
    walkBelow(parent, walk);
}

LoadResult htmlText(QByteArrayView bytes, const CancelFlag &cancel)
{
    const QByteArray utf8 = decodeHtml(bytes).toUtf8();
    if (cancel.load(std::memory_order_relaxed))
        return LoadResult::cancelled();
    // An XHTML page is XML, with entities of its own that HTML's parser would show as text.
    XmlDoc doc
        = QByteArrayView(utf8).trimmed().startsWith("<?xml") ? parseXml(utf8, "UTF-8") : XmlDoc();
    if (!doc)
        doc = parseHtml(utf8);
    if (cancel.load(std::memory_order_relaxed))
        return LoadResult::cancelled();
    ReadingText out;
    if (doc)
        addHtmlText(reinterpret_cast<xmlNode *>(doc.get()), out);
    return LoadResult::loaded(out.take());
}
