/*
 * Turns a result page into entries. Walk rejects a missing document and the verification page,
 * then takes every block that ResultMarkup reads under the chosen rule set. For each block it asks
 * for fresh Options, cleans the title, derives the type from the link's ending, and drops blocks
 * that fail the type, sharing-site, empty-title or empty-link checks before passing the rest to
 * `add`. Alongside, it tracks whether any block gave both a title and a link, so a page whose
 * markup the rules miss can be told apart from one whose results were only refused.
 */
#include "search/ResultPageRules.h"

#include "platform/browser/HtmlDocument.h"
#include "sys/FileSystem.h"

namespace {

// Removed wherever it occurs in the title, not only at the end.
const QString kEllipsis = QStringLiteral("...");
// The domain of the sharing site 豆丁网, as its titles end.
const QString kDocinEnding = QStringLiteral("docin.com豆丁网");

// Takes its argument by value so removal works on a copy; only U+0020 is dropped, so tabs and
// full-width blanks stay.
QString withoutBlanks(QString text) {
    return text.remove(u' ');
}

// Marks that sharing and encyclopedia sites put at the end of their page titles.
bool isSharingSiteTitle(const QString& title) {
    // The Baidu and Sogou marks are looked for with blanks removed, so "_ 百度" still matches; the
    // site endings are checked on the title as given.
    const QString compact = withoutBlanks(title);
    return compact.contains(QStringLiteral("_百度"), Qt::CaseInsensitive) ||
           compact.contains(QStringLiteral("-百度"), Qt::CaseInsensitive) ||
           title.right(12).toLower() == kDocinEnding || title.endsWith(QStringLiteral("-豆丁网")) ||
           title.endsWith(QStringLiteral("_360百科")) ||
           title.endsWith(QStringLiteral("-道客巴巴")) ||
           compact.contains(QStringLiteral("-搜狗百科—"), Qt::CaseInsensitive);
}

// Trims, removes ellipses, optionally removes blanks, then optionally removes a trailing source
// site. Because blanks go first, "Report - example.com" becomes "Report-example.com"; the last
// dash is at 6, and if IsHostName accepts "example.com" the result is "Report". The condition dash
// >= 1 keeps a title that starts with its only dash.
QString cleanTitle(const QString& text, const ResultPageRules::Options& options) {
    QString title = text.trimmed();
    title.remove(kEllipsis, Qt::CaseInsensitive);
    if (options.removeBlanks) {
        title.remove(u' ');
    }
    if (options.removeSourceSite) {
        const qsizetype dash = title.lastIndexOf(u'-');
        if (dash >= 1 && IsHostName(title.mid(dash + 1).trimmed())) {
            title = title.left(dash).trimmed();
        }
    }
    return title;
}

}  // namespace

namespace ResultPageRules {

// Compares the last four characters, uppercased, with "." plus the type: "a/b.Pdf" gives ".PDF",
// which yields "pdf". A four-letter ending such as ".docx" ends in "DOCX" and yields empty.
QString TypeOfLink(const QString& link) {
    const QString ending = link.right(4).toUpper();
    for (const char* type : {"pdf", "doc", "xls", "ppt", "txt"}) {
        if (ending == u'.' + QString::fromLatin1(type).toUpper()) {
            return QString::fromLatin1(type);
        }
    }
    return {};
}

PageKind Walk(const HtmlDocument* document, ResultMarkup::RuleSet rules,
              const std::function<Options()>& options,
              const std::function<void(const Entry&)>& add) {
    if (!document) {
        return PageKind::NoDocument;
    }
    // Checked before any block is read, so nothing is added from this page.
    if (document->outerHtml().contains(kVerificationText)) {
        return PageKind::Verification;
    }
    bool recognised = false;
    for (const ResultMarkup::Result& result : ResultMarkup::Results(*document, rules)) {
        // Set from the raw block, before options and filters, so a block that is read but refused
        // still counts as recognised.
        recognised = recognised || (!result.title.trimmed().isEmpty() && !result.link.isEmpty());
        // Asked per block, so an option changed mid-page applies to the following blocks.
        const Options now = options();
        const QString title = cleanTitle(result.title, now);
        const QString type = TypeOfLink(result.link);
        const bool typeAcceptable = !now.knownTypesOnly || !type.isEmpty();
        if (!typeAcceptable || isSharingSiteTitle(title) || title.isEmpty() ||
            result.link.isEmpty()) {
            continue;
        }
        add(Entry{title, result.link, type});
    }
    // A page with no result-like blocks at all, for instance one without hits, is reported as
    // Results.
    if (!recognised && ResultMarkup::HasResultBlocks(*document)) {
        return PageKind::Unrecognised;
    }
    return PageKind::Results;
}

}  // namespace ResultPageRules
