#include "main/browser/search.h"

#include "common/wildcard.h"

namespace quillon::search {

namespace {

struct Category {
    const char16_t* text;
    std::initializer_list<const char16_t*> patterns;
};

const Category kCategories[] = {
    {u"*.*(すべてのファイル)", {u"*.*"}},
    {u"*.*(動画ファイル)",
     {u"*.avi", u"*.mpg", u"*.mpeg", u"*.wmv", u"*.asf", u"*.rm", u"*.ram", u"*.ra", u"*.rpm",
      u"*.swf", u"*.dcr",
      // today's video
      u"*.mp4", u"*.m4v", u"*.mkv", u"*.webm", u"*.mov", u"*.ts", u"*.m2ts", u"*.flv", u"*.3gp"}},
    {u"*.*(画像ファイル)", {u"*.jpg", u"*.jpeg", u"*.bmp", u"*.gif", u"*.ico", u"*.cur"}},
    {u"*.*(音楽ファイル)",
     {u"*.mp3", u"*.wav", u"*.wma",
      // today's sound
      u"*.flac", u"*.m4a", u"*.aac", u"*.opus", u"*.oga"}},
    {u"*.avi", {u"*.avi"}},
    {u"*.mpg/mpeg", {u"*.mpg", u"*.mpeg"}},
    {u"*.wmv/asf", {u"*.wmv", u"*.asf"}},
    {u"*.rm/ram/ra/rpm", {u"*.rm", u"*.ram", u"*.ra", u"*.rpm"}},
    {u"*.swf/dcr", {u"*.swf", u"*.dcr"}},
    {u"*.jpg/jpeg", {u"*.jpg", u"*.jpeg"}},
    {u"*.mp3", {u"*.mp3"}},
    {u"*.wma", {u"*.wma"}},
};

} // namespace

QStringList builtInPatterns() {
    QStringList out;
    for (const Category& c : kCategories)
        out << QString::fromUtf16(c.text);
    return out;
}

std::optional<QStringList> categoryPatterns(const QString& text) {
    for (const Category& c : kCategories) {
        if (text == QString::fromUtf16(c.text)) {
            QStringList out;
            for (const char16_t* p : c.patterns)
                out << QString::fromUtf16(p);
            return out;
        }
    }
    return std::nullopt;
}

Filter::Filter(const QString& searchText)
    : m_patterns(categoryPatterns(searchText)),
      m_needle(QLatin1Char('*') + searchText.toLower() + QLatin1Char('*')) {}

bool Filter::matches(const QString& folderLower, const QString& name) const {
    const QString joined = folderLower + name.toLower();
    if (!m_patterns)
        return wildcardMatch(joined, m_needle);
    for (const QString& p : *m_patterns)
        if (wildcardMatch(joined, p))
            return true;
    return false;
}

} // namespace quillon::search
