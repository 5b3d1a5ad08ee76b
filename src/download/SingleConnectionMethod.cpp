/*
 * Carries out one entry's download synchronously. Inet下载文件 asks for the headers through
 * StartAndWaitForHeaders. Transfer judges them with AcceptHeaders and PrepareTarget, then either
 * streams this reply with Stream or refetches through InetFetchWhole, and Ending announces the
 * end. Every wait yields to the runtime and checks Cancelled, so clearing state_.downloadBusy, the
 * host closing or a quit request stops the loop at its next step. The reply lives in the guarded
 * reply_, which is dropped before each new request and in Ending. Entries are looked up by id
 * again after each wait because the list may change meanwhile.
 */
#include "download/SingleConnectionMethod.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

#include "app/ConfigReaders.h"
#include "download/DownloadEntry.h"
#include "download/DownloadHost.h"
#include "download/DownloadList.h"
#include "download/DownloadRunState.h"
#include "download/EntryFilePath.h"
#include "download/EntryNaming.h"
#include "download/EntryTypeCorrection.h"
#include "download/NumberedNames.h"
#include "download/ResponseHeaders.h"
#include "download/TransferEnding.h"
#include "net/PartFile.h"
#include "net/RequestFactory.h"
#include "platform/controls/ListView.h"
#include "platform/runtime/Runtime.h"
#include "sys/FileSystem.h"

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
// What the reply may hold ahead of the loop: memory stays flat whatever the size.
constexpr qint64 kReadBufferBytes = 256 * 1024;
const QString kUnknownSize = QStringLiteral("未知");
const QString kFailedText = QStringLiteral("下载失败");
const QString kCancelledText = QStringLiteral("下载取消");
const QString kTooLarge = QStringLiteral("大文件，跳过");
const QString kCannotReplace = QStringLiteral("无法替换");
const QString kWaitAgain = QStringLiteral("等待重新下载");

// The texts of the transfer's states, by the codes the window has always shown.
QString stateText(int code) {
    // Indexed by the code; ShowState is called here with 3, 7, 11 and 12.
    static const char16_t* const kTexts[] = {
        u"0 无状态可报告。",
        u"1 正在查询所指定的主机的 IP 地址...",
        u"2 已成功地找到所指定的主机的 IP 地址。",
        u"3 正在与主机连接...",
        u"4 已与主机连接成功。",
        u"5 正在向主机发送请求...",
        u"6 发送请求已成功。",
        u"7 正在接收主机的响应...",
        u"8 已成功地接收到主机的响应。",
        u"9 正在解除与主机的连接...",
        u"10 已成功地与主机解除了连接。",
        u"11 与主机通讯时出现了错误:",
        u"12 该请求已经完成，并且所有数据均已接收到。",
    };
    return QString::fromUtf16(kTexts[code]);
}

// The announced length: a whole number of 0 or more, else unknown (0).
qint64 announcedLength(const QString& headerValue) {
    bool number = false;
    // A missing, non-numeric or negative value gives 0, which callers read as unknown. For
    // example, " 2048 " gives 2048 and "-1" gives 0.
    const qint64 length = headerValue.trimmed().toLongLong(&number);
    return number && length >= 0 ? length : 0;
}

// The value of a header line of the header text (the first of that name), or empty.
QString headerValue(const QString& headerText, const QString& name) {
    // The key includes the colon and is compared lower-cased against each trimmed line's prefix.
    // So "content-length:10" matches, while "Content-Length-X:" does not.
    const QString key = name.toLower() + u':';
    for (const QString& raw : headerText.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.left(key.size()).toLower() == key) {
            return line.mid(key.size()).trimmed();
        }
    }
    return {};
}

}  // namespace

SingleConnectionMethod::SingleConnectionMethod(Runtime& runtime, Dialogs& dialogs,
                                               RequestFactory& requests, ListView& list,
                                               DownloadRunState& state, DownloadHost& host)
    : runtime_(runtime),
      dialogs_(dialogs),
      requests_(requests),
      list_(list),
      state_(state),
      host_(host),
      network_(requests.newManager()) {}

SingleConnectionMethod::~SingleConnectionMethod() {
    DropReply();
}

void SingleConnectionMethod::DropReply() {
    RequestFactory::abandon(reply_, network_.get());
}

void SingleConnectionMethod::Cancel() {
    DropReply();
}

bool SingleConnectionMethod::Cancelled() const {
    // Inet下载文件 sets state_.downloadBusy at its start, so a clear of it from elsewhere during a
    // yield is read as a stop.
    return !state_.downloadBusy || host_.closing() || runtime_.quitRequested();
}

