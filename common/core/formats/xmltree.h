#pragma once

#include <QByteArrayView>
#include <QString>

#include <libxml/tree.h>
#include <memory>

// Every external entity refused and none substituted, the network off, so that neither an
// external entity nor an expanding one (a "billion laughs") reaches the text.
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

// Names are local names, of any namespace.
bool isElement(const xmlNode *node, const char *name);
QString attributeOf(const xmlNode *node, const char *name);
xmlNode *childElement(const xmlNode *node, const char *name);
QString textInside(const xmlNode *node);

// Without recursion, so that no stack runs out however deep a tree is nested. visitor.enter(node)
// says whether to go into its children; visitor.leave(node) follows for each node entered.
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

// "nbsp" is U+00A0; null for no such name.
QString htmlEntity(const char *name);
