#ifndef ORKNET_TESTS_FUZZ_DOCUMENTS_H
#define ORKNET_TESTS_FUZZ_DOCUMENTS_H

// Reply documents built from a record layout: every element, attribute,
// element text, content and child list the layout reads, with the values and
// entry counts a caller chooses. The seeds of the record targets and the
// synthetic layouts of the engine target use them.

#include "params/layout.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace fuzz {

struct DocumentChoices
{
    /** The text of a field's value (not yet escaped). */
    std::function<QByteArray(const ZARIRI::Params::Field &)> value;
    /** A number below @p bound (entry counts, which channel a node names). */
    std::function<uint32_t(uint32_t bound)> below;
    uint32_t channel = 0;
    uint32_t stream = 0;
};

/** A whole reply: "<root><code>0</code>...</root>" holding @p elements, or the
 *  elements alone when they name their own root element. */
QByteArray replyDocument(ZARIRI::Params::Span<ZARIRI::Params::Element> elements, const DocumentChoices &choices);

/** A plausible value for @p field (what a camera would send). */
QByteArray plausibleValue(const ZARIRI::Params::Field &field, uint32_t salt);

} // namespace fuzz

#endif