void SingleConnectionMethod::ShowState(int code) {
    // Code 11 appends the reply's error number and string while a reply exists. Any other code
    // shows only the table text.
    if (code == 11 && reply_) {
        host_.showTransferState(stateText(code) + QString::number(reply_->error()) + u':' +
                                reply_->errorString());
    } else {
        host_.showTransferState(stateText(code));
    }
}

// "System default" is a direct connection: like every other request of the program, the
// transfer does not read http_proxy from the environment. A proxy port that is no port
// (the options dialog stores it after its warning) connects nowhere rather than to port 0.
bool SingleConnectionMethod::ApplyProxy(const DownloadOptions& options) {
    if (!options.proxyEnabled) {
        // With the proxy off, NoProxy is set explicitly rather than the system setting.
        network_->setProxy(QNetworkProxy::NoProxy);
        return true;
    }
    // A port that is not a whole number in 1–65535 leaves the manager's proxy untouched and
    // returns false. StartAndWaitForHeaders then sends no request.
    const std::optional<int> port = ConfigReaders::wholeNumberIn(options.proxyPort, 1, 65535);
    if (port) {
        network_->setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, options.proxyHost.trimmed(), quint16(*port)));
    }
    return port.has_value();
}

void SingleConnectionMethod::Inet下载当前文件(quint64 entryId) {
    DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    if (!entry.isValid()) {
        return;
    }
    // A call while a transfer runs or the run is busy starts no second transfer. Instead the entry
    // goes back to Waiting with the size text kWaitAgain.
    if (executing_ || state_.downloadBusy) {
        entry.setState(EntryState::Waiting);
        entry.setSizeText(kWaitAgain);
        return;
    }
    state_.downloadBusy = true;
    Inet下载文件(entryId);
    state_.downloadBusy = false;
}

bool SingleConnectionMethod::Inet下载文件(quint64 entryId) {
    executing_ = true;
    // The stall clock starts here, so time spent waiting for headers counts toward kStallSeconds
    // until the first chunk arrives.
    lastGrowth_ = runtime_.now();
    const DownloadOptions options = host_.options();
    state_.downloadBusy = true;
    host_.showStatusText(QStringLiteral("正在下载:") + DownloadEntry::byId(list_, entryId).name());
    const QString headers = StartAndWaitForHeaders(DownloadEntry::byId(list_, entryId), options);
    // The entry is found again after every wait: it may have been removed meanwhile.
    if (DownloadEntry::byId(list_, entryId).isValid()) {
        Transfer(entryId, headers, options);
    }
    // Ending runs even for a removed entry, so the reply is still dropped and the end time
    // stamped.
    Ending(entryId, options);
    executing_ = false;
    const DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    return entry.isValid() && entry.state() == EntryState::Done;
}

qint64 SingleConnectionMethod::AcceptHeaders(DownloadEntry& entry, const QString& headers,
                                             const DownloadOptions& options) {
    // Empty headers mean no usable answer came. The entry fails, and gets kCancelledText only when
    // Cancelled is why.
    if (headers.isEmpty()) {
        entry.setState(EntryState::Failed);
        if (Cancelled()) {
            entry.setSizeText(kCancelledText);
        }
        return -1;
    }
    const qint64 length = announcedLength(headerValue(headers, QStringLiteral("Content-Length")));
    // The comparison is in megabytes. With a limit of 10, a Content-Length of 10485761 is over it
    // and the entry is settled as Done with kTooLarge. An unknown length (0) passes here and is
    // limited while streaming.
    if (double(length) / kMegabyte > double(options.maxFileSizeMB)) {
        DropReply();
        entry.setState(EntryState::Done);
        entry.setProgressText(kTooLarge);
        return -1;
    }
    return length;
}

void SingleConnectionMethod::Transfer(quint64 entryId, const QString& headers,
                                      const DownloadOptions& options) {
    DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    const qint64 length = AcceptHeaders(entry, headers, options);
    if (length < 0) {
        return;
    }
    const QString extension =
        ExtensionFromResponseHeaders(headerValue(headers, QStringLiteral("Content-Type")),
                                     从网络文件Header获取ContentDisposition(headers));
    const QString target = PrepareTarget(entry, extension, options);
    // An empty target means no body is read: the reply is dropped and the entry stays as
    // PrepareTarget left it.
    if (target.isEmpty()) {
        DropReply();
        return;
    }
    // Only a body of this transfer is looked at: after a failure, a cut-off or a cancel
    // the target may be the user's old file.
    const Outcome outcome =
        length > 0 || StatusLineOk(headers)
            ? Stream(entryId, target, length, options, PartFile::EmptyBody::Completes)
            : InetFetchWhole(entryId, target, options);
    entry = DownloadEntry::byId(list_, entryId);
    if (outcome == Outcome::Done && entry.isValid()) {
        CorrectEntryType(entry);
    }
}

