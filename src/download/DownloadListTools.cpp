/*
 * Bulk operations of the list menu on a ListView. The random order is a partial Fisher–Yates draw
 * over the rows, and the drawn rows are moved to the end. The other walks go through ForEachEntry:
 * cancelling the selected waiting entries, marking missing files, fixing file types and rewriting
 * addresses and referrers. The names export reads the list positions directly. List positions run
 * from 1 to count().
 */
#include "download/DownloadListTools.h"

#include <QRandomGenerator>
#include <algorithm>

#include "download/DownloadList.h"
#include "download/EntryTypeCorrection.h"
#include "platform/text/Gbk.h"
#include "sys/FileSystem.h"

void ShuffleList(ListView& list, QRandomGenerator& random) {
    QList<ListRow*> rows;
    rows.reserve(list.count());
    for (int position = 1; position <= list.count(); ++position) {
        rows << list.at(position);
    }
    // Each pick is at random among the rows not picked yet; the picks go to the end in
    // the order they were drawn.
    const int moves = std::min(int(rows.size()), kShuffleMoves);
    for (int picked = 0; picked < moves; ++picked) {
        // Swapping slot `picked` with a random index in [picked, size) leaves the first `moves`
        // rows a uniform random draw, in the order drawn. With 3 rows, bounded(3) takes any row,
        // bounded(2) one of the two left, and bounded(1) the last.
        std::swap(rows[picked], rows[picked + int(random.bounded(int(rows.size()) - picked))]);
    }
    // Only the drawn prefix moves. Rows past kShuffleMoves are never picked, so they end up in
    // front.
    list.moveToEnd(rows.first(moves));
}

void CancelSelected(ListView& list) {
    ForEachEntry(list, [](DownloadEntry& entry) {
        if (entry.row()->selected() && entry.state() == EntryState::Waiting) {
            entry.setState(EntryState::Failed);
        }
    });
}

void CheckFilesExist(ListView& list) {
    ForEachEntry(list, [](DownloadEntry& entry) {
        if (!FileExists(EntryFilePath(entry))) {
            entry.setProgressText(QStringLiteral("不存在"));
        }
    });
}

int CorrectEntryTypes(ListView& list) {
    int corrected = 0;
    ForEachEntry(
        list, [&corrected](DownloadEntry& entry) { corrected += CorrectEntryType(entry) ? 1 : 0; });
    return corrected;
}

bool ExportEntryNames(ListView& list, const QString& path, bool unfinishedOnly, QString& error) {
    QString text;
    for (int position = 1; position <= list.count(); ++position) {
        const DownloadEntry entry(list, list.at(position));
        if (!unfinishedOnly || entry.state() != EntryState::Done) {
            text += entry.name() + QStringLiteral("\r\n");
        }
    }
    // The whole text is encoded as GBK and written in one replacement. `error` receives the
    // description when that fails.
    return ReplaceFile(LocalFilePath(path), Gbk::encode(text), &error);
}

int ReplaceInAddresses(ListView& list, const QString& find, const QString& replacement) {
    // An empty pattern changes nothing and counts no entry as kept.
    if (find.isEmpty()) {
        return 0;
    }
    int kept = 0;
    ForEachEntry(list, [&](DownloadEntry& entry) {
        const QString addresses = entry.addresses().replace(find, replacement, Qt::CaseInsensitive);
        // An entry needs an address to download from.
        const bool replaced = !addresses.trimmed().isEmpty() && entry.setAddresses(addresses);
        kept += replaced ? 0 : 1;
        // The referrer is rewritten even when the addresses were kept.
        entry.setReferrer(entry.referrer().replace(find, replacement, Qt::CaseInsensitive));
    });
    return kept;
}
