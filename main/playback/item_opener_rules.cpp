#include "main/playback/item_opener_rules.h"

#include "common/paths.h"
#include "common/wildcard.h"
#include "main/core/startup_files.h"

namespace quillon::opener {

bool matchesAny(const QString& key, std::initializer_list<const char*> patterns) {
    for (const char* p : patterns)
        if (wildcardMatch(key, QString::fromLatin1(p)))
            return true;
    return false;
}

bool isUrl(const QString& key) {
    // Secure addresses are addresses too.
    return wildcardMatch(key, QStringLiteral("http://*")) ||
           wildcardMatch(key, QStringLiteral("https://*"));
}

bool isNewerEngineName(const QString& key) {
    // Both engines are libmpv: today's formats go to the older engine, whose frame steps,
    // repeat section and status lines the newer one lacks.
    return matchesAny(key, {"*.wmv", "*.asf", "*.asx"});
}

bool isStandardPictureName(const QString& key) {
    return matchesAny(key,
                      {"*.bmp", "*.jpg", "*.jpeg", "*.ico", "*.cur", "*.wmf", "*.emf", "*.dib"});
}

bool isFlashName(const QString& key) {
    return matchesAny(key, {"*.swf", "*.dcr"});
}

bool isNonMediaName(const QString& key) {
    return matchesAny(key, {"*.swf", "*.dcr", "*.bmp", "*.jpg", "*.jpeg", "*.ico", "*.cur", "*.wmf",
                            "*.emf", "*.dib", "*.htm", "*.html", "*.txt"});
}

bool isWebViewName(const QString& key) {
    return matchesAny(key, {"*.htm", "*.html", "http://*/", "http://*", "https://*/", "https://*",
                            "*.text", "*.txt", "*.mov"});
}

bool isMusicScriptName(const QString& key) {
    return matchesAny(key, {"*.bms", "*.bme"});
}

bool isTagCheckedName(const QString& key) {
    return matchesAny(key, {"*.jpg", "*.jpeg", "*.gif",  "*.png", "*.mp3", "*.wma", "*.wav",
                            "*.mid", "*.midi", "*.swf",  "*.dcr", "*.rm",  "*.ram", "*.ra",
                            "*.rpm", "*.mpg",  "*.mpeg", "*.avi", "*.asf", "*.wmv", "*.zip",
                            "*.lzh", "*.rar",  "*.cab",  "*.gca", "*.tar", "*.exe"});
}

QString archiveKindOf(const QString& key) {
    for (const char* ext : {"zip", "lzh", "rar", "cab", "gca", "tar", "m3u"})
        if (wildcardMatch(key, QStringLiteral("*.") + QLatin1String(ext)))
            return QString::fromLatin1(ext);
    return {};
}

std::optional<ScriptMatch> findScript(const QStringList& table, const QString& key) {
    for (int i = 0; i < table.size(); ++i) {
        const ScriptEntry e = splitScriptEntry(table[i]);
        if (!e.pattern.isEmpty() && wildcardMatch(key, e.pattern))
            return ScriptMatch{i, e.script};
    }
    return std::nullopt;
}

QString fillScriptPage(const QString& page, const QString& itemPath, int browserWidthPx,
                       int browserHeightPx) {
    QString out = page;
    QString file = itemPath;
    file.replace(u'\\', u'/');
    // Names from outside (archives, web lists) must not close the attribute or tag they are
    // written into. Windows never allows these three in names, so pages written for it are
    // unaffected.
    file.replace(u'"', QStringLiteral("&#34;"));
    file.replace(u'<', QStringLiteral("&#60;"));
    file.replace(u'>', QStringLiteral("&#62;"));
    out.replace(QStringLiteral("Quillon_File"), file);
    out.replace(QStringLiteral("QN_WindowWidth"), QString::number(browserWidthPx - 40));
    out.replace(QStringLiteral("QN_WindowHeight"), QString::number(browserHeightPx - 40));
    return out;
}

QString flashBackgroundText(bool enabled, int red, int green, int blue) {
    if (!enabled)
        return {};
    auto hex = [](int c) {
        if (c < 15)
            c = 255;
        return QString::number(c, 16).toUpper();
    };
    return hex(red) + hex(green) + hex(blue);
}

QString flashQualityText(int setting) {
    switch (setting) {
    case 1:
        return QStringLiteral("high");
    case 2:
        return QStringLiteral("medium");
    case 3:
        return QStringLiteral("low");
    default:
        return {};
    }
}

QString converterArguments(const QString& output, const QString& input) {
    return QStringLiteral("-v 100 -o \"") + output + QStringLiteral("\" -i \"") + input +
           QStringLiteral("\"");
}

QString windowTitle(const QString& selectedText, const QString& currentName) {
    if (!selectedText.isEmpty())
        return QStringLiteral("Quillon - ") + selectedText;
    if (!currentName.isEmpty())
        return QStringLiteral("Quillon - ") + currentName;
    return QStringLiteral("Quillon");
}

double quickStartPosition(double savedTime, bool playTimeBack) {
    return (savedTime >= 5 && playTimeBack) ? savedTime - 5 : 0;
}

} // namespace quillon::opener