QString SingleConnectionMethod::PrepareTarget(DownloadEntry& entry, const QString& extension,
                                              const DownloadOptions& options) {
    // The name is cleaned before the folder and the paths are derived from it.
    CleanEntryName(entry);
    if (!PrepareEntryFolder(entry, dialogs_)) {
        return {};
    }
    // typeChanged is taken before setType overwrites the old type.
    const bool typeChanged = !extension.isEmpty() && extension != entry.type();
    if (!extension.isEmpty()) {
        entry.setType(extension);
    }
    // A new type names another file: under "跳过" it may exist already.
    if (typeChanged && options.duplicatePolicy == DuplicatePolicy::Skip &&
        !确定是需要下载(entry, DuplicatePolicy::Skip)) {
        return {};
    }
    QString target = EntryFilePath(entry);
    // Under Rename, 重命名保存路径 picks the path and returns the name it used. The entry takes that name
    // so EntryFilePath later matches the target.
    if (options.duplicatePolicy == DuplicatePolicy::Rename) {
        QString name;
        target = 重命名保存路径(entry.folder(), entry.name(), entry.type(), options.duplicatePolicy,
                                name);
        entry.setName(name);
    }
    // The complete body is renamed over the target: it must be a file in a folder that
    // takes new files. Nothing is deleted before the replacement is whole.
    const QFileInfo existing(target);
    // Only an existing target is checked. A directory there, or a parent folder that is not
    // writable, fails the entry: the existing size goes into both size columns, with
    // kCannotReplace.
    if (existing.exists() &&
        (existing.isDir() || !QFileInfo(existing.absolutePath()).isWritable())) {
        const QString size = QString::number(existing.size());
        entry.setState(EntryState::Failed);
        entry.setSizeText(size);
        entry.setReceivedText(size);
        entry.setProgressText(kCannotReplace);
        return {};
    }
    return target;
}

QString SingleConnectionMethod::StartAndWaitForHeaders(const DownloadEntry& entry,
                                                       const DownloadOptions& options) {
    // Only the first alternative, the text before "|", is requested, trimmed.
    const QString address = 选择url(entry.addresses()).trimmed();
    // Without a referrer, SiteRoot(address) is sent instead.
    const QString referrer = entry.referrer().isEmpty() ? SiteRoot(address) : entry.referrer();
    DropReply();
    if (!ApplyProxy(options)) {
        return {};
    }
    reply_ =
        requests_.send(RequestFactory::request(QUrl(address), referrer), "GET", {}, network_.get());
    if (!reply_) {
        return {};
    }
    reply_->setReadBufferSize(kReadBufferBytes);
    // The lambdas take network_ as their context object, so Qt disconnects them when the manager
    // goes.
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, network_.get(),
                     [this] { ShowState(7); });
    QObject::connect(reply_, &QNetworkReply::finished, network_.get(), [this] {
        ShowState(reply_ && reply_->error() != QNetworkReply::NoError ? 11 : 12);
    });
    ShowState(3);
    runtime_.yield();
    const double start = runtime_.now();
    const auto headersArrived = [this] {
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int code = status.toInt();
        // A redirect that is being followed is not the answer yet.
        return status.isValid() && (code < 300 || code >= 400 || reply_->isFinished());
    };
    // Each step checks for a stop and for kHeaderWaitSeconds passing since the start; either drops
    // the reply and gives no headers.
    while (reply_ && !headersArrived() && !reply_->isFinished()) {
        if (Cancelled() || runtime_.now() - start >= kHeaderWaitSeconds) {
            DropReply();
            return {};
        }
        runtime_.waitStep();
    }
    // A reply that vanished, or finished without any status, yields no headers.
    if (!reply_ || !headersArrived()) {
        return {};
    }
    // QtNetwork tells HTTP/2 from HTTP/1, but not 1.0 from 1.1.
    const bool http2 = reply_->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    // The rebuilt text is what AcceptHeaders and Transfer later search with headerValue.
    return ResponseHeaderText(
        http2 ? QStringLiteral("2") : QStringLiteral("1.1"),
        reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
        reply_->rawHeaderPairs());
}

qint64 SingleConnectionMethod::ReadChunk(PartFile& part) {
    // Each call takes at most kChunkBytes. An empty read is no error; only a failed write gives
    // -1.
    const QByteArray chunk = reply_->read(kChunkBytes);
    if (!chunk.isEmpty() && !part.write(chunk)) {
        return -1;
    }
    return chunk.size();
}

