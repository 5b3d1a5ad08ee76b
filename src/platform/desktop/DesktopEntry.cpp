/*
 * Reads the "Desktop Entry" group of a freedesktop desktop file into a DesktopEntry and turns it
 * into a command for opening one file. load() unescapes the string values and refuses anything but
 * a visible application whose Exec starts with a real program. startable() checks Terminal and
 * TryExec. command() splits Exec into arguments, expands its field codes and appends the file when
 * no file code took it.
 */
#include "platform/desktop/DesktopEntry.h"

#include <QStandardPaths>

#include "platform/desktop/KeyFile.h"

namespace {

const QString kEntryGroup = QStringLiteral("Desktop Entry");

// The escapes of a string value: \s, \n, \t, \r and \\.
QString Unescaped(const QString& value) {
    // An unknown escape keeps the character after the backslash, e.g. "\;" gives ";", and a
    // backslash at the very end is kept; "a\sb" gives "a b".
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
            case 's':
                text += u' ';
                break;
            case 'n':
                text += u'\n';
                break;
            case 't':
                text += u'\t';
                break;
            case 'r':
                text += u'\r';
                break;
            default:
                text += next;
                break;
        }
    }
    return text;
}

// The arguments of an Exec line: blanks separate them, and inside double quotes a
// backslash takes the next character as it is.
QStringList SplitExec(const QString& exec) {
    // E.g. `"/opt/my app/run" --x %f` gives "/opt/my app/run", "--x" and "%f"; quotes can join an
    // argument (a"b c"d gives "ab cd"), `""` gives an empty argument, and outside quotes a
    // backslash stays as it is.
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else {
                current += c == u'\\' && i + 1 < exec.size() ? exec[++i] : c;
            }
        } else if (c == u'"') {
            quoted = inArgument = true;
        } else if (c.isSpace()) {
            if (inArgument) {
                arguments << current;
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments << current;
    }
    return arguments;
}

// All four take the one file being opened.
bool IsFileCode(QChar code) {
    return code == u'f' || code == u'F' || code == u'u' || code == u'U';
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::load(const QString& path) {
    // A missing file or group gives an empty hash, so the Type check refuses it.
    const QHash<QString, QString> group = ReadKeyFile(path).value(kEntryGroup);
    DesktopEntry entry;
    entry.path_ = path;
    // Unescaped once here; SplitExec then deals with the quoting.
    entry.exec_ = Unescaped(group.value(QStringLiteral("Exec")));
    // A field code in the program's place (Exec=%f) would make the file the program.
    const QString program = SplitExec(entry.exec_).value(0);
    // Only the exact texts "Application" and, for Hidden, "true" count.
    if (group.value(QStringLiteral("Type")) != u"Application" ||
        group.value(QStringLiteral("Hidden")) == u"true" || program.isEmpty() ||
        program.startsWith(u'%')) {
        return std::nullopt;
    }
    entry.name_ = Unescaped(group.value(QStringLiteral("Name")));
    entry.icon_ = Unescaped(group.value(QStringLiteral("Icon")));
    entry.tryExec_ = Unescaped(group.value(QStringLiteral("TryExec")));
    // Only the exact text "true" marks a terminal program.
    entry.terminal_ = group.value(QStringLiteral("Terminal")) == u"true";
    entry.mimeTypes_ = KeyFileList(group.value(QStringLiteral("MimeType")));
    return entry;
}

bool DesktopEntry::startable() const {
    // A terminal program would run unseen: the program starts no terminal for it.
    return !terminal_ &&
           (tryExec_.isEmpty() || !QStandardPaths::findExecutable(tryExec_).isEmpty());
}

// E.g. Exec=viewer --page=%u %% with "/tmp/a.pdf" gives "viewer", "--page=/tmp/a.pdf" and "%";
// Exec=viewer gives "viewer" and "/tmp/a.pdf".
QStringList DesktopEntry::command(const QString& file) const {
    QStringList command;
    bool fileGiven = false;
    for (const QString& argument : SplitExec(exec_)) {
        // %i becomes two arguments, and only when an icon is set.
        if (argument == u"%i") {
            if (!icon_.isEmpty()) {
                command << QStringLiteral("--icon") << icon_;
            }
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            // A '%' at the end of an argument is kept as it is.
            if (argument[i] != u'%' || i + 1 == argument.size()) {
                expanded += argument[i];
                continue;
            }
            const QChar code = argument[++i];
            if (IsFileCode(code)) {
                expanded += file;
                fileGiven = true;
            } else if (code == u'c') {
                expanded += name_;
            } else if (code == u'k') {
                expanded += path_;
            } else if (code == u'%') {
                expanded += u'%';
            }
            // Deprecated and unknown codes expand to nothing.
        }
        // An argument that expands to nothing, e.g. only "%d", is left out instead of passed as
        // empty.
        if (!expanded.isEmpty()) {
            command << expanded;
        }
    }
    // Every file code puts the file in; only when none did is it added once at the end.
    if (!fileGiven) {
        command << file;
    }
    return command;
}
