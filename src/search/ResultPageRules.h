#pragma once

#include <QString>
#include <functional>

#include "search/ResultMarkup.h"

class HtmlDocument;

// The rules that turn the engine's result page into result entries: the result blocks
// as one of the rule sets of ResultMarkup reads them, the type from the address, the
// title cleaned, sharing sites refused.
namespace ResultPageRules {

inline const QString kVerificationText =
    QStringLiteral("您的访问过于频繁，为确认本次访问为正常用户行为，需要您协助验证");

struct Options {
    bool removeBlanks = true;      // Check1
    bool knownTypesOnly = true;    // Check2
    bool removeSourceSite = true;  // Check12
};

struct Entry {
    QString title;
    QString link;
    QString type;
};

// Unrecognised: the page holds blocks that look like results, but the rule set read a
// title and an address from none of them (the page's markup is not the one the rules
// know). A page whose results were read but refused (by type, as sharing sites) is not.
enum class PageKind { Results, Unrecognised, Verification, NoDocument };

// Walks the document's result blocks in document order and hands every accepted
// result to `add`. `options` is asked anew for every result block. On the
// verification page nothing is added.
PageKind Walk(const HtmlDocument* document, ResultMarkup::RuleSet rules,
              const std::function<Options()>& options,
              const std::function<void(const Entry&)>& add);

// "pdf", "doc", "xls", "ppt" or "txt" from the end of a link; empty otherwise.
QString TypeOfLink(const QString& link);

}  // namespace ResultPageRules
