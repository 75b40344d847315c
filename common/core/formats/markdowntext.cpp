#include "formats/markdowntext.h"

#include "formats/htmlnodes.h"
#include "formats/htmltext.h"
#include "formats/readingtext.h"
#include "formats/xmltree.h"
#include "text/textdecoding.h"

#include <QByteArray>

#include <climits>
#include <md4c.h>

namespace {

struct Markdown
{
    ReadingText out;
    const CancelFlag &cancel;
    int codeBlocks = 0;
    QByteArray html; // the raw HTML block under way

    int stop() const { return cancel.load(std::memory_order_relaxed) ? 1 : 0; }
};

Markdown &of(void *userdata)
{
    return *static_cast<Markdown *>(userdata);
}

int enterBlock(MD_BLOCKTYPE type, void *, void *userdata)
{
    Markdown &md = of(userdata);
    switch (type) {
    case MD_BLOCK_TR:
        md.out.beginRow();
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        md.out.cell();
        break;
    case MD_BLOCK_CODE:
        ++md.codeBlocks;
        md.out.lineBreak();
        break;
    case MD_BLOCK_HTML:
        md.html.clear();
        md.out.lineBreak();
        break;
    case MD_BLOCK_DOC:
    case MD_BLOCK_THEAD:
    case MD_BLOCK_TBODY:
        break;
    default:
        md.out.lineBreak();
        break;
    }
    return md.stop();
}

int leaveBlock(MD_BLOCKTYPE type, void *, void *userdata)
{
    Markdown &md = of(userdata);
    switch (type) {
    case MD_BLOCK_TR:
        md.out.endRow();
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
    case MD_BLOCK_DOC:
    case MD_BLOCK_THEAD:
    case MD_BLOCK_TBODY:
        break;
    case MD_BLOCK_CODE:
        --md.codeBlocks;
        md.out.lineBreak();
        break;
    case MD_BLOCK_HTML:
        if (const XmlDoc doc = parseHtml(md.html))
            addHtmlText(reinterpret_cast<xmlNode *>(doc.get()), md.out);
        md.html.clear();
        md.out.lineBreak();
        break;
    default:
        md.out.lineBreak();
        break;
    }
    return md.stop();
}

int span(MD_SPANTYPE, void *, void *userdata)
{
    return of(userdata).stop();
}

// The character of a reference such as "&amp;", "&#233;" or "&#xE9;", or the reference itself.
QString entity(QByteArrayView reference)
{
    const QByteArray name = reference.sliced(1, reference.size() - 2).toByteArray();
    if (name.startsWith('#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString(QChar::ReplacementCharacter);
        const char32_t character = code;
        return QString::fromUcs4(&character, 1);
    }
    const QString named = htmlEntity(name.constData());
    return named.isNull() ? QString::fromUtf8(reference) : named;
}

int text(MD_TEXTTYPE type, const MD_CHAR *chars, MD_SIZE size, void *userdata)
{
    Markdown &md = of(userdata);
    const QByteArrayView bytes(chars, qsizetype(size));
    switch (type) {
    case MD_TEXT_BR:
        md.out.lineBreak();
        break;
    case MD_TEXT_SOFTBR:
        md.out.words(u" ");
        break;
    case MD_TEXT_NULLCHAR:
        md.out.words(QString(QChar::ReplacementCharacter));
        break;
    case MD_TEXT_ENTITY:
        md.out.words(entity(bytes));
        break;
    case MD_TEXT_HTML:
        // Inline tags are markup; a block's HTML is read whole when it ends.
        md.html.append(bytes);
        break;
    case MD_TEXT_CODE:
        if (md.codeBlocks > 0)
            md.out.verbatim(QString::fromUtf8(bytes));
        else
            md.out.words(QString::fromUtf8(bytes));
        break;
    default:
        md.out.words(QString::fromUtf8(bytes));
        break;
    }
    return md.stop();
}

} // namespace

LoadResult markdownText(QByteArrayView bytes, const CancelFlag &cancel)
{
    const QByteArray utf8 = decodeText(bytes).toUtf8();
    if (utf8.size() > qsizetype(UINT_MAX))
        return LoadResult::failed(QStringLiteral("it is too large to read as Markdown"));
    Markdown md { {}, cancel, 0, {} };
    MD_PARSER parser {};
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
    parser.enter_block = enterBlock;
    parser.leave_block = leaveBlock;
    parser.enter_span = span;
    parser.leave_span = span;
    parser.text = text;
    const int result = md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &md);
    if (cancel.load(std::memory_order_relaxed))
        return LoadResult::cancelled();
    if (result != 0)
        return LoadResult::failed(QStringLiteral("it cannot be read as Markdown"));
    return LoadResult::loaded(md.out.take());
}
