/*
 * Converts between Qt text and GBK bytes through lookup tables that iconv's CP936 converter fills
 * once, on first use: one for single bytes from 0x80, one for double-byte pairs, and a reverse
 * table from each BMP code unit to its GBK code. encode() and decode() walk the text through those
 * tables. byteLength() and cutToBytes() share charBytes(), which counts characters outside GBK as
 * 4 bytes. When iconv has no CP936 converter the tables stay zero, so every non-ASCII byte decodes
 * to U+FFFD and every non-ASCII character encodes to "?".
 */
#include "platform/text/Gbk.h"

#include <iconv.h>

#include <array>
#include <vector>

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr int kOutsideGbkBytes = 4;

// Both directions of the code page, built once from glibc's CP936 converter.
class Tables {
  public:
    // One reverse entry for each of the 65536 BMP code units; 0 means no GBK code.
    Tables() : toGbk_(0x10000, 0) {
        decodeOne_.fill(0);
        iconv_t cd = iconv_open("UTF-16LE", "CP936");
        if (cd == iconv_t(-1)) {
            return;
        }
        // Single bytes are filled first, so a character that also has a pair keeps its one-byte
        // code.
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char16_t c = convert(cd, {char(b)});
            if (c) {
                decodeOne_[size_t(b - 0x80)] = c;
                toGbk_[c] = quint16(b);
            }
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const char16_t c = convert(cd, {char(lead), char(trail)});
                if (c) {
                    pairs_[pairIndex(lead, trail)] = c;
                    // When several pairs decode to one character, the first in lead and trail
                    // order is used to encode it.
                    if (!toGbk_[c]) {
                        toGbk_[c] = quint16(lead << 8 | trail);
                    }
                }
            }
        }
        iconv_close(cd);
    }

    // Bytes below 0x80 decode to themselves without a table.
    char16_t single(unsigned char b) const { return b < 0x80 ? b : decodeOne_[b - 0x80]; }
    char16_t pair(unsigned char lead, unsigned char trail) const {
        if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) {
            return 0;
        }
        return pairs_[pairIndex(lead, trail)];
    }
    static bool isLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
    // The GBK code of a BMP character: one byte below 0x100, else lead << 8 | trail; 0 none.
    quint16 code(char16_t c) const { return c < 0x80 ? c : toGbk_[c]; }

  private:
    // 126 leads by 191 trails from 0x40 to 0xFE, e.g. lead 0x81 with trail 0x40 gives 0, and lead
    // 0x82 with trail 0x40 gives 191.
    static size_t pairIndex(int lead, int trail) {
        return size_t((lead - 0x81) * 191 + (trail - 0x40));
    }

    // The single UTF-16LE unit of the bytes, or 0 when iconv fails, leaves input unconverted, or
    // writes anything but exactly 2 bytes. The state is reset first so that one failed sequence
    // cannot affect the next.
    static char16_t convert(iconv_t cd, std::initializer_list<char> in) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::array<char, 2> source{};
        std::copy(in.begin(), in.end(), source.begin());
        char out[8];
        char* ip = source.data();
        size_t il = in.size();
        char* op = out;
        size_t ol = sizeof out;
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || sizeof out - ol != 2) {
            return 0;
        }
        return char16_t(uchar(out[0]) | uchar(out[1]) << 8);
    }

    std::array<char16_t, 128> decodeOne_;
    std::array<char16_t, 126 * 191> pairs_{};
    std::vector<quint16> toGbk_;
};

const Tables& tables() {
    // Built once, on the first call, and thread-safe as a function-local static.
    static const Tables instance;
    return instance;
}

// GBK bytes of the character starting at text[i]; `units` gets its UTF-16 length.
int charBytes(const QString& text, qsizetype i, int& units) {
    // A full surrogate pair consumes two units and counts 4 bytes. U+0000 has code 0 yet is one
    // byte, so it is told apart from characters without a code.
    const char16_t c = text.at(i).unicode();
    units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        units = 2;
        return kOutsideGbkBytes;
    }
    const quint16 code = tables().code(c);
    if (!code && c != 0) {
        return kOutsideGbkBytes;
    }
    return code > 0xFF ? 2 : 1;
}

}  // namespace

namespace Gbk {

QByteArray encode(const QString& text) {
    QByteArray out;
    // Two bytes per UTF-16 unit is the most any mapped character takes.
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            out.append('?');
            continue;
        }
        const quint16 code = tables().code(c);
        // NUL is checked before the missing-code case, because its code is also 0.
        if (c == 0) {
            out.append('\0');
        } else if (!code) {
            out.append('?');
        } else if (code > 0xFF) {
            out.append(char(code >> 8));
            out.append(char(code & 0xFF));
        } else {
            out.append(char(code));
        }
    }
    return out;
}

QString decode(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    const Tables& t = tables();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = uchar(bytes.at(i));
        // A lead byte at the very end of the input is decoded alone.
        if (Tables::isLead(b) && i + 1 < bytes.size()) {
            const auto trail = uchar(bytes.at(i + 1));
            if (const char16_t c = t.pair(b, trail)) {
                out.append(QChar(c));
                ++i;
                continue;
            }
            // A lead whose trail is out of range decodes alone, and the trail is read again as a
            // byte of its own, e.g. 0x81 0x30 gives U+FFFD and then "0".
            if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
                // A well-formed pair without a character: one replacement for both bytes.
                out.append(QChar(kReplacement));
                ++i;
                continue;
            }
        }
        const char16_t c = t.single(b);
        // Byte 0 decodes to NUL; any other byte without a mapping becomes U+FFFD.
        out.append(QChar(c || b == 0 ? c : kReplacement));
    }
    return out;
}

std::optional<QString> decodeStrict(const QByteArray& bytes) {
    // GBK has no U+FFFD of its own: one in the text marks a byte that was no GBK.
    QString text = decode(bytes);
    if (text.contains(QChar(kReplacement))) {
        return std::nullopt;
    }
    return text;
}

qsizetype byteLength(const QString& text) {
    qsizetype total = 0;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        // E.g. "a", a double-byte character and an emoji give 1 + 2 + 4 = 7.
        total += charBytes(text, i, units);
        i += units;
    }
    return total;
}

// Stops before the first character that would pass maxBytes, e.g. "ab" and an emoji with maxBytes
// 5 give 2, then 6 > 5, so "ab". maxBytes 0 gives an empty text, since every character counts at
// least one byte.
QString cutToBytes(const QString& text, qsizetype maxBytes) {
    qsizetype total = 0;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        total += charBytes(text, i, units);
        if (total > maxBytes) {
            return text.left(i);
        }
        i += units;
    }
    return text;
}

QString decodePair(unsigned char lead, unsigned char trail) {
    const char16_t c = tables().pair(lead, trail);
    return c ? QString(QChar(c)) : QString();
}

}  // namespace Gbk
