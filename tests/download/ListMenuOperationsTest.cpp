// The list menu's operations on the download list: which entries each item of the
// re-download, removal and deletion families treats, and what it does to them.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include "DownloadTestSupport.h"
#include "download/DownloadList.h"
#include "download/DownloadListOperations.h"
#include "download/DownloadListTools.h"

namespace {

// One row of a test list. The key also becomes the entry's name and, with the type, its file name
// (a.pdf for key a). size doubles as the received text, so every sample looks complete unless a
// test changes it.
struct Sample {
    const char* key;
    EntryState state;
    const char* type;
    bool selected = false;
    const char* size = "1000";
};

// The entries of `samples`, named after their keys, each with its file on disk that
// the program did not make.
struct SampleList : DownloadListFixture {
    // Samples are added in the given order, so position 1 is the first sample. Size and received
    // text get the same value and progress reads 100%, so every entry looks finished whatever its
    // state. The deletion tests later expect the file written at EntryFilePath to vanish or stay.
    explicit SampleList(std::initializer_list<Sample> samples) {
        for (const Sample& sample : samples) {
            const QString key = QString::fromUtf8(sample.key);
            DownloadEntry entry = add(key, key, QString::fromUtf8(sample.type));
            entry.setState(sample.state);
            entry.setSizeText(QString::fromUtf8(sample.size));
            entry.setReceivedText(QString::fromUtf8(sample.size));
            entry.setProgressText(QStringLiteral("100%"));
            list.setSelected(entry.row(), sample.selected);
            EXPECT_TRUE(WriteFile(EntryFilePath(entry), "content"));
        }
    }
    // Positions are 1-based, as every loop over the list here shows.
    DownloadEntry entry(int position) { return DownloadEntry(list, list.at(position)); }
    // The entries whose columns were emptied, as "key:type:state".
    QString treated() {
        // Emptied size text marks a treated entry: the operations clear it, and untreated entries
        // keep the sample's size. The state is printed as its integer, so the expected strings
        // compare numbers.
        QStringList result;
        for (int position = 1; position <= list.count(); ++position) {
            const DownloadEntry e = entry(position);
            if (e.sizeText().isEmpty()) {
                result << e.name() + u':' + e.type() + u':' + QString::number(int(e.state()));
            }
        }
        return result.join(u' ');
    }
    // Keys in list order, used to check which entries a removal kept and that the survivors kept
    // their order.
    QStringList keys() {
        QStringList result;
        for (int position = 1; position <= list.count(); ++position) {
            result << list.at(position)->key();
        }
        return result;
    }
};

// One- and two-letter aliases keep each sample table in aligned columns.
constexpr EntryState W = EntryState::Waiting;
constexpr EntryState D = EntryState::Downloading;
constexpr EntryState Ok = EntryState::Done;
constexpr EntryState F = EntryState::Failed;

}  // namespace

TEST(ListMenuOperations, RedownloadItemsRequeueTheirEntries) {
    const std::initializer_list<Sample> samples = {
        {"a", Ok, "pdf"},       {"b", F, "pdf"},       {"c", W, "pdf"},  {"d", D, "pdf"},
        {"e", Ok, "HTM"},       {"f", Ok, "xml"},      {"g", F, "html"}, {"h", W, "htm"},
        {"i", Ok, "pdf", true}, {"j", W, "pdf", true}, {"k", F, "XML"},  {"l", D, "htm", true},
    };
    // Traced from the samples, Selected takes only i, since the selected j is waiting and l is
    // downloading. Failed takes b, g and k. WebPages takes e, f, g and k but not the waiting h.
    // FailedOrWebPages takes b, e, g and k but not f. In these results htm and html types become
    // xxx under every item, while xml ones do so only under WebPages.
    const std::pair<RequeueChoice, const char*> cases[] = {
        {RequeueChoice::Selected, "i:pdf:1"},
        {RequeueChoice::Failed, "b:pdf:1 g:xxx:1 k:XML:1"},
        {RequeueChoice::WebPages, "e:xxx:1 f:xxx:1 g:xxx:1 k:xxx:1"},
        {RequeueChoice::FailedOrWebPages, "b:pdf:1 e:xxx:1 g:xxx:1 k:XML:1"},
    };
    // A fresh list for each case, because each operation changes the entries the next case would
    // read.
    for (const auto& [choice, expected] : cases) {
        SampleList f(samples);
        RequeueEntries(f.list, choice);
        EXPECT_EQ(f.treated(), expected) << int(choice);
        // None of the files was the program's own: they all stay.
        EXPECT_TRUE(QFile::exists(f.dir() + "b.pdf"));
        EXPECT_TRUE(f.list.visible());
    }
}

