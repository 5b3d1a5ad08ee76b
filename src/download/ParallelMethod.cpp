/*
 * Runs entries through numbered slots. 多线程下载 binds a slot's Downloader to an entry id and starts
 * it. The slot's progress, completion and error callbacks map the slot back to its entry through
 * slots_.entryOf. The entry is looked up by id on each call, so a removed entry only makes the
 * column and state updates drop out. Every ending path releases the slot and stamps
 * state_.lastTransferEnd with the runtime's clock.
 */
#include "download/ParallelMethod.h"

#include <algorithm>

#include "download/DownloadEntry.h"
#include "download/DownloadHost.h"
#include "download/DownloadList.h"
#include "download/DownloadRunState.h"
#include "download/EntryNaming.h"
#include "download/EntryTypeCorrection.h"
#include "download/TransferEnding.h"
#include "net/Downloader.h"
#include "platform/controls/ListView.h"
#include "platform/runtime/Runtime.h"

namespace {

// The progress text that SlotComplete takes as proof of a whole body. UpdateColumns writes it only
// when curBytes equals maxBytes.
const QString kFull = QStringLiteral("100%");
const QString kTooLarge = QStringLiteral("大文件，跳过");
constexpr qint64 kMegabyte = 1024 * 1024;

}  // namespace

ParallelMethod::ParallelMethod(QObject* owner, Runtime& runtime, RequestFactory& requests,
                               ListView& list, DownloadRunState& state, DownloadHost& host,
                               DownloadSlots::Dispatch dispatch, QNetworkAccessManager* network)
    : runtime_(runtime),
      list_(list),
      state_(state),
      host_(host),
      slots_(owner, runtime, requests, *this, std::move(dispatch), network) {}

void ParallelMethod::多线程下载(int slot, quint64 entryId, const QString& address,
                                const QString& target) {
    DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    if (!entry.isValid()) {
        return;
    }
    // occupy hands back the slot's downloader now bound to entryId. That id is what entryOf yields
    // for this slot's later callbacks.
    Downloader& downloader = slots_.occupy(slot, entryId);
    state_.downloadBusy = true;
    entry.setState(EntryState::Downloading);
    const DownloadOptions options = host_.options();
    if (options.followEntry) {
        list_.ensureVisible(entry.row());
    }
    // The three texts are cleared before the start, so a rerun shows no stale progress.
    entry.setSizeText(QString());
    entry.setReceivedText(QString());
    entry.setProgressText(QString());
    ReserveTarget(entry, target);
    // Without an announced size the received bytes meet the limit (a limit of 0 MB
    // leaves no file through).
    downloader.setUnannouncedLimit(std::max<qint64>(options.maxFileSizeMB * kMegabyte, 1));
    downloader.BeginDownload(address, target, entry.referrer());
}

bool ParallelMethod::UpdateColumns(quint64 entryId, qint64 curBytes, qint64 maxBytes) {
    DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    // An unknown total (0 or less) or a count beyond it leaves the columns as they were. For
    // example, 512 of 2048 shows 2048, 512 and 25%.
    if (!entry.isValid() || maxBytes <= 0 || maxBytes < curBytes) {
        return false;
    }
    entry.setSizeText(QString::number(maxBytes));
    entry.setReceivedText(QString::number(curBytes));
    // Integer division truncates, so 2047 of 2048 shows 99%. Only equal counts reach kFull.
    entry.setProgressText(QString::number(curBytes * 100 / maxBytes) + QLatin1Char('%'));
    return true;
}

void ParallelMethod::SlotProgress(int slot, qint64 curBytes, qint64 maxBytes) {
    const quint64 entryId = slots_.entryOf(slot);
    if (!UpdateColumns(entryId, curBytes, maxBytes)) {
        return;
    }
    // The limit is checked against the announced total in megabytes. With a limit of 5, a total of
    // 5242881 bytes (5 MB and 1 byte) is over it.
    if (double(maxBytes) / kMegabyte <= double(host_.options().maxFileSizeMB)) {
        return;
    }
    DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    entry.setState(EntryState::Done);
    entry.setProgressText(kTooLarge);
    state_.lastTransferEnd = runtime_.now();
    // The over-limit entry stays Done with kTooLarge, and its slot is freed mid-transfer.
    slots_.release(slot);
}

void ParallelMethod::SlotComplete(int slot, qint64 curBytes, qint64 maxBytes) {
    const quint64 entryId = slots_.entryOf(slot);
    // The final counts go into the columns first, so the kFull test below sees them. A rejected
    // update leaves the last progress text in place, which then decides the state.
    UpdateColumns(entryId, curBytes, maxBytes);
    slots_.release(slot);
    DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    if (entry.isValid()) {
        const bool complete = entry.progressText() == kFull;
        entry.setState(complete ? EntryState::Done : EntryState::Failed);
        if (complete) {
            // The downloader put the whole body at the target path.
            entry.setOwnedFile(EntryFilePath(entry));
        }
        // The type correction runs for failed entries as well as complete ones.
        CorrectEntryType(entry);
        host_.showStatusText(QStringLiteral("完成下载:") + entry.name());
        AnnounceTransferEnd(host_, entry, host_.options(), false);
    }
    // The time is stamped even when the entry has been removed.
    state_.lastTransferEnd = runtime_.now();
}

void ParallelMethod::SlotError(int slot) {
    const quint64 entryId = slots_.entryOf(slot);
    // The slot is released before the lookup, so it is freed even when the entry is gone.
    slots_.release(slot);
    DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    if (entry.isValid()) {
        entry.setState(EntryState::Failed);
        DownloadOptions options = host_.options();
        // Its cues as any end's; but nothing arrived that a login would answer.
        options.autoLogin = false;
        AnnounceTransferEnd(host_, entry, options, false);
    }
    state_.lastTransferEnd = runtime_.now();
}
