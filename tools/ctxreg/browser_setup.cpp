#include "tools/ctxreg/browser_setup.h"

#include "common/desktop_entry.h"
#include "common/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace quillon::ctxreg {
namespace {

constexpr char kMarker[] = "# Written by Quillon's browser menu registrar";
const QString kDefaults = QStringLiteral("Default Applications");
const QString kAdded = QStringLiteral("Added Associations");


bool readLines(const QString& path, QStringList* lines, QString* error) {
    lines->clear();
    if (!QFileInfo::exists(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + u'\n' + f.errorString();
        return false;
    }
    *lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error) {
    QDir().mkpath(QFileInfo(path).path());
    QString why;
    if (textfile::replaceFile(path, (lines.join(u'\n') + u'\n').toUtf8(), &why))
        return true;
    *error = path + u'\n' + why;
    return false;
}

bool isOurs(const QString& path) {
    QFile f(path);
    return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly) &&
           f.read(64 * 1024).contains(kMarker);
}

// An installed handler entry (not one we wrote) in the data folders.
bool installedHandlerExists(const BrowserSetup& s) {
    QStringList dirs{s.dataHome};
    dirs += s.dataDirs.split(u':', Qt::SkipEmptyParts);
    for (QString d : dirs) {
        if (!d.endsWith(u'/'))
            d += u'/';
        const QString path = d + QStringLiteral("applications/") + QLatin1String(kHandlerId);
        if (QFileInfo(path).isFile() && !isOurs(path))
            return true;
    }
    return false;
}

// The group's lines: [first, end).
std::pair<qsizetype, qsizetype> groupRange(const QStringList& lines, const QString& group) {
    const QString header = u'[' + group + u']';
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() != header)
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && !lines[end].trimmed().startsWith(u'['))
            ++end;
        return {i + 1, end};
    }
    return {-1, -1};
}

bool isKeyLine(const QString& line, const QString& key) {
    const qsizetype eq = line.indexOf(u'=');
    return eq > 0 && line.left(eq).trimmed() == key;
}

QString valueOf(const QString& line) {
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

} // namespace

BrowserSetup BrowserSetup::forDesktop(const QString& program, const QString& dataDir,
                                      const QString& extensionDir) {
    BrowserSetup s;
    s.program = program;
    s.dataDir = dataDir.endsWith(u'/') ? dataDir : dataDir + u'/';
    s.extensionDir = extensionDir;
    s.configHome = desktop_entry::baseFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    s.dataHome = desktop_entry::baseFolder("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    s.dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (s.dataDirs.isEmpty())
        s.dataDirs = QStringLiteral("/usr/local/share/:/usr/share/");
    return s;
}

QString BrowserSetup::ownHandlerPath() const {
    return dataHome + QStringLiteral("applications/") + QLatin1String(kHandlerId);
}

QString openBookmarklet() {
    return QStringLiteral(
        "javascript:void(location.href='quillon:'+encodeURIComponent(location.href))");
}

QString listBookmarklet() {
    return QStringLiteral(
        "javascript:void(location.href='quillon:'+encodeURIComponent(location.href+'/%20all'))");
}

QByteArray bookmarkletPage() {
    const auto link = [](const QString& href, const QString& text) {
        QString h = href;
        h.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
        return QStringLiteral("<a href=\"") + h + QStringLiteral("\">") + text +
               QStringLiteral("</a>");
    };
    return (QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<title>Quillon ブラウザメニュー</title>\n</head>\n<body>\n"
                           "<p>下のリンクをブックマークバーにドラッグして下さい。見ているページで押すと、"
                           "そのアドレスをQuillonに渡します。</p>\n<p>") +
            link(openBookmarklet(), QStringLiteral("Quillonで開く")) + QStringLiteral("\n") +
            link(listBookmarklet(), QStringLiteral("Quillonで列挙する")) +
            QStringLiteral("</p>\n</body>\n</html>\n"))
        .toUtf8();
}

QStringList withKey(const QStringList& lines, const QString& group, const QString& key,
                    const QString& value) {
    QStringList out = lines;
    const QString line = key + u'=' + value;
    auto [first, end] = groupRange(out, group);
    if (first < 0) {
        if (!out.isEmpty() && !out.last().trimmed().isEmpty())
            out << QString();
        out << u'[' + group + u']' << line;
        return out;
    }
    for (qsizetype i = first; i < end; ++i) {
        if (isKeyLine(out[i], key)) {
            out[i] = line;
            return out;
        }
    }
    // After the group's last line that is not blank.
    qsizetype at = end;
    while (at > first && out[at - 1].trimmed().isEmpty())
        --at;
    out.insert(at, line);
    return out;
}

