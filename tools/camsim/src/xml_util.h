// tinyxml2 helpers of the camera simulator's record store.
#ifndef CAMSIM_XML_UTIL_H
#define CAMSIM_XML_UTIL_H

#include <QByteArray>
#include <QString>

#include <tinyxml2.h>

#include <memory>

namespace camsim {

/** Parses @p text; null when it is not well-formed or has no root element. */
std::unique_ptr<tinyxml2::XMLDocument> parseXml(const QByteArray &text);

/** The document as text, with the XML declaration of a device reply. */
QByteArray printXml(const tinyxml2::XMLDocument &doc);

/** The attribute @p name of @p element, or @p fallback. */
QByteArray attribute(const tinyxml2::XMLElement *element, const char *name, const QByteArray &fallback = QByteArray());

/**
 * Applies @p update to @p target the way the camera applies a set body:
 * attributes of @p update overwrite or extend those of @p target, element
 * text replaces text, and child elements are merged by name: a single child
 * on both sides is merged recursively, "venc" children are matched by their
 * streamid, and any other group of children replaces the stored group.
 */
void mergeElement(tinyxml2::XMLElement *target, const tinyxml2::XMLElement *update);

/** True when @p stored carries every one of the attributes ch, id, stream
 *  that both elements have, with equal numeric values. */
bool sameInstance(const tinyxml2::XMLElement *stored, const tinyxml2::XMLElement *update);

/** The reply "<root><code>N</code></root>" with an XML declaration. */
QByteArray codeReply(qint64 code, const QByteArray &extraElements = QByteArray());

} // namespace camsim

#endif
