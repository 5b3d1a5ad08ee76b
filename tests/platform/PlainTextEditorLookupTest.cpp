// The desktop's text editor: the default application for text/plain as the freedesktop
// MIME applications rules find it, in a folder tree of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/desktop/DefaultApplications.h"

namespace {

const QString kText = QStringLiteral("text/plain");

struct TreeFile {
    const char* path;
    const char* content;
};

// Builds a minimal desktop entry with the fixed keys Type, Name and Exec, then the extra text as
// further lines; for example application("a", "MimeType=text/plain;") adds that MimeType line
// after Exec. The Name is always Editor, which the %c case below relies on.
QString application(const char* exec, const char* extra = "") {
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Editor\nExec=%1\n%2\n")
        .arg(QString::fromUtf8(exec), QString::fromUtf8(extra));
}

// The user's folders under home/, the system's under etc/ and usr/.
XdgDirectories directoriesIn(const QTemporaryDir& root, const QStringList& desktops) {
    // Each system location is a one-element list, so a lookup sees exactly one system folder under
    // etc/xdg and one under usr/share, and the desktops list decides which desktop-specific lists
    // are consulted.
    return XdgDirectories{root.filePath("home/config"),
                          {root.filePath("etc/xdg")},
                          root.filePath("home/data"),
                          {root.filePath("usr/share")},
                          desktops};
}

// Parent folders are created first, so nested case paths such as
// usr/share/applications/kde4/theirs.desktop can be written into a fresh temporary folder.
// ASSERT_TRUE in a void helper returns only from this helper, so the calling test continues after
// a failed open.
void write(const QTemporaryDir& root, const QString& path, const QString& content) {
    const QString full = root.filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
}

// Reduces a lookup to one comparable string: the first word of the chosen entry's command for a
// sample file, or "none" when no entry was found.
QString program(const std::optional<DesktopEntry>& entry) {
    return entry ? entry->command(QStringLiteral("/f.txt")).first() : QStringLiteral("none");
}

}  // namespace

TEST(PlainTextEditorLookup, FindsTheMostPreferredStartableApplication) {
    const QString apps = QStringLiteral("usr/share/applications/");
    const QString userApps = QStringLiteral("home/data/applications/");
    struct Case {
        const char* what;
        QList<QPair<QString, QString>> files;
        QStringList desktops;
        const char* expected;
    };
    // In the second case the system list names kde4-theirs.desktop while the file lies in
    // kde4/theirs.desktop, so "theirs" is expected only if a dash in an ID can reach a subfolder.
    // In the last case every candidate fails for its own reason: vim needs a terminal, b is
    // removed, the user's hidden c shadows the system c, d's TryExec program does not exist and
    // e's Exec has only a field code, hence "none".
    const Case cases[] = {
        {"the user's default before the system's",
         {{"home/config/mimeapps.list", "[Default Applications]\ntext/plain=mine.desktop;\n"},
          {"etc/xdg/mimeapps.list", "[Default Applications]\ntext/plain=theirs.desktop\n"},
          {apps + "mine.desktop", application("mine %U")},
          {apps + "theirs.desktop", application("theirs %f")}},
         {},
         "mine"},
        {"a default that is not installed gives way to the next",
         {{"home/config/mimeapps.list", "[Default Applications]\ntext/plain=gone.desktop\n"},
          {apps + "mimeapps.list", "[Default Applications]\ntext/plain=kde4-theirs.desktop\n"},
          {apps + "kde4/theirs.desktop", application("theirs %f")}},
         {},
         "theirs"},
        {"the current desktop's list before the general one",
         {{"home/config/mimeapps.list", "[Default Applications]\ntext/plain=b.desktop\n"},
          {"home/config/xfce-mimeapps.list", "[Default Applications]\ntext/plain=a.desktop\n"},
          {apps + "a.desktop", application("a")},
          {apps + "b.desktop", application("b")}},
         {"xfce"},
         "a"},
        {"without a default, an added association",
         {{"home/config/mimeapps.list", "[Added Associations]\ntext/plain=b.desktop;\n"},
          {apps + "a.desktop", application("a", "MimeType=text/plain;")},
          {apps + "b.desktop", application("b")}},
         {},
         "b"},
        {"without either, an application that declares the type",
         {{apps + "a.desktop", application("a", "MimeType=image/png;")},
          {apps + "b.desktop", application("b", "MimeType=text/html;text/plain;")}},
         {},
         "b"},
        {"terminal programs, removed associations, hidden entries and commands without a "
         "program are passed over",
         {{"home/config/mimeapps.list",
           "[Default Applications]\ntext/plain=vim.desktop\n"
           "[Removed Associations]\ntext/plain=b.desktop\n"},
          {apps + "vim.desktop", application("vim %F", "Terminal=true\nMimeType=text/plain")},
          {apps + "b.desktop", application("b", "MimeType=text/plain")},
          {apps + "c.desktop", application("c", "MimeType=text/plain")},
          {userApps + "c.desktop", application("c", "Hidden=true")},
          {apps + "d.desktop",
           application("d", "TryExec=no-such-program-here\nMimeType=text/plain")},
          {apps + "e.desktop", application("%f", "MimeType=text/plain")}},
         {},
         "none"},
    };
    for (const Case& c : cases) {
        // A fresh temporary folder per case keeps one case's files out of the next; it is deleted
        // when the iteration ends.
        QTemporaryDir root;
        for (const auto& [path, content] : c.files) {
            write(root, path, content);
        }
        // The lookup gets folders inside the temporary tree, not the host's, so the host's own
        // associations cannot change the outcome.
        const DefaultApplications applications(directoriesIn(root, c.desktops));
        EXPECT_EQ(program(applications.forType(kText)), QString::fromUtf8(c.expected)) << c.what;
    }
}

TEST(PlainTextEditorLookup, TheFileIsOneArgumentWhateverItsName) {
    // The path holds a space, quotes, non-ASCII characters, a shell substitution and a literal
    // "%f", and every expectation keeps it as one unchanged argument, so field codes are never
    // expanded a second time inside the file name.
    const QString file = QStringLiteral("/tmp/a b/\"报告\" $(id) 50%f.txt");
    struct Case {
        const char* exec;
        QStringList expected;
    };
    const Case cases[] = {
        {"gedit %U", {"gedit", file}},
        {"\"/opt/my editor/ed\" --new-window %f", {"/opt/my editor/ed", "--new-window", file}},
        {"kate -b", {"kate", "-b", file}},
        {"ed --file=%f --name=%c %i %d %%u", {"ed", "--file=" + file, "--name=Editor", "%u"}},
        {"\"e\\\\\"d\" \\s %f", {"e\"d", file}},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        write(root, "app.desktop", application(c.exec));
        // Loads the entry directly, bypassing the default-application lookup, so only Exec parsing
        // is under test.
        const std::optional<DesktopEntry> entry = DesktopEntry::load(root.filePath("app.desktop"));
        ASSERT_TRUE(entry) << c.exec;
        EXPECT_EQ(entry->command(file), c.expected) << c.exec;
    }
}