// With a limit of 5000, whole (done, 4000 of 4000) and commas (failed, size 4,000, received 4000)
// are requeued. partial stops at 3000 of 4000, failed has no number as its size and waiting is not
// finished. limit, at exactly 5000, is not below the limit, so none of these four is touched.
TEST(ListMenuOperations, TheSizeRedownloadTakesWholeFilesBelowTheLimit) {
    SampleList f({{"whole", Ok, "pdf", false, "4000"},
                  {"commas", F, "pdf", false, "4,000"},
                  {"partial", Ok, "pdf", false, "4000"},
                  {"failed", F, "pdf", false, "下载失败"},
                  {"waiting", W, "pdf", false, "4000"},
                  {"limit", Ok, "pdf", false, "5000"}});
    // Position 2 is commas: its size keeps the comma while its received text is plain, and the
    // expected result still counts it as whole.
    f.entry(2).setReceivedText("4000");
    f.entry(3).setReceivedText("3000");
    RequeueSmallFiles(f.list, 5000);
    EXPECT_EQ(f.treated(), "whole:pdf:1 commas:pdf:1");
}

// From the samples, Selected drops d and g, and Done drops the finished a, b and d. NotDone drops
// c, e, f and g, the downloading f included, and Failed drops e and g. The survivors keep their
// order.
TEST(ListMenuOperations, RemovalItemsRemoveNeighbouringMatchesAndKeepTheFiles) {
    const std::initializer_list<Sample> samples = {
        {"a", Ok, "pdf"}, {"b", Ok, "pdf"}, {"c", W, "pdf"},       {"d", Ok, "pdf", true},
        {"e", F, "pdf"},  {"f", D, "pdf"},  {"g", F, "pdf", true},
    };
    const std::pair<RemovalChoice, QStringList> cases[] = {
        {RemovalChoice::Selected, {"a", "b", "c", "e", "f"}},
        {RemovalChoice::Done, {"c", "e", "f", "g"}},
        {RemovalChoice::NotDone, {"a", "b", "d"}},
        {RemovalChoice::Failed, {"a", "b", "c", "d", "f"}},
    };
    for (const auto& [choice, expected] : cases) {
        SampleList f(samples);
        RemoveEntries(f.list, choice);
        EXPECT_EQ(f.keys(), expected) << int(choice);
        // a and g are each removed by some case, yet their files stay on disk.
        EXPECT_TRUE(QFile::exists(f.dir() + "a.pdf") && QFile::exists(f.dir() + "g.pdf"));
    }
}

TEST(ListMenuOperations, DeletionItemsDeleteTheFilesAndLeaveDownloadingEntriesAlone) {
    const std::initializer_list<Sample> samples = {
        {"a", Ok, "htm"}, {"b", F, "XML"},        {"c", W, "html"},      {"d", Ok, "pdf"},
        {"e", F, "pdf"},  {"f", Ok, "pdf", true}, {"g", D, "pdf", true}, {"h", F, "pdf", true},
    };
    // Traced from the samples, WebPages takes a (htm) and b (XML) but not the waiting c, and
    // Failed takes b, e and h. Selected takes f and h but not g. Selected leaves both its entries
    // at state 1, as the re-download items do, while WebPages and Failed leave done and failed
    // entries at two different numbers.
    const std::pair<DeletionChoice, const char*> cases[] = {
        {DeletionChoice::WebPages, "a:htm:3 b:XML:4"},
        {DeletionChoice::Failed, "b:XML:4 e:pdf:4 h:pdf:4"},
        // A downloading entry is left alone: a second transfer would start for it.
        {DeletionChoice::Selected, "f:pdf:1 h:pdf:1"},
    };
    for (const auto& [choice, expected] : cases) {
        SampleList f(samples);
        DeleteEntryFiles(f.list, choice);
        EXPECT_EQ(f.treated(), expected) << int(choice);
        // After each case, a file is gone exactly when its entry's size text was emptied, and
        // progress is emptied together with size.
        for (int position = 1; position <= f.list.count(); ++position) {
            const DownloadEntry entry = f.entry(position);
            EXPECT_EQ(QFile::exists(EntryFilePath(entry)), !entry.sizeText().isEmpty());
            EXPECT_EQ(entry.progressText().isEmpty(), entry.sizeText().isEmpty());
        }
    }

    SampleList sizes({{"small", Ok, "pdf", false, "4096"},
                      {"running", D, "pdf", false, "1024"},
                      {"limit", Ok, "pdf", false, "5120"},
                      {"failed", F, "pdf", false, "下载失败"}});
    // With 5 against sizes in bytes, small at 4096 is treated while limit at 5120, which is 5 ×
    // 1024, is not: the limit reads as kilobytes and is exclusive. running is downloading and
    // failed has no numeric size, so both are skipped, and running's file stays.
    DeleteSmallFiles(sizes.list, 5);
    EXPECT_EQ(sizes.treated(), "small:pdf:1");
    EXPECT_TRUE(QFile::exists(sizes.dir() + "running.pdf"));
}

