#include "search/ResultMarkup.h"

#include <QUrl>

#include "platform/browser/HtmlDocument.h"
#include "platform/text/Gbk.h"

namespace {

const QString kClassicBlockPrefix = QStringLiteral("dd algo ");
const QString kRedirectStart = QStringLiteral("/RU=");
const QString kRedirectEnd = QStringLiteral("/RK=");
// Today's pages mark the title heading with this class, and lay the address line
// (site name, address, breadcrumb) over the title in an element of the other.
const QString kTitleClass = QStringLiteral("title");
const QString kAddressLineClass = QStringLiteral("p-abs");

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}

// The byte of the escape "%XY" at `at`; -1 when X or Y is not hexadecimal (or missing).
int escapeAt(const QString& text, qsizetype at) {
    if (at + 2 >= text.size()) {
        return -1;
    }
    const int high = hexDigit(text.at(at + 1));
    const int low = hexDigit(text.at(at + 2));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The text with escapes made bytes, read as UTF-8; nothing when the bytes are no
// valid UTF-8 or an escape is broken.
std::optional<QString> decodeUtf8(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    bool high = false;
    qsizetype literal = 0;  // start of the run of plain characters
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'%') {
            continue;
        }
        bytes += QStringView(text).mid(literal, i - literal).toUtf8();
        const int byte = escapeAt(text, i);
        if (byte < 0) {
            return std::nullopt;
        }
        high = high || byte >= 128;
        bytes += char(byte);
        i += 2;
        literal = i + 1;
    }
    bytes += QStringView(text).mid(literal).toUtf8();
    if (!high || !bytes.isValidUtf8()) {
        return std::nullopt;
    }
    return QString::fromUtf8(bytes);
}

// The described decoding: GBK pairs, stopping at a lead escape without a trail escape.
std::optional<QString> decodeGbk(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'%') {
            out += text.at(i);
            continue;
        }
        const int lead = escapeAt(text, i);
        if (lead < 0) {
            return std::nullopt;
        }
        i += 2;
        if (lead < 128) {
            out += QChar(lead);
            continue;
        }
        if (i + 1 >= text.size() || text.at(i + 1) != u'%') {
            return out;
        }
        const int trail = escapeAt(text, i + 1);
        if (trail < 0) {
            return std::nullopt;
        }
        i += 3;
        const QString pair = Gbk::decodePair(uchar(lead), uchar(trail));
        out += pair.isEmpty() ? QString(QChar(0xFFFD)) : pair;
    }
    return out;
}

bool hasClassToken(const HtmlElement& element, QStringView token) {
    // Any white space separates the tokens of a class attribute.
    const QString classes = element.className().simplified();
    for (const QStringView part : QStringView(classes).tokenize(u' ')) {
        if (part.compare(token, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool isResultBlock(const HtmlElement& div) {
    return hasClassToken(div, u"dd") && hasClassToken(div, u"algo");
}

bool isClassicResultBlock(const HtmlElement& div) {
    return div.className().trimmed().toLower().startsWith(kClassicBlockPrefix);
}

// The real address inside the engine's redirect link, decoded; empty without one.
QString redirectedAddress(const QString& href) {
    const qsizetype start = href.indexOf(kRedirectStart, 0, Qt::CaseInsensitive);
    if (start < 0) {
        return {};
    }
    const QString rest = href.mid(start + kRedirectStart.size());
    const qsizetype end = rest.indexOf(kRedirectEnd, 0, Qt::CaseInsensitive);
    if (end < 0) {
        return {};
    }
    const QString target = rest.left(end);
    // A target that cannot be decoded is kept as it stands.
    return ResultMarkup::DecodeRedirectTarget(target).value_or(target);
}

// Today's results link through the redirect or straight to their site.
QString currentAddress(const QString& href) {
    if (href.contains(kRedirectStart, Qt::CaseInsensitive)) {
        return redirectedAddress(href);
    }
    const QString scheme = QUrl(href).scheme();
    return scheme == u"http" || scheme == u"https" ? href : QString();
}

bool insideAddressLine(HtmlElement element, const HtmlElement& container) {
    for (element = element.parent(); element && !(element == container);
         element = element.parent()) {
        if (hasClassToken(element, kAddressLineClass)) {
            return true;
        }
    }
    return false;
}

// The element's text without the address lines inside it.
QString textWithoutAddressLines(const HtmlElement& element) {
    QString text = element.innerText();
    for (const HtmlElement inner : element.elementsByTagName(u"*")) {
        if (hasClassToken(inner, kAddressLineClass) && !insideAddressLine(inner, element)) {
            const QString line = inner.innerText().trimmed();
            const qsizetype at = line.isEmpty() ? -1 : text.indexOf(line);
            if (at >= 0) {
                text.remove(at, line.size());
            }
        }
    }
    return text;
}

// The first heading of the block that the page marks as its title.
HtmlElement titleHeading(const HtmlElement& block) {
    for (const HtmlElement element : block.elementsByTagName(u"*")) {
        const QString tag = element.tagName();
        if (tag.size() == 2 && tag.at(0) == u'H' && tag.at(1) >= u'1' && tag.at(1) <= u'6' &&
            hasClassToken(element, kTitleClass)) {
            return element;
        }
    }
    return {};
}

ResultMarkup::Result classicResult(const HtmlElement& block) {
    const HtmlElement anchor = block.elementsByTagName(u"a").at(0);
    if (!anchor) {
        return {};
    }
    return {anchor.innerText(), redirectedAddress(anchor.href().trimmed())};
}

ResultMarkup::Result currentResult(const HtmlElement& block) {
    const HtmlElement heading = titleHeading(block);
    HtmlElement anchor = heading ? heading.elementsByTagName(u"a").at(0) : HtmlElement();
    if (!anchor) {
        anchor = block.elementsByTagName(u"a").at(0);
    }
    QString title = heading ? textWithoutAddressLines(heading) : QString();
    if (title.trimmed().isEmpty() && anchor) {
        title = textWithoutAddressLines(anchor);
    }
    return {title, anchor ? currentAddress(anchor.href().trimmed()) : QString()};
}

}  // namespace

namespace ResultMarkup {

QList<Result> Results(const HtmlDocument& document, RuleSet rules) {
    QList<Result> results;
    for (const HtmlElement div : document.elementsByTagName(u"div")) {
        if (rules == RuleSet::Classic && isClassicResultBlock(div)) {
            results.append(classicResult(div));
        } else if (rules == RuleSet::Current && isResultBlock(div)) {
            results.append(currentResult(div));
        }
    }
    return results;
}

bool HasResultBlocks(const HtmlDocument& document) {
    for (const HtmlElement div : document.elementsByTagName(u"div")) {
        if (isResultBlock(div)) {
            return true;
        }
    }
    return false;
}

std::optional<QString> DecodeRedirectTarget(const QString& text) {
    if (auto utf8 = decodeUtf8(text)) {
        return utf8;
    }
    return decodeGbk(text);
}

}  // namespace ResultMarkup
