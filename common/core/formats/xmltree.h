#pragma once

#include <QByteArrayView>
#include <QString>

#include <libxml/tree.h>
#include <memory>

// libxml2 as every format front end uses it: set up once for the process with every external
// entity refused (nothing is fetched or read but the bytes given), and parsed with the network
// off and no entity substituted, so that neither an external entity nor an expanding one (a
// "billion laughs") reaches the text.
struct XmlDocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// An XML document, or null when it is not well formed; `encoding`, when given, overrides the
// document's own declaration.
XmlDoc parseXml(QByteArrayView bytes, const char *encoding = nullptr);
// An HTML document as a browser would make of it, from UTF-8; null only when libxml2 gives up.
XmlDoc parseHtml(QByteArrayView utf8);

// Whether `node` is an element of local name `name`.
bool isElement(const xmlNode *node, const char *name);
// The value of the attribute of local name `name` (of any namespace), or a null string.
QString attributeOf(const xmlNode *node, const char *name);
// The first child element of local name `name`, or null.
xmlNode *childElement(const xmlNode *node, const char *name);
// The text inside `node`, as it is.
QString textInside(const xmlNode *node);

// Goes through the nodes below `parent` in document order without recursion, so that however
// deep a tree is nested no stack runs out: visitor.enter(node) says whether to go into its
// children, and visitor.leave(node) follows for each node entered.
template<typename Visitor> void walkBelow(xmlNode *parent, Visitor &visitor)
{
    xmlNode *node = parent ? parent->children : nullptr;
    while (node) {
        // An entity reference's children belong to the entity's declaration, not to this tree.
        const bool into = visitor.enter(node) && node->type != XML_ENTITY_REF_NODE;
        if (into && node->children) {
            node = node->children;
            continue;
        }
        if (into)
            visitor.leave(node);
        while (node && !node->next) {
            node = node->parent;
            if (node == parent || !node)
                return;
            visitor.leave(node);
        }
        if (node)
            node = node->next;
    }
}

// The character a named reference of HTML stands for ("nbsp" is U+00A0), or a null string.
QString htmlEntity(const char *name);
