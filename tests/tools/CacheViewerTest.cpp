// The browser cache viewer on the program's fakes: its two listings, the deletion rules,
// the clearing from the menus and at the exit, and that nothing outside the cache
// folders it lists is ever deleted or changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "app/fCover.h"
#include "download/fFileDownload.h"
#include "platform/cache/UrlCache.h"
#include "search/fWebSearch.h"
#include "support/TestApp.h"
#include "tools/Form_Copy_Move.h"
#include "tools/ToolTestFiles.h"
#include "tools/fIEcache.h"

namespace {

// Root ignores permissions. For the life of this object the thread runs without the
// capabilities that let it, so that a folder that refuses a deletion refuses root too.
class PermissionsApplyToRoot {
  public:
    // Only root needs the change. If the thread is not root, or capget fails, nothing is dropped,
    // and applied() reports whether file modes already bind.
    PermissionsApplyToRoot() {
        if (geteuid() != 0 || syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        // Both data words are copied, so the permitted and inheritable sets and the second word go
        // back unchanged.
        __user_cap_data_struct bound[2] = {saved_[0], saved_[1]};
        // Both capabilities have numbers below 32, so they live in the first word; clearing them
        // from the effective set makes file modes bind root too.
        bound[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        // Stays false when capset fails, so the destructor restores only what was really changed.
        dropped_ = syscall(SYS_capset, &header_, bound) == 0;
    }
    ~PermissionsApplyToRoot() {
        if (dropped_) {
            // Puts back the effective set captured by capget, so later code runs with root's usual
            // rights again.
            syscall(SYS_capset, &header_, saved_);
        }
    }
    // Copying is deleted so the saved set is restored exactly once, by a single owner.
    PermissionsApplyToRoot(const PermissionsApplyToRoot&) = delete;
    PermissionsApplyToRoot& operator=(const PermissionsApplyToRoot&) = delete;

    bool applied() const { return geteuid() != 0 || dropped_; }

  private:
    // Version 3 takes two data structures, hence the two in saved_; pid 0 names the calling
    // thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// Rows are numbered from 1 to count(), so the loop runs to count() inclusive.
QStringList column(const ListView& list, int column) {
    QStringList texts;
    for (int position = 1; position <= list.count(); ++position) {
        texts.append(list.at(position)->columnText(column));
    }
    return texts;
}

class CacheViewer : public ::testing::Test {
  protected:
    // Loads the viewer form by its name and shows it; its lists stay empty until a listing command
    // runs.
    fIEcache* open() {
        auto* viewer = app.forms.load<fIEcache>(fIEcache::kName);
        viewer->show();
        return viewer;
    }
    // A document as the browsers keep it.
    QString cached(const QString& address, const QByteArray& bytes = "doc") {
        // The cache picks the file path for the address. The bytes are written there, and the
        // address is added to the index pointing at that file.
        const QString path = writeFile(cache().newFilePath(address), bytes);
        EXPECT_TRUE(cache().add(address, path));
        return path;
    }
    UrlCache& cache() {
        // Built on first use from the cache folder path of that moment, so useProfiles or any
        // change of cacheFolder must come before the first call.
        if (!cache_) {
            cache_ = std::make_unique<UrlCache>(app.services.paths.cacheFolder);
        }
        return *cache_;
    }
    // The current user is alice, whose home and cache lie under the profiles root
    // beside bob's; carol has no cache.
    void useProfiles() {
        AppPaths& paths = app.services.paths;
        // Every path ends in a slash, so the folder names below are joined by plain concatenation.
        paths.profilesRoot = app.temp.filePath("profiles/");
        paths.homeFolder = paths.profilesRoot + "alice/";
        paths.cacheFolder = paths.homeFolder + ".cache/Orvellin/";
        // carol's profile folder exists but has no cache inside.
        QDir().mkpath(paths.profilesRoot + "carol");
    }
    QString bobsCache() const {
        return app.services.paths.profilesRoot + "bob/.cache/Orvellin/UrlCache/";
    }

    TestApp app;

  private:
    std::unique_ptr<UrlCache> cache_;
};

}  // namespace

TEST_F(CacheViewer, TheIndexListingShowsTheNormalEntriesWithTheirFiles) {
    const QString report = "https://h.example/a/report.pdf?x=1";
    const QString page = "https://h.example/b";
    // Five bytes, so its Size column reads 5. The page's file is removed at once, so its row has
    // an empty type, size and path.
    const QString reportFile = cached(report, "12345");
    QFile::remove(cached(page));
    QFile index(cache().indexFile());
    ASSERT_TRUE(index.open(QIODevice::Append));
    // A cookie entry written straight into the index; the listing below leaves it out.
    index.write("+\t0\tc.txt\tCookie:user@h.example/\n");
    index.close();

    auto* viewer = open();
    EXPECT_EQ(viewer->caption(), "IE浏览器Cookie 缓存和历史列表-Orvellin");
    EXPECT_EQ(viewer->Label1->caption(), "000");
    EXPECT_EQ(viewer->ListView1->count(), 0);
    viewer->Command1->click();
    EXPECT_EQ(column(*viewer->ListView1, fIEcache::Url), QStringList({report, page}));
    // The type is taken from the file name, so the query after report.pdf does not hide it.
    EXPECT_EQ(column(*viewer->ListView1, fIEcache::Type), QStringList({"pdf", ""}));
    EXPECT_EQ(column(*viewer->ListView1, fIEcache::Size), QStringList({"5", ""}));
    EXPECT_EQ(column(*viewer->ListView1, fIEcache::FilePath), QStringList({reportFile, ""}));
    EXPECT_EQ(viewer->Label1->caption(), "共有2 个文件");
    EXPECT_EQ(viewer->listTag(), fIEcache::kMyCache);

    ASSERT_TRUE(index.remove());
    // A folder where the index file should be makes the listing fail, and the caption reports the
    // error with a count of 0.
    ASSERT_TRUE(QDir().mkdir(cache().indexFile()));
    viewer->Command1->click();
    EXPECT_EQ(viewer->Label1->caption(), "出错!!!共有0 个文件");
}

TEST_F(CacheViewer, DeletingRowsTakesTheirEntriesAndFilesButNeverCookies) {
    const QString first = cached("https://h.example/1.pdf");
    const QString cookie = cached("https://h.example/COOKIE/c.txt");
    const QString second = cached("https://h.example/2.doc");
    QFile::remove(cached("https://h.example/gone.xls"));
    const QString last = cached("https://h.example/3.ppt");
    auto* viewer = open();
    viewer->Command1->click();
    ListView& list = *viewer->ListView1;
    // The listing keeps the order of adding: 1 is 1.pdf, 2 the cookie, 3 is 2.doc, 4 is gone.xls
    // and 5 is 3.ppt.
    for (const int position : {1, 2, 5}) {
        list.setSelected(list.at(position), true);
    }
    viewer->Command2->click();
    EXPECT_FALSE(QFile::exists(first));
    // The cookie row was selected, yet it is not deleted.
    EXPECT_TRUE(QFile::exists(cookie));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_FALSE(QFile::exists(last));
    // Listed again: the unselected rows and the cookie remain.
    EXPECT_EQ(column(list, 0),
              QStringList({"https://h.example/COOKIE/c.txt", "https://h.example/2.doc",
                           "https://h.example/gone.xls"}));

    // A file that vanished since the listing still takes its entry with it.
    QFile::remove(second);
    viewer->Command3->click();
    // Command3 takes 2.doc and gone.xls, whose files are both gone, and again keeps only the
    // cookie.
    EXPECT_EQ(column(list, 0), QStringList({"https://h.example/COOKIE/c.txt"}));
    EXPECT_TRUE(QFile::exists(cookie));
}

TEST_F(CacheViewer, TheFolderListingShowsEveryProfilesCacheAndDeletesAllButTextFiles) {
    useProfiles();
    const QString own = cache().folder();
    // x.pdf holds 3 bytes and c.pdf holds 2; writeFile without bytes gives the 1-byte files listed
    // below.
    writeFile(own + "x.pdf", "123");
    const QString chain = writeFile(own + "a/b/c.pdf", "12");
    writeFile(own + "sub/deep/y.htm");
    const QString cookies = writeFile(own + "sub/keep/cookies.txt");
    writeFile(cache().indexFile());  // beside the folder, so never listed
    writeFile(bobsCache() + "z.doc", "12345678901");

    auto* viewer = open();
    viewer->Command7->click();
    // carol is absent: she has a profile folder but no cache.
    EXPECT_EQ(column(*viewer->ListView2, 0), QStringList({"alice", "bob"}));
    EXPECT_EQ(column(*viewer->ListView2, 1), QStringList({own, bobsCache()}));
    // Subfolders come level by level, so a/b follows sub.
    EXPECT_EQ(column(*viewer->ListView3, 0), QStringList({own + "a", own + "sub", own + "a/b",
                                                          own + "sub/deep", own + "sub/keep"}));
    const ListView& list = *viewer->ListView1;
    // Files come in walk order: alice's cache root, then a/b, sub/deep and sub/keep, then bob's
    // cache.
    EXPECT_EQ(column(list, 0),
              QStringList({"用户:alice", "用户:alice", "用户:alice", "用户:alice", "用户:bob"}));
    EXPECT_EQ(column(list, fIEcache::Type), QStringList({"pdf", "pdf", "htm", "txt", "doc"}));
    EXPECT_EQ(column(list, fIEcache::Size), QStringList({"3", "2", "1", "1", "11"}));
    EXPECT_EQ(column(list, fIEcache::FilePath),
              QStringList(
                  {own + "x.pdf", chain, own + "sub/deep/y.htm", cookies, bobsCache() + "z.doc"}));
    EXPECT_EQ(viewer->Label1->caption(), "共有5 个文件");
    EXPECT_EQ(viewer->listTag(), fIEcache::kAllCaches);

    viewer->Command3->click();
    // Only the text file remains.
    EXPECT_EQ(column(list, fIEcache::FilePath), QStringList({cookies}));
    // Deepest first: a/b goes before a, which is then empty too.
    EXPECT_FALSE(QFileInfo::exists(own + "a"));
    EXPECT_FALSE(QFileInfo::exists(own + "sub/deep"));
    // sub/keep still holds cookies.txt, so it is not removed.
    EXPECT_TRUE(QFileInfo::exists(own + "sub/keep"));
    // Bob's cache folder itself stays, though its file is gone.
    EXPECT_TRUE(QFileInfo(bobsCache()).isDir());
    EXPECT_TRUE(QFileInfo::exists(cache().indexFile()));
}

TEST_F(CacheViewer, ACacheOutsideTheHomeFolderIsTheOnlyOneListed) {
    // TestApp's cache folder lies beside its home folder, not in it.
    useProfiles();
    // Changed before cache() is first called, so the UrlCache is built on this folder.
    app.services.paths.cacheFolder = app.temp.filePath("elsewhere/Orvellin/");
    writeFile(bobsCache() + "z.doc");
    auto* viewer = open();
    viewer->Command7->click();
    // Bob's cache is not listed, and alice's new folder holds nothing yet.
    EXPECT_EQ(viewer->ListView2->count(), 0);
    EXPECT_EQ(viewer->Label1->caption(), "共有0 个文件");
    // Closed, so the listing after the next open starts from an empty view.
    viewer->close();

    writeFile(cache().folder() + "a.pdf");
    viewer = open();
    viewer->Command7->click();
    // Once it holds a file, it is listed as alice's, and bob's still is not.
    EXPECT_EQ(column(*viewer->ListView2, 0), QStringList({"alice"}));
    EXPECT_EQ(column(*viewer->ListView1, fIEcache::FilePath),
              QStringList({cache().folder() + "a.pdf"}));
}

TEST_F(CacheViewer, NothingOutsideTheCacheFoldersIsDeletedOrChanged) {
    useProfiles();
    const QString own = cache().folder();
    // Alice's own files, which links in her cache and in the other users' point at.
    const QString documents = app.services.paths.homeFolder + "Documents/";
    const QString victim = writeFile(documents + "victim.pdf");
    // Read-only for the owner, with its mode saved, so any change made to it in order to delete it
    // would show.
    ASSERT_TRUE(QFile::setPermissions(victim, QFile::ReadOwner));
    const QFile::Permissions victimMode = QFile::permissions(victim);
    const QString inFolder = writeFile(documents + "dir/victim.doc");
    QDir().mkpath(own);
    ASSERT_EQ(symlink(QFile::encodeName(victim).constData(),
                      QFile::encodeName(own + "link.pdf").constData()),
              0);
    ASSERT_EQ(symlink(QFile::encodeName(documents + "dir").constData(),
                      QFile::encodeName(own + "linked").constData()),
              0);
    // A tampered index: one entry names the link, one a path out of the folder.
    writeFile(cache().indexFile(),
              "+\t1\tlink.pdf\thttps://evil.example/link\n"
              "+\t1\t../../../Documents/victim.pdf\thttps://evil.example/up\n");
    // Bad names, a read-only file and a read-only folder inside are no obstacle.
    const QString lineBreak = writeFile(own + "a\nb.pdf");
    ASSERT_TRUE(QFile::setPermissions(lineBreak, QFile::ReadOwner));
    const QString readOnly = writeFile(own + "ro/inner.pdf");
    // Read and execute only, so removing inner.pdf needs a write right on ro that the folder does
    // not give at first.
    ASSERT_TRUE(QFile::setPermissions(own + "ro", QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray notUtf8 = QFile::encodeName(own) + "bad\xff.pdf";
    // Created through raw bytes, since a QString cannot carry this name.
    const int fd = ::open(notUtf8.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Bob's cache is a folder when it is listed and a link to alice's documents when it
    // is deleted; carol's is reached through a link from the start.
    const QString bobs = writeFile(bobsCache() + "victim.pdf");
    // Carol's cache lies inside alice's documents and is reached only through the .cache link made
    // below.
    const QString carols = writeFile(documents + "cache/Orvellin/UrlCache/kept.pdf");
    ASSERT_EQ(
        symlink(QFile::encodeName(documents + "cache").constData(),
                QFile::encodeName(app.services.paths.profilesRoot + "carol/.cache").constData()),
        0);

    // Created after the setup, which runs with root's usual rights. It is destroyed at the end of
    // the body, before the fixture's cleanup.
    const PermissionsApplyToRoot permissions;
    ASSERT_TRUE(permissions.applied()) << "the read-only folder would be no test as root";
    auto* viewer = open();
    viewer->Command1->click();
    viewer->Command3->click();
    // Command1 lists the tampered index and Command3 deletes its rows before the folder listing.
    viewer->Command7->click();
    EXPECT_EQ(column(*viewer->ListView2, 0), QStringList({"alice", "bob"}));
    // Neither the links nor what lies behind them.
    EXPECT_EQ(column(*viewer->ListView1, fIEcache::FilePath),
              QStringList({lineBreak, readOnly, bobs}));
    ASSERT_TRUE(QDir().rename(bobsCache(), bobsCache().chopped(1) + "-old"));
    // bobs still names bob's cache followed by victim.pdf, which through this link is now alice's
    // victim itself.
    ASSERT_EQ(symlink(QFile::encodeName(documents).constData(),
                      QFile::encodeName(bobsCache().chopped(1)).constData()),
              0);
    // Deleting the listed rows must not follow the swapped link; the victim below survives.
    viewer->Command3->click();
    // Listed again after the deletion, bob's cache is now a link and is left out.
    EXPECT_EQ(column(*viewer->ListView2, 0), QStringList({"alice"}));

    EXPECT_TRUE(QFile::exists(victim));
    // Its mode is unchanged, not only its existence.
    EXPECT_EQ(QFile::permissions(victim), victimMode);
    EXPECT_TRUE(QFile::exists(inFolder));
    EXPECT_TRUE(QFile::exists(carols));
    EXPECT_FALSE(QFile::exists(lineBreak));
    EXPECT_FALSE(QFile::exists(readOnly));
    EXPECT_FALSE(QFileInfo::exists(own + "ro"));
    // Qt's directory listing leaves out names that are not UTF-8: such a file stays.
    EXPECT_EQ(unlink(notUtf8.constData()), 0);
    // The links were skipped, not followed.
    EXPECT_TRUE(QFileInfo(own + "link.pdf").isSymLink());
    EXPECT_TRUE(QFileInfo(own + "linked").isSymLink());
}

TEST_F(CacheViewer, TheMenusClearEveryListedCacheAndTheExitOnlyTheCurrentUsers) {
    useProfiles();
    const auto fill = [this] {
        cached("https://h.example/a.pdf");
        writeFile(cache().folder() + "orphan.doc");
        return writeFile(bobsCache() + "z.doc");
    };
    const auto emptied = [this] {
        // Both the index and the folder of the current user must be empty.
        return cache().entries()->isEmpty() && QDir(cache().folder()).isEmpty();
    };
    auto* search = app.forms.load<fWebSearch>(fWebSearch::kName);
    // The viewer opened from the menu comes up modal with nothing listed.
    app.dialogs.expectModal(fIEcache::kName, [](Window& window) {
        EXPECT_EQ(static_cast<fIEcache&>(window).ListView1->count(), 0);
        window.close();
    });
    search->menu查看IE浏览器缓存->click();

    QString bobs = fill();
    // Set up before the click, since the message appears while the menu command runs.
    app.dialogs.expectMessage("IE缓存清空完毕！");
    search->menu清空IE浏览器缓存->click();
    EXPECT_TRUE(emptied());
    EXPECT_FALSE(QFile::exists(bobs));
    // The clear also unloads the viewer form.
    EXPECT_FALSE(app.forms.IsFormLoaded(fIEcache::kName));
    // One call to clear the browsers' HTTP cache per clear so far.
    EXPECT_EQ(app.browsers.httpCacheClears(), 1);

    bobs = fill();
    auto* download = app.forms.load<fFileDownload>(fFileDownload::kName);
    app.dialogs.expectMessage("IE缓存清空完毕！");
    download->menu清空浏览器缓存->click();
    EXPECT_TRUE(emptied());
    EXPECT_FALSE(QFile::exists(bobs));

    bobs = fill();
    auto* cover = app.forms.load<fCover>(fCover::kName);
    // Closing the cover clears only alice's cache; bob's file is still there.
    cover->close();
    EXPECT_TRUE(emptied());
    EXPECT_TRUE(QFile::exists(bobs));
    // Three clears: one from each menu and one from the exit.
    EXPECT_EQ(app.browsers.httpCacheClears(), 3);
    // Every expected dialog was shown, and the exit showed no message.
    EXPECT_EQ(app.dialogs.pending(), 0);
}

TEST_F(CacheViewer, SizesSortInNumericOrderAndShowWithoutZeros) {
    // As text, 10 and 100 would sort before 9, so this order checks a numeric sort.
    for (const int size : {100, 9, 10}) {
        writeFile(cache().folder() + QString::number(size), QByteArray(size, 'x'));
    }
    auto* viewer = open();
    viewer->Command7->click();
    // columnClick takes the column number one above the index column() uses; the first click sorts
    // from largest to smallest.
    viewer->ListView1->columnClick(fIEcache::Size + 1);
    EXPECT_EQ(column(*viewer->ListView1, fIEcache::Size), QStringList({"100", "10", "9"}));
    viewer->ListView1->columnClick(fIEcache::Size + 1);
    EXPECT_EQ(column(*viewer->ListView1, fIEcache::Size), QStringList({"9", "10", "100"}));
}

TEST_F(CacheViewer, CopyingHandsTheSelectedFilesToTheCopyTool) {
    const QString kept = cached("https://h.example/a.pdf");
    QFile::remove(cached("https://h.example/gone.pdf"));
    auto* viewer = open();
    viewer->Command1->click();
    // Both rows are selected, but gone.pdf has no file, so only kept is handed over.
    viewer->ListView1->selectAll(true);
    app.dialogs.expectModal(Form_Copy_Move::kName, [&](Window& window) {
        auto& copy = static_cast<Form_Copy_Move&>(window);
        EXPECT_EQ(copy.caption(), "复制文件：1 个文件...");
        EXPECT_EQ(copy.Files, QStringList({kept}));
        EXPECT_FALSE(copy.MoveMode);
        window.close();
    });
    viewer->Command6->click();

    viewer->ListView1->selectAll(false);
    app.dialogs.expectModal(Form_Copy_Move::kName, [](Window& window) {
        EXPECT_EQ(window.caption(), "复制文件：0 个文件...");
        window.close();
    });
    // With nothing selected, the copy tool still opens, with 0 files.
    viewer->Command6->click();
}

TEST_F(CacheViewer, ClosingDuringADeletionStopsItAtTheNextRow) {
    const QString first = cached("https://h.example/1.pdf");
    const QString second = cached("https://h.example/2.pdf");
    auto* viewer = open();
    viewer->Command1->click();
    // The close is posted, so it runs while Command3 is working, after the first row.
    app.runtime.post([viewer] { viewer->close(); });
    viewer->Command3->click();
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    // The form is already unloaded, though its window goes only after the yield.
    EXPECT_FALSE(app.forms.IsFormLoaded(fIEcache::kName));
    app.runtime.yield();  // the window goes once its command has returned
}