TEST(ListMenuOperations, ShuffleMovesEveryEntryKeepingItsIdFileAndFields) {
    DownloadListFixture f;
    QHash<quint64, QString> owned;
    // Forty entries each own a file named after them. owned maps each id to that path, so a
    // shuffle that mixed fields between rows would show up.
    for (int i = 0; i < 40; ++i) {
        DownloadEntry entry = f.add(QString::number(i), QString::number(i), "pdf");
        entry.setOwnedFile(f.dir() + QString::number(i) + ".pdf");
        owned.insert(entry.id(), entry.ownedFile());
    }
    // Row pointers in their original order, to tell whether any position now holds a different
    // row.
    const QList<ListRow*> before = [&] {
        QList<ListRow*> rows;
        for (int position = 1; position <= f.list.count(); ++position) {
            rows << f.list.at(position);
        }
        return rows;
    }();
    // A fixed seed makes the order reproducible, so moved and the expectations on it hold on every
    // run.
    QRandomGenerator random(7);
    ShuffleList(f.list, random);
    ASSERT_EQ(f.list.count(), 40);
    bool moved = false;
    for (int position = 1; position <= f.list.count(); ++position) {
        const DownloadEntry entry(f.list, f.list.at(position));
        EXPECT_EQ(entry.ownedFile(), owned.value(entry.id()));
        EXPECT_EQ(entry.name() + ".pdf", entry.ownedFile().section(u'/', -1));
        // byId must still find the row at its new position, so the id lookup follows the move.
        EXPECT_EQ(DownloadEntry::byId(f.list, entry.id()).row(), entry.row());
        moved = moved || entry.row() != before[position - 1];
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(f.list.visible());
}

TEST(ListMenuOperations, AShuffleOfALongerListMovesTenThousandAndLeavesTheRestInFront) {
    DownloadListFixture f;
    // Twice kShuffleMoves entries, so exactly half are moved and half can stay in front.
    constexpr int kEntries = 2 * kShuffleMoves;
    for (int i = 0; i < kEntries; ++i) {
        f.add(QString::number(i), QString::number(i), "pdf");
    }
    QRandomGenerator random(7);
    ShuffleList(f.list, random);
    ASSERT_EQ(f.list.count(), kEntries);
    // Keys are the insertion indexes, so original(position) tells which entry now sits at a
    // position.
    const auto original = [&](int position) { return f.list.at(position)->key().toInt(); };
    // The entries never picked stay in front in their order: exactly the first
    // kEntries - kShuffleMoves positions rise (a moved entry after them almost surely
    // breaks the rise, the seed fixes that it does).
    const int unmoved = kEntries - kShuffleMoves;
    for (int position = 2; position <= unmoved; ++position) {
        ASSERT_LT(original(position - 1), original(position)) << position;
    }
    EXPECT_GT(original(unmoved), original(unmoved + 1));
    // Each index appearing once shows that no entry was lost or duplicated.
    QSet<int> all;
    for (int position = 1; position <= kEntries; ++position) {
        all.insert(original(position));
    }
    EXPECT_EQ(all.size(), kEntries);
}

TEST(ListMenuOperations, ReplacingAddressesKeepsKeysUniqueFirstEntryFirst) {
    DownloadListFixture f;
    // The first argument is the entry's address and key, as the findByKey check at the end shows.
    // taken's referrer also holds abc, in another case.
    DownloadEntry taken = f.add("http://a/ABC.pdf", "taken", "pdf");
    taken.setReferrer("http://r/Abc/");
    DownloadEntry holder = f.add("http://a/xyz.pdf", "holder", "pdf");
    DownloadEntry both = f.add("http://b/abc.pdf|http://c/aBc.pdf", "both", "pdf");
    DownloadEntry first = f.add("http://d/abc", "first", "pdf");
    DownloadEntry second = f.add("http://d/ABC", "second", "pdf");
    // Nothing left to download from: it keeps its address too.
    DownloadEntry whole = f.add("http://e/", "whole", "pdf");

    // Replacing the whole address with nothing would leave whole without an address, so it keeps
    // it, yet the call still reports 1.
    EXPECT_EQ(ReplaceInAddresses(f.list, "http://e/", ""), 1);
    EXPECT_EQ(whole.addresses(), "http://e/");
    // abc is replaced with xyz in any case. taken would take holder's key and second would take
    // first's new key, so both keep their addresses. both (two addresses joined by |) and first
    // change, which makes the 2. taken's referrer is rewritten even though its address is not.
    EXPECT_EQ(ReplaceInAddresses(f.list, "abc", "xyz"), 2);
    EXPECT_EQ(taken.addresses(), "http://a/ABC.pdf");
    EXPECT_EQ(taken.referrer(), "http://r/xyz/");
    EXPECT_EQ(holder.addresses(), "http://a/xyz.pdf");
    EXPECT_EQ(both.addresses(), "http://b/xyz.pdf|http://c/xyz.pdf");
    EXPECT_EQ(first.addresses(), "http://d/xyz");
    EXPECT_EQ(second.addresses(), "http://d/ABC");
    // The index follows: a transfer finds its entry by id, a new hand-over by key.
    EXPECT_EQ(f.list.findByKey("http://d/xyz"), first.row());
    EXPECT_EQ(DownloadEntry::byId(f.list, both.id()).row(), both.row());
}