QStringList withoutId(const QStringList& lines, const QString& group, const QString& key,
                      const QString& id) {
    QStringList out = lines;
    const auto [first, end] = groupRange(out, group);
    for (qsizetype i = first; first >= 0 && i < end; ++i) {
        if (!isKeyLine(out[i], key))
            continue;
        QStringList ids = valueOf(out[i]).split(u';', Qt::SkipEmptyParts);
        if (ids.removeAll(id) == 0)
            break;
        if (!ids.isEmpty()) {
            out[i] = key + u'=' + ids.join(u';') + u';';
            break;
        }
        out.removeAt(i);
        // A group that held only our line goes with it, and the blank line before it.
        bool empty = true;
        for (qsizetype j = first; j < end - 1; ++j)
            empty = empty && out[j].trimmed().isEmpty();
        if (empty) {
            qsizetype from = first - 1;
            while (from > 0 && out[from - 1].trimmed().isEmpty())
                --from;
            out.erase(out.begin() + from, out.begin() + (end - 1));
        }
        break;
    }
    return out;
}

bool setUp(const BrowserSetup& s, QString* error) {
    QString why;
    if (!installedHandlerExists(s)) {
        const QByteArray entry =
            (QLatin1String(kMarker) +
             QStringLiteral("; uninstalling the browser menu removes it.\n[Desktop Entry]\n"
                            "Type=Application\nName=Quillon\nComment=Quillonで開く\n"
                            "Exec=") +
             desktop_entry::execQuoted(s.program) +
             QStringLiteral(" %u\nTerminal=false\nNoDisplay=true\nMimeType=") +
             QLatin1String(kSchemeType) + QStringLiteral(";\n"))
                .toUtf8();
        QDir().mkpath(QFileInfo(s.ownHandlerPath()).path());
        if (!textfile::replaceFile(s.ownHandlerPath(), entry, &why)) {
            *error = s.ownHandlerPath() + u'\n' + why;
            return false;
        }
    }
    QStringList lines;
    if (!readLines(s.mimeappsPath(), &lines, error))
        return false;
    const QString id = QLatin1String(kHandlerId);
    lines = withKey(lines, kDefaults, QLatin1String(kSchemeType), id);
    // Added associations: our id first, the others kept.
    QStringList added;
    if (const auto [first, end] = groupRange(lines, kAdded); first >= 0)
        for (qsizetype i = first; i < end; ++i)
            if (isKeyLine(lines[i], QLatin1String(kSchemeType)))
                added = valueOf(lines[i]).split(u';', Qt::SkipEmptyParts);
    added.removeAll(id);
    added.prepend(id);
    lines = withKey(lines, kAdded, QLatin1String(kSchemeType), added.join(u';') + u';');
    if (!writeLines(s.mimeappsPath(), lines, error))
        return false;
    if (!textfile::replaceFile(s.pagePath(), bookmarkletPage(), &why)) {
        *error = s.pagePath() + u'\n' + why;
        return false;
    }
    if (s.openPage)
        s.openPage(s.pagePath());
    return true;
}

bool takeDown(const BrowserSetup& s, QString* error) {
    QStringList lines;
    if (!readLines(s.mimeappsPath(), &lines, error))
        return false;
    const QString id = QLatin1String(kHandlerId);
    QStringList kept = withoutId(lines, kDefaults, QLatin1String(kSchemeType), id);
    kept = withoutId(kept, kAdded, QLatin1String(kSchemeType), id);
    // A list that held nothing but our lines goes as well.
    if (kept != lines && kept.join(QString()).trimmed().isEmpty()) {
        QFile f(s.mimeappsPath());
        if (!f.remove()) {
            *error = s.mimeappsPath() + u'\n' + f.errorString();
            return false;
        }
    } else if (kept != lines && !writeLines(s.mimeappsPath(), kept, error)) {
        return false;
    }
    for (const QString& path : {s.ownHandlerPath(), s.pagePath()}) {
        if (path == s.ownHandlerPath() && !isOurs(path))
            continue;
        QFile f(path);
        if (f.exists() && !f.remove()) {
            *error = path + u'\n' + f.errorString();
            return false;
        }
    }
    return true;
}

bool isSetUp(const BrowserSetup& s) {
    QStringList lines;
    QString error;
    if (!readLines(s.mimeappsPath(), &lines, &error))
        return false;
    const auto [first, end] = groupRange(lines, kDefaults);
    for (qsizetype i = first; first >= 0 && i < end; ++i)
        if (isKeyLine(lines[i], QLatin1String(kSchemeType)))
            return valueOf(lines[i]).split(u';', Qt::SkipEmptyParts).value(0) ==
                   QLatin1String(kHandlerId);
    return false;
}

QString installedExplanation(const BrowserSetup& s) {
    return QStringLiteral("quillon: のアドレスをQuillonで開くよう登録しました。\n"
                          "ブックマークレットのページをブラウザで開きました: ") +
           s.pagePath() +
           QStringLiteral("\n右クリックメニューの拡張機能: ") + s.extensionDir +
           QStringLiteral("\nFirefox: about:debugging の「このFirefox」→「一時的なアドオンを読み込む」で"
                          " manifest.json を選びます。\n"
                          "Chromium: chrome://extensions で「デベロッパー モード」を有効にし、"
                          "「パッケージ化されていない拡張機能を読み込む」でこのフォルダを選びます。");
}

} // namespace quillon::ctxreg
