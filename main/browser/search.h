#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon::search {

// The search box's entries when there is no search history, in this order. They are also
// the search categories.
QStringList builtInPatterns();

// The wildcard patterns of a category, when text is exactly one of the built-in entries.
std::optional<QStringList> categoryPatterns(const QString& text);

// Which files a search text finds. The searched text of a file is the lower-cased folder
// immediately followed by the file name (no separator between them), lower-cased too: a
// category matches it against its patterns; any other text, lower-cased, must occur in it,
// with the wildcard characters keeping their meaning ("*.AVI" finds names containing
// ".avi"; "#" stands for a digit).
class Filter {
public:
    explicit Filter(const QString& searchText);
    bool isCategory() const { return m_patterns.has_value(); }
    // folderLower: the folder as listed, already lower-cased.
    bool matches(const QString& folderLower, const QString& name) const;

private:
    std::optional<QStringList> m_patterns;
    QString m_needle;
};

} // namespace quillon::search
