/*
 * Parses XML and HTML bytes into libxml2 trees and reads elements, attributes and text out of
 * them. Both parsers run the process-wide set-up first and return a tree owned by its XmlDoc, so a
 * node found in it is valid only while that XmlDoc lives. Names are compared without regard to
 * case or namespace, so the same lookups serve both kinds of tree.
 */
#include "formats/xmltree.h"

#include <climits>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <mutex>

namespace {

xmlParserInputPtr refuseEntity(const char *, const char *, xmlParserCtxtPtr)
{
    return nullptr;
}

// The entity loader is a global of libxml2, so it holds for any other use of the library in this
// process too.
void setUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseEntity);
    });
}

// The parsers take their length as an int: -1 marks more bytes than that can count, and the
// callers then return a null document.
int sizeOf(QByteArrayView bytes)
{
    return bytes.size() > INT_MAX ? -1 : int(bytes.size());
}

} // namespace

XmlDoc parseXml(QByteArrayView bytes, const char *encoding)
{
    setUp();
    const int size = sizeOf(bytes);
    if (size < 0)
        return {};
    return XmlDoc(xmlReadMemory(bytes.data(), size, nullptr, encoding,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA));
}

XmlDoc parseHtml(QByteArrayView utf8)
{
    setUp();
    const int size = sizeOf(utf8);
    if (size < 0)
        return {};
    // The encoding is given and kept: a meta of the page's own must not switch it.
    return XmlDoc(htmlReadMemory(utf8.data(), size, nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
            | HTML_PARSE_IGNORE_ENC));
}

bool isElement(const xmlNode *node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && node->name
        && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

QString attributeOf(const xmlNode *node, const char *name)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return {};
    for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
        if (xmlStrcasecmp(attr->name, reinterpret_cast<const xmlChar *>(name)) != 0)
            continue;
        // Empty but not null, so that a caller can tell an attribute with no value from a missing
        // one.
        QString value = QStringLiteral("");
        for (const xmlNode *part = attr->children; part; part = part->next) {
            // An entity the document declares can split a value into several nodes; its reference
            // is skipped, so "a&x;b" gives "ab".
            if (part->type == XML_TEXT_NODE && part->content)
                value += QString::fromUtf8(reinterpret_cast<const char *>(part->content));
        }
        return value;
    }
    return {};
}

xmlNode *childElement(const xmlNode *node, const char *name)
{
    for (xmlNode *child = node ? node->children : nullptr; child; child = child->next) {
        if (isElement(child, name))
            return child;
    }
    return nullptr;
}

QString textInside(const xmlNode *node)
{
    struct Gather
    {
        QString text;
        bool enter(const xmlNode *n)
        {
            // parseXml() has CDATA sections made into text but parseHtml() does not, so both node
            // types are gathered.
            if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
                text += QString::fromUtf8(reinterpret_cast<const char *>(n->content));
            return n->type == XML_ELEMENT_NODE;
        }
        void leave(const xmlNode *) { }
    } gather;
    walkBelow(const_cast<xmlNode *>(node), gather);
    return gather.text;
}

QString htmlEntity(const char *name)
{
    // The lookup minds case ("Eacute" is not "eacute") and wants the name without its ampersand
    // and semicolon.
    const htmlEntityDesc *entity = htmlEntityLookup(reinterpret_cast<const xmlChar *>(name));
    if (!entity)
        return {};
    const char32_t character = char32_t(entity->value);
    return QString::fromUcs4(&character, 1);
}
