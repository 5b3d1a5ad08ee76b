/*
 * Offers helpers over a ListView of download entries: adding an entry, reading the '|'-separated
 * address field, visiting and counting entries, deleting an entry's own file and sorting. Each row
 * is read through a DownloadEntry built from the list and the row, and positions run from 1 to
 * count(). Loops that change many rows hide the list first and then restore its earlier
 * visibility. Number columns are sorted by rewriting their cells as zero-filled text, sorting
 * once, and then writing the plain numbers back.
 */
#include "download/DownloadList.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "sys/FileSystem.h"

namespace {

// Zero-filled to this many digits, numbers sort by value in a text sort.
constexpr qsizetype kSortDigits = 12;
// The Progress column's percent sign is removed before padding and added back after sorting.
const QString kPercent = QStringLiteral("%");

// The digits of a text that is a whole number without sign (surrounding blanks
// allowed), without leading zeros; empty for any other text.
QString plainNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return {};
        }
    }
    qsizetype first = 0;
    // At least one digit is always kept, so "000" gives "0" and "007" gives "7". Text such as
    // "12.5" or "-3" gives empty.
    while (first + 1 < trimmed.size() && trimmed[first] == QLatin1Char('0')) {
        ++first;
    }
    return trimmed.mid(first);
}

bool isNumberColumn(int column) {
    return column == DownloadEntry::Size || column == DownloadEntry::Received ||
           column == DownloadEntry::Progress;
}

// Compares absolute forms, so a relative and an absolute spelling of the same file match.
QString samePath(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

}  // namespace

DownloadEntry AddEntry(ListView& list, const QString& addresses, const QString& name,
                       const QString& type, const QString& folder, const QString& referrer) {
    // When the list gives no row, the entry wraps a null row and nothing is set on it. Callers
    // have to handle that case.
    ListRow* row = list.add(addresses, name);
    if (!row) {
        return DownloadEntry(list, nullptr);
    }
    DownloadEntry entry(list, row);
    entry.setType(type);
    entry.setFolder(folder);
    entry.setReferrer(referrer);
    entry.setState(EntryState::Waiting);
    return entry;
}

// Returns the text before the first '|', or the whole text when there is none. For example,
// "a|b|c" gives "a".
QString 选择url(const QString& addresses) {
    const qsizetype bar = addresses.indexOf(QLatin1Char('|'));
    return bar < 0 ? addresses : addresses.left(bar);
}

// Moves the last part to the front: "a|b" gives "b|a" and "a|b|c" gives "c|a|b". Text with one
// part or more than three parts is returned unchanged.
QString 对调url(const QString& addresses) {
    const QStringList parts = addresses.split(QLatin1Char('|'));
    if (parts.size() == 2) {
        return parts[1] + QLatin1Char('|') + parts[0];
    }
    if (parts.size() == 3) {
        return parts[2] + QLatin1Char('|') + parts[0] + QLatin1Char('|') + parts[1];
    }
    return addresses;
}

void ForEachEntry(ListView& list, const std::function<void(DownloadEntry&)>& visit) {
    // An empty list returns early without changing its visibility.
    if (list.count() == 0) {
        return;
    }
    const bool shown = list.visible();
    list.setVisible(false);
    // The count is read again on every pass.
    for (int position = 1; position <= list.count(); ++position) {
        DownloadEntry entry(list, list.at(position));
        visit(entry);
    }
    list.setVisible(shown);
}

// Returns true when every entry is Done or Failed. An empty list also gives true.
bool 检测是否下载列表完毕(ListView& list) {
    for (int position = 1; position <= list.count(); ++position) {
        const EntryState state = DownloadEntry(list, list.at(position)).state();
        if (state != EntryState::Done && state != EntryState::Failed) {
            return false;
        }
    }
    return true;
}

