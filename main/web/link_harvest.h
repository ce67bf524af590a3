#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace quillon {

// Link harvesting over a page's text, as plain string work: no HTML parsing. The harvester
// looks for attribute names and bare addresses, cuts out what follows with fixed clean-up
// rules and keeps links in the order found, without duplicates.

// The five file-type patterns of a category ("*" first means everything; empty patterns
// match nothing).
using CategoryPatterns = std::array<QString, 5>;

// The category box's items, in order, and the patterns each stands for.
QStringList categoryItems();
// The patterns of an item; false when text is no item of the box.
bool categoryPatterns(const QString& item, CategoryPatterns* out);

struct HarvestRules {
    bool bareAddresses = true; // LinkOpen1: the bare-address pass
    bool hrefPass = true;      // LinkOpen2
    bool srcPass = true;       // LinkOpen3
    bool expandRanges = true;  // LinkOpen4
    bool dropRedirect2 = true; // LinkOpen5
    QString redirectHost1;     // "/" + host + "/" becomes "/"; empty: rule off
    QString redirectHost2;     // "/" + host removed when dropRedirect2; empty: rule off
    bool https = true;         // "https://" counts as an address wherever "http://" does
    QString pageAddress;       // the page address box: a link equal to it is not listed
};

// The harvested links, in order, with a hash set beside them for the duplicate test.
class LinkList {
public:
    bool contains(const QString& link) const { return set_.contains(link); }
    void append(const QString& link);
    void clear();
    const QStringList& links() const { return links_; }
    qsizetype size() const { return links_.size(); }

private:
    QStringList links_;
    QSet<QString> set_;
};

// The page file's text: its lines (ended by CR LF, LF or a lone CR) joined without separator.
QString joinPageLines(const QString& fileText);

// The charset a page names for itself in a <meta> tag near its start ("charset=..." in either
// form of the tag), lower case; empty when it names none.
QByteArray declaredCharset(const QByteArray& bytes);

// The text of a page file's bytes, line ends kept. A byte-order mark decides first; a page
// that is valid UTF-8 is UTF-8; a page naming a charset this program knows is read in it;
// otherwise each line is UTF-8 when it is valid UTF-8, else Shift-JIS (CP932) when it is valid
// Shift-JIS, else Windows-1252 (the Latin-1 of old pages), so no link gets U+FFFD from a byte
// neither of the first two reads.
QString decodePage(const QByteArray& bytes);

// The fixed replacements run over the page text before the passes.
QString normalisePageText(const QString& text, bool https);

// The base address of a page: up to and including its last "/"; the address itself when it
// holds none.
QString baseAddressOf(const QString& address);

// The parent steps of a link resolved: "a/b/../c" becomes "a/c" (the first step after a "/"
// climbs one folder more); steps beyond the start drop what comes before them.
QString resolveParentSteps(const QString& link);

// Admit one link: parent steps, redirect prefixes, the page itself, doubled "/", trailing
// junk, duplicates, then the patterns. Returns whether the link was added.
bool admitLink(QString link, const CategoryPatterns& patterns, const HarvestRules& rules,
               LinkList& list);

// The attribute pass for "HREF=" or "SRC=" and the bare-address pass over normalised text.
// tick, when set, is called now and then so a caller can keep its window responsive.
void attributePass(const QString& text, const QString& attribute, const QString& base,
                   const CategoryPatterns& patterns, const HarvestRules& rules, LinkList& list,
                   const std::function<void()>& tick = {});
void bareAddressPass(const QString& text, const CategoryPatterns& patterns,
                     const HarvestRules& rules, LinkList& list,
                     const std::function<void()>& tick = {});

// Both attribute passes and the bare-address pass as the rules switch them, over text not
// yet normalised, followed by the range expansion when it is on; the final link list.
QStringList harvestText(const QString& pageText, const QString& base,
                        const CategoryPatterns& patterns, const HarvestRules& rules,
                        const std::function<void()>& tick = {});

// Numbered ranges such as pic[01-20].jpg: a "[" , one to four digits, "-", at least as many
// digits up to four, "]".
bool isNumberedRange(const QString& text);
// The addresses a numbered range stands for, in order; empty for text holding none (or a
// range that counts down).
QStringList expandNumberedRange(const QString& text);
// Merge: the list followed by the expansions, without every entry whose last part (after its
// last "/") is a numbered range.
QStringList mergeExpansions(const QStringList& list, const QStringList& expansions);

} // namespace quillon