SingleConnectionMethod::Outcome SingleConnectionMethod::Stream(quint64 entryId,
                                                               const QString& target, qint64 length,
                                                               const DownloadOptions& options,
                                                               PartFile::EmptyBody empty) {
    DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    // kUnknownSize here is the mark that later tells the commit step the length was unknown.
    entry.setSizeText(length > 0 ? QString::number(length) : kUnknownSize);
    entry.setReceivedText(QStringLiteral("0"));
    runtime_.yield();
    // Taken before the part file exists, so a cut-off body under the limit never replaces a file
    // that was already there.
    const bool targetExisted = QFileInfo::exists(target);
    PartFile part(LocalFilePath(target), reply_ ? reply_->rawHeader("Content-Encoding") : "",
                  empty);
    qint64 received = 0;
    // Every failing end drops the reply and does not commit the part file, so the target stays as
    // it was.
    const auto end = [&](EntryState state, const QString& sizeText) {
        DropReply();
        entry = DownloadEntry::byId(list_, entryId);
        entry.setState(state);
        entry.setSizeText(sizeText);
        return Outcome::Ended;
    };
    for (;;) {
        if (Cancelled()) {
            return end(EntryState::Failed, kCancelledText);
        }
        // No chunk for more than kStallSeconds since lastGrowth_ fails the entry.
        if (runtime_.now() - lastGrowth_ > kStallSeconds) {
            return end(EntryState::Failed, kFailedText);
        }
        if (!reply_) {
            return end(EntryState::Failed, kFailedText);
        }
        const qint64 read = ReadChunk(part);
        if (read < 0) {
            return end(EntryState::Failed, kFailedText);
        }
        if (read == 0) {
            if (!reply_->isFinished()) {
                runtime_.waitStep();
                continue;
            }
            // The body ends only when the reply has finished and nothing is left of it.
            // An error status has delivered its page, which is kept as a web page; a
            // broken connection has not.
            if (RequestFactory::isTransportFailure(reply_->error()) ||
                (length > 0 && received < length)) {
                return end(EntryState::Failed, kFailedText);
            }
            break;
        }
        received += read;
        lastGrowth_ = runtime_.now();
        entry = DownloadEntry::byId(list_, entryId);
        entry.setReceivedText(QString::number(received));
        if (length > 0) {
            // For example, 1536 of 2048 shows 75%.
            entry.setProgressText(QString::number(received * 100 / length) + u'%');
        } else if (double(received) / kMegabyte > double(options.maxFileSizeMB)) {
            DropReply();
            entry = DownloadEntry::byId(list_, entryId);
            // The bytes so far stay only where they replace nothing.
            if (!targetExisted && part.commit()) {
                entry.setOwnedFile(target);
            }
            entry.setState(EntryState::Done);
            entry.setProgressText(kTooLarge);
            return Outcome::Ended;
        }
        runtime_.yield();
    }
    // The loop leaves only by the break above, once a whole body has been read.
    DropReply();
    entry = DownloadEntry::byId(list_, entryId);
    // The target is replaced only here, by a complete body; a failed commit fails the entry.
    if (!part.commit()) {
        entry.setState(EntryState::Failed);
        entry.setSizeText(kFailedText);
        return Outcome::Ended;
    }
    entry.setOwnedFile(target);
    entry.setState(EntryState::Done);
    // An unknown size becomes the received count, shown as 100%.
    if (entry.sizeText() == kUnknownSize) {
        entry.setSizeText(entry.receivedText());
        entry.setProgressText(QStringLiteral("100%"));
    }
    return Outcome::Done;
}

SingleConnectionMethod::Outcome SingleConnectionMethod::InetFetchWhole(
    quint64 entryId, const QString& target, const DownloadOptions& options) {
    // The first reply is dropped before the same address is requested again.
    DropReply();
    runtime_.yield();
    DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    const QString headers = StartAndWaitForHeaders(entry, options);
    entry = DownloadEntry::byId(list_, entryId);
    const qint64 length = AcceptHeaders(entry, headers, options);
    // The fallback fetches something or fails: an empty body is no file.
    if (length < 0 ||
        Stream(entryId, target, length, options, PartFile::EmptyBody::Fails) != Outcome::Done) {
        return Outcome::Ended;
    }
    entry = DownloadEntry::byId(list_, entryId);
    // The size text is taken from the file on disk after the commit.
    entry.setSizeText(QString::number(QFileInfo(target).size()));
    entry.setProgressText(QStringLiteral("100%"));
    return Outcome::Done;
}

void SingleConnectionMethod::Ending(quint64 entryId, const DownloadOptions& options) {
    DropReply();
    DownloadEntry entry = DownloadEntry::byId(list_, entryId);
    host_.showStatusText(QStringLiteral("完成下载:") + entry.name());
    // The end time is stamped whatever the outcome, for a removed entry as well.
    state_.lastTransferEnd = runtime_.now();
    // A program that ends hears no cue and logs in nowhere.
    if (!runtime_.quitRequested()) {
        AnnounceTransferEnd(host_, entry, options, true);
    }
}