// Counts entries whose size, received and progress cells are all empty, whatever their state.
int 统计未下载项数目(ListView& list) {
    int count = 0;
    for (int position = 1; position <= list.count(); ++position) {
        const DownloadEntry entry(list, list.at(position));
        if (entry.sizeText().isEmpty() && entry.receivedText().isEmpty() &&
            entry.progressText().isEmpty()) {
            ++count;
        }
    }
    return count;
}

bool IsWebPageType(const QString& type, bool xmlToo) {
    const QString lower = type.toLower();
    // The type is compared case-insensitively. "xml" counts only when `xmlToo` is set.
    return lower == u"htm" || lower == u"html" || (xmlToo && lower == u"xml");
}

int CountErrorOrPageEntries(ListView& list) {
    int count = 0;
    for (int position = 1; position <= list.count(); ++position) {
        const DownloadEntry entry(list, list.at(position));
        // An entry that is both a web page and Failed is counted once.
        if (IsWebPageType(entry.type()) || entry.state() == EntryState::Failed) {
            ++count;
        }
    }
    return count;
}

std::array<int, 5> CountByState(ListView& list) {
    std::array<int, 5> byState{};
    for (int position = 1; position <= list.count(); ++position) {
        // The state's numeric value is used as the array index, so it must stay below 5.
        ++byState[size_t(DownloadEntry(list, list.at(position)).state())];
    }
    return byState;
}

QString StatusCountsText(ListView& list) {
    const std::array<int, 5> byState = CountByState(list);
    return QStringLiteral("总数:%1 正在下载:%2 等待:%3 已完成:%4 失败:%5")
        .arg(list.count())
        .arg(byState[size_t(EntryState::Downloading)])
        .arg(byState[size_t(EntryState::Waiting)])
        .arg(byState[size_t(EntryState::Done)])
        .arg(byState[size_t(EntryState::Failed)]);
}

void DeleteOwnedEntryFile(DownloadEntry& entry) {
    const QString path = EntryFilePath(entry);
    const QString owned = entry.ownedFile();
    // The file is deleted only when the entry has recorded an owned file, a file exists at the
    // entry's path, and both name the same absolute path.
    if (owned.isEmpty() || !FileExists(path) || samePath(path) != samePath(owned)) {
        return;
    }
    // The record is cleared only after a successful removal, so a failed delete can be tried
    // again.
    if (QFile::remove(path)) {
        entry.setOwnedFile(QString());
    }
}

void SortDownloadList(ListView& list, int column, ListView::SortOrder order) {
    const bool numbers = isNumberColumn(column);
    const bool percent = column == DownloadEntry::Progress;
    const bool shown = list.visible();
    list.setVisible(false);
    if (numbers) {
        // Numbers longer than twelve digits (sizes past a terabyte) widen the fill, so
        // that they still sort after the shorter ones.
        QStringList plain;
        plain.reserve(list.count());
        // The width is the longest number, and at least 12 digits. The numbers 5 and 1234 become
        // "000000000005" and "000000001234", which sort by value as text.
        qsizetype width = kSortDigits;
        for (int position = 1; position <= list.count(); ++position) {
            QString text = list.at(position)->columnText(column);
            if (percent) {
                text.remove(kPercent);
            }
            plain.append(plainNumber(text));
            width = std::max(width, plain.constLast().size());
        }
        for (int position = 1; position <= list.count(); ++position) {
            const QString& number = plain[position - 1];
            // Cells that are not plain numbers keep their text and sort as they are among the
            // padded ones.
            if (!number.isEmpty()) {
                list.setSubItem(list.at(position), column,
                                number.rightJustified(width, QLatin1Char('0')));
            }
        }
    }
    list.sortOnce(column, order);
    if (numbers) {
        // After sorting, the padding is stripped and the percent sign restored. A cell such as "
        // 12 " comes back as "12".
        for (int position = 1; position <= list.count(); ++position) {
            ListRow* row = list.at(position);
            QString number = plainNumber(row->columnText(column));
            if (!number.isEmpty()) {
                if (percent) {
                    number += kPercent;
                }
                list.setSubItem(row, column, number);
            }
        }
    }
    list.setVisible(shown);
}
