#pragma once

#include <QList>
#include <QString>
#include <optional>

class HtmlDocument;

// Where the engine's result pages keep their results. Two rule sets read the same
// page: the classic one (result blocks whose class starts with "dd algo ", the first
// link through the engine's redirect) and the one for today's markup (blocks whose
// class tokens include "dd" and "algo", the link of the title heading, direct links
// too, the title without the address line laid over it). Both give each result block's
// title as the page shows it and its real address; what the walk then does with them
// is the same for both.
namespace ResultMarkup {

enum class RuleSet { Classic, Current };

struct Result {
    QString title;  // the text as the page shows it: not yet trimmed or cleaned
    QString link;   // the real address; empty when the block has none the rules accept
};

// The result blocks of the page in document order.
QList<Result> Results(const HtmlDocument& document, RuleSet rules);

// Whether the page holds blocks that look like results (class tokens "dd" and "algo"),
// whichever rule set reads it.
bool HasResultBlocks(const HtmlDocument& document);

// The percent-decoding of a redirect target: escapes below 128 are characters; the
// escaped bytes are read as UTF-8 when they form valid UTF-8, else as GBK pairs, and a
// lead escape not followed by "%" ends the text there. Nothing when a "%" is not
// followed by two hexadecimal digits.
std::optional<QString> DecodeRedirectTarget(const QString& text);

}  // namespace ResultMarkup
