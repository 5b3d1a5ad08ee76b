// The URL cache on disk: what one instance enters another one reads, the index stays
// small through long runs of deletions, and a broken or tampered index neither stops
// the reading nor names a file outside the folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/cache/UrlCache.h"
#include "support/TestChild.h"

namespace {

// NewOnly makes the open fail if a file already exists at the fresh path, instead of overwriting
// it. Every failed step returns an empty string, which callers check with isEmpty; the file is
// closed before add so it is complete on disk when it is entered.
QString store(UrlCache& cache, const QString& address, const QByteArray& bytes) {
    const QString path = cache.newFilePath(address);
    QFile file(path);
    if (!file.open(QIODevice::NewOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    file.close();
    return cache.add(address, path) ? path : QString();
}

// Lists the addresses in index order; it unwraps entries() with value() and is used only where the
// index can be read.
QStringList addresses(UrlCache& cache) {
    QStringList result;
    const auto entries = cache.entries();
    for (const UrlCache::Entry& entry : entries.value()) {
        result.append(entry.address);
    }
    return result;
}

}  // namespace

TEST(UrlCache, WhatOneInstanceEntersAnotherReadsAndALaterEntryReplacesAnEarlierOne) {
    QTemporaryDir dir;
    UrlCache browser(dir.path() + "/cache");
    // The second instance's folder ends in a slash and the first's does not; both reach the same
    // index, as viewer reading browser's entry below shows.
    UrlCache viewer(dir.path() + "/cache/");
    // The documents in their folder, the index beside it.
    EXPECT_EQ(browser.folder(), dir.path() + "/cache/UrlCache/");
    EXPECT_EQ(browser.indexFile(), dir.path() + "/cache/UrlCache.index");
    const QString report = "https://h.example/a/report.pdf?x=1";
    const QString first = store(browser, report, "one");
    ASSERT_FALSE(first.isEmpty());
    // The stored name keeps the ".pdf" of the address's path, even though the address ends in a
    // query.
    EXPECT_TRUE(first.startsWith(browser.folder()) && first.endsWith(".pdf"));
    const QString page = store(browser, "https://h.example/b", "two");
    EXPECT_EQ(viewer.localFile(report), first);

    // Entering an address again gives a new file, deletes the earlier one and moves the address
    // behind "/b" in the index order.
    const QString second = store(browser, report, "three");
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(addresses(viewer), QStringList({"https://h.example/b", report}));
    EXPECT_EQ(viewer.localFile(report), second);

    // The duplicate and the unknown address do not add to the count, so three addresses remove 1
    // entry; a second removal finds nothing and returns 0.
    EXPECT_EQ(viewer.remove({"https://h.example/b", "https://h.example/b", "https://none"}), 1);
    EXPECT_EQ(viewer.remove({"https://h.example/b"}), 0);
    EXPECT_EQ(browser.localFile("https://h.example/b"), QString());
    EXPECT_TRUE(QFile::exists(page));  // the file is the caller's to delete

    // Neither a line break in an address nor a file outside the folder gets in.
    EXPECT_FALSE(browser.add("https://h.example/\nx", browser.newFilePath("x")));
    EXPECT_FALSE(browser.add("https://h.example/c", dir.path() + "/elsewhere.pdf"));
    // A new instance reads the index from disk and finds only the report: "/b" was removed and
    // neither refused add left a trace.
    UrlCache fresh(dir.path() + "/cache");
    EXPECT_EQ(addresses(fresh), QStringList({report}));
}

// 400 adds and 390 removals would be 790 lines if each were appended; fewer than 100 lines for the
// 10 left shows that removals rewrite the index compactly.
TEST(UrlCache, DeletingManyEntriesLeavesASmallIndex) {
    QTemporaryDir dir;
    UrlCache cache(dir.path());
    for (int i = 0; i < 400; ++i) {
        ASSERT_FALSE(
            store(cache, QStringLiteral("https://h.example/%1.pdf").arg(i), "x").isEmpty());
    }
    // One by one, and many at once.
    for (int i = 0; i < 190; ++i) {
        ASSERT_EQ(cache.remove({QStringLiteral("https://h.example/%1.pdf").arg(i)}), 1);
    }
    QStringList many;
    for (int i = 190; i < 390; ++i) {
        many.append(QStringLiteral("https://h.example/%1.pdf").arg(i));
    }
    EXPECT_EQ(cache.remove(many), 200);
    EXPECT_EQ(addresses(cache).size(), 10);
    UrlCache fresh(dir.path());
    // The rewritten index, read by a new instance, yields the same addresses in the same order.
    EXPECT_EQ(addresses(fresh), addresses(cache));
    QFile index(cache.indexFile());
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_LT(index.readAll().count('\n'), 100);
}

TEST(UrlCache, ARewriteOfTheIndexKeepsWhatAnotherProcessEntersMeanwhile) {
    QTemporaryDir dir;
    // A child process enters this many entries into the same folder while this process keeps
    // rewriting the index.
    constexpr int kChildEntries = 1000;
    QProcess child;
    child.start(TestChild::program(),
                {QStringLiteral("add-to-cache"), dir.path(), QString::number(kChildEntries)});
    ASSERT_TRUE(child.waitForStarted());
    // Entries entered and deleted again: each deletion rewrites the index.
    UrlCache cache(dir.path());
    // Rounds continue until the child has exited; each round adds 40 entries and removes them
    // again.
    for (int round = 0; child.state() != QProcess::NotRunning; ++round) {
        QStringList mine;
        for (int i = 0; i < 40; ++i) {
            mine.append(QStringLiteral("https://h.example/%1/%2.pdf").arg(round).arg(i));
            ASSERT_FALSE(store(cache, mine.constLast(), "x").isEmpty());
        }
        cache.remove(mine);
        // A zero timeout lets QProcess notice the child's exit without blocking, so the loop
        // condition can turn false.
        child.waitForFinished(0);
    }
    ASSERT_EQ(child.exitCode(), 0);
    // This process removes its own entries every round, so exactly the child's count must remain;
    // a lost child entry would show up as a smaller size.
    EXPECT_EQ(addresses(cache).size(), kChildEntries);
}

TEST(UrlCache, BrokenLinesAreSkippedAndNamesThatLeaveTheFolderNameNoFile) {
    QTemporaryDir dir;
    UrlCache cache(dir.path());
    QFile index(cache.indexFile());
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // A line is "+", a flag, a file name and an address, or "-" and an address. Of the ten lines
    // five are kept: good.pdf, the cookie (flag 0), ../outside.pdf, /etc/passwd and tab.pdf.
    // Garbage, flag 2, a missing address, the removal of an address never entered and the
    // unfinished last line are skipped.
    index.write(
        "+\t1\tgood.pdf\thttps://a/good.pdf\n"
        "garbage\n"
        "+\t2\tx.pdf\thttps://a/bad-flag\n"
        "+\t1\tno-address\n"
        "+\t0\tcookie.txt\tCookie:user@a/\n"
        "+\t1\t../outside.pdf\thttps://a/up\n"
        "+\t1\t/etc/passwd\thttps://a/absolute\n"
        "-\thttps://a/never-entered\n"
        "+\t1\ttab.pdf\thttps://a/x\ty\n"
        "+\t1\tcut");
    index.close();
    const auto entries = cache.entries();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 5);
    EXPECT_EQ(entries->at(0).localFile, cache.folder() + "good.pdf");
    // Flag 1 is expected to give normal true, flag 0 normal false.
    EXPECT_TRUE(entries->at(0).normal);
    EXPECT_EQ(entries->at(1).address, "Cookie:user@a/");
    EXPECT_FALSE(entries->at(1).normal);
    EXPECT_EQ(entries->at(2).address, "https://a/up");
    // A name that leaves the folder is kept as an entry but with no local file.
    EXPECT_EQ(entries->at(2).localFile, QString());
    EXPECT_EQ(cache.localFile("https://a/absolute"), QString());
    // Everything after the third tab is the address, tab included.
    EXPECT_EQ(entries->at(4).address, "https://a/x\ty");

    // An index that cannot be read is an error, not an empty cache.
    ASSERT_TRUE(index.remove());
    // A folder at the index's path cannot be read as a file: entries() reports failure and add
    // refuses, rather than starting from an empty index.
    ASSERT_TRUE(QDir().mkdir(cache.indexFile()));
    EXPECT_FALSE(cache.entries());
    EXPECT_FALSE(cache.add("https://a/new.pdf", cache.newFilePath("https://a/new.pdf")));
}
