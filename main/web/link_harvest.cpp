#include "main/web/link_harvest.h"

#include "common/textfile.h"
#include "common/wildcard.h"

#include <QStringDecoder>
#include <QTextCodec>

#include <cctype>

namespace quillon {
namespace {

struct Category {
    const char16_t* item;
    std::array<const char*, 5> patterns;
};

const Category kCategories[] = {
    {u"(すべてのファイル)", {"*", "", "", "", ""}},
    {u"bmp/jpg/jpeg/gif/png", {"*.bmp", "*.jpg", "*.jpeg", "*.gif", "*.png"}},
    {u"mp3/wma/wav/mid/midi", {"*.mp3", "*.wma", "*.wav", "*.mid", "*.midi"}},
    {u"swf/dcr", {"*.swf", "*.dcr", "", "", ""}},
    {u"rm/ram/ra/rpm", {"*.rm", "*.ram", "*.ra", "*.rpm", ""}},
    {u"mpg/mpeg/avi/asf/wmv", {"*.mpg", "*.mpeg", "*.avi", "*.asf", "*.wmv"}},
    {u"zip/lzh/rar/exe", {"*.zip", "*.lzh", "*.rar", "*.exe", ""}},
};

constexpr int kTickEvery = 512;

bool isKeptLast(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'~' || u == u'-' ||
           u == u'=' || u == u'/';
}

bool isAddressStart(const QString& lower, bool https) {
    return lower.startsWith(QLatin1String("http://")) ||
           (https && lower.startsWith(QLatin1String("https://")));
}

bool containsParentStep(const QString& s) {
    // "*../*" or "*../": "../" anywhere.
    return s.contains(QLatin1String("../"));
}

// The number a text starts with (leading digits only), 0 when it starts with none.
int leadingNumber(const QString& t) {
    int v = 0;
    for (qsizetype i = 0; i < t.size() && t[i].isDigit() && i < 9; ++i)
        v = v * 10 + (t[i].unicode() - u'0');
    return v;
}

void countTick(int& n, const std::function<void()>& tick) {
    if (tick && ++n % kTickEvery == 0)
        tick();
}

} // namespace

QStringList categoryItems() {
    QStringList out;
    for (const Category& c : kCategories)
        out << QString::fromUtf16(c.item);
    return out;
}

bool categoryPatterns(const QString& item, CategoryPatterns* out) {
    for (const Category& c : kCategories) {
        if (item != QString::fromUtf16(c.item))
            continue;
        for (int i = 0; i < 5; ++i)
            (*out)[i] = QString::fromLatin1(c.patterns[i]);
        return true;
    }
    return false;
}

void LinkList::append(const QString& link) {
    links_ << link;
    set_.insert(link);
}

void LinkList::clear() {
    links_.clear();
    set_.clear();
}

QString joinPageLines(const QString& fileText) {
    // CR LF, LF and a lone CR each end a line; the lines are joined without separator, so
    // every line end simply goes.
    QString out;
    out.reserve(fileText.size());
    for (const QChar c : fileText)
        if (c != u'\r' && c != u'\n')
            out += c;
    return out;
}

QByteArray declaredCharset(const QByteArray& bytes) {
    // Only the head of the page is looked at, as a browser does.
    const QByteArray head = bytes.left(4096).toLower();
    qsizetype at = 0;
    for (;;) {
        const qsizetype meta = head.indexOf("<meta", at);
        if (meta < 0)
            return {};
        const qsizetype close = head.indexOf('>', meta);
        const QByteArray tag = head.mid(meta, close < 0 ? -1 : close - meta);
        at = meta + 5;
        const qsizetype cs = tag.indexOf("charset");
        if (cs < 0)
            continue;
        qsizetype i = cs + 7;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t'))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '"' ||
                                  tag[i] == '\''))
            ++i;
        qsizetype e = i;
        while (e < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[e])) ||
                                  tag[e] == '-' || tag[e] == '_' || tag[e] == ':' ||
                                  tag[e] == '.'))
            ++e;
        if (e > i)
            return tag.mid(i, e - i);
    }
}

namespace {

QTextCodec* codecNamed(const QByteArray& name) {
    // As browsers do: the Latin-1 names stand for Windows-1252, Shift-JIS for its Windows form.
    if (name == "iso-8859-1" || name == "latin1" || name == "us-ascii" || name == "ascii")
        return QTextCodec::codecForName("windows-1252");
    if (name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "x-sjis" ||
        name == "windows-31j" || name == "cp932" || name == "ms_kanji")
        if (QTextCodec* c = QTextCodec::codecForName("Windows-31J"))
            return c;
    return QTextCodec::codecForName(name);
}

bool isValidUtf8(QByteArrayView bytes) {
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = d.decode(bytes);
    return !d.hasError();
}

// The text of bytes in codec, or false when some byte does not belong to it.
bool decodeStrictly(QTextCodec* codec, const QByteArray& bytes, QString* out) {
    if (!codec)
        return false;
    // Some codecs count what they could not read, others only put U+FFFD in its place (no
    // code read here has a character of its own for U+FFFD).
    QTextCodec::ConverterState state;
    *out = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0 && !out->contains(QChar(0xFFFD));
}

QString decodePageLine(const QByteArray& line, bool utf8First) {
    if (utf8First && isValidUtf8(line))
        return QString::fromUtf8(line);
    QString text;
    if (decodeStrictly(codecNamed("shift_jis"), line, &text))
        return text;
    if (QTextCodec* latin = QTextCodec::codecForName("windows-1252"))
        return latin->toUnicode(line);
    return QString::fromLatin1(line);
}

} // namespace

QString decodePage(const QByteArray& bytes) {
    if (textfile::isUtf16(bytes))
        return textfile::decode(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    const bool utf8First = textfile::systemCodePage() == textfile::CodePage::Utf8;
    if (utf8First && isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    const QByteArray named = declaredCharset(bytes);
    if ((named == "utf-8" || named == "utf8") && isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    // A page whose <meta> could be read as ASCII is in no 16- or 32-bit code, whatever it says.
    const bool wide = named.startsWith("utf-16") || named.startsWith("utf-32") ||
                      named.startsWith("ucs") || named == "unicode";
    if (!named.isEmpty() && !wide && named != "utf-8" && named != "utf8") {
        QString text;
        if (decodeStrictly(codecNamed(named), bytes, &text))
            return text;
    }
    // Line by line, so one line in another code does not spoil the others. CR and LF are the
    // same byte in every code read here.
    QString out;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        out += decodePageLine(bytes.mid(start, end - start), utf8First);
        if (end >= bytes.size())
            break;
        qsizetype next = end + 1;
        if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
            ++next;
        out += QString::fromLatin1(bytes.mid(end, next - end));
        start = next;
    }
    return out;
}

QString normalisePageText(const QString& text, bool https) {
    QString t = text;
    t.replace(QStringLiteral("='"), QStringLiteral("=\""));
    t.replace(u'\'', u'"');
    t.replace(QStringLiteral("www."), QStringLiteral("http://www."));
    t.replace(QStringLiteral("ttp://http://www."), QStringLiteral("ttp://www."));
    if (https)
        t.replace(QStringLiteral("ttps://http://www."), QStringLiteral("ttps://www."));
    t.replace(QStringLiteral("a\nhref"), QStringLiteral("a href"));
    t.replace(QStringLiteral("A\nHREF"), QStringLiteral("A HREF"));
    return t;
}

QString baseAddressOf(const QString& address) {
    const qsizetype slash = address.lastIndexOf(u'/');
    return slash < 0 ? address : address.left(slash + 1);
}

QString resolveParentSteps(const QString& link) {
    QString src = link;
    const qsizetype first = src.indexOf(QLatin1String("/../"));
    if (first >= 0)
        src.replace(first, 4, QStringLiteral("/../../"));
    // Each step takes out the first "../" with the folder before it (up to the "/" ending the
    // folder before that). What is left of the text before a step ends with "/" (or is
    // empty), so no new "../" can form across it: the next step is the next "../" of the
    // rest. One pass, keeping what stays in out, instead of rebuilding the text per step (a
    // page could hold millions of steps).
    QString out;
    out.reserve(src.size());
    qsizetype i = 0;
    for (;;) {
        const qsizetype j = src.indexOf(QLatin1String("../"), i);
        if (j < 0)
            break;
        out.append(QStringView(src).mid(i, j - i));
        const qsizetype d = out.size();
        const qsizetype slash = d >= 2 ? out.lastIndexOf(u'/', d - 2) : -1;
        out.truncate(slash + 1);
        i = j + 3;
    }
    out.append(QStringView(src).mid(i));
    return out;
}

bool admitLink(QString l, const CategoryPatterns& patterns, const HarvestRules& rules,
               LinkList& list) {
    // A NUL byte belongs to no address, and the list files could not hold it.
    if (l.contains(QChar(u'\0')))
        return false;
    // Parent steps: "a/b/../c" becomes "a/c".
    if (containsParentStep(l))
        l = resolveParentSteps(l);
    if (!rules.redirectHost1.isEmpty())
        l.replace(u'/' + rules.redirectHost1 + u'/', QStringLiteral("/"), Qt::CaseInsensitive);
    if (l == rules.pageAddress)
        return false;
    const qsizetype keep =
        rules.https && l.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ? 8 : 7;
    if (l.indexOf(QLatin1String("//"), keep) >= 0)
        l = l.left(keep) + l.mid(keep).replace(QStringLiteral("//"), QStringLiteral("/"));
    if (l.endsWith(u'>'))
        l.chop(1);
    while (l.endsWith(u' ') || l.endsWith(u'\u3000'))
        l.chop(1);
    l.remove(QStringLiteral(" target=_blank"), Qt::CaseInsensitive);
    if (rules.dropRedirect2 && !rules.redirectHost2.isEmpty())
        l.remove(u'/' + rules.redirectHost2, Qt::CaseInsensitive);
    while (!l.isEmpty() && !isKeptLast(l.back()))
        l.chop(1);
    if (list.contains(l))
        return false;
    if (patterns[0] == QLatin1String("*")) {
        list.append(l);
        return true;
    }
    const QString lower = l.toLower();
    for (const QString& p : patterns) {
        if (!p.isEmpty() && wildcardMatch(lower, p)) {
            list.append(l);
            return true;
        }
    }
    return false;
}

void attributePass(const QString& t, const QString& attribute, const QString& base,
                   const CategoryPatterns& patterns, const HarvestRules& rules, LinkList& list,
                   const std::function<void()>& tick) {
    qsizetype s = 0;
    int n = 0;
    for (;;) {
        const qsizetype found = t.indexOf(attribute, s, Qt::CaseInsensitive);
        if (found < 0)
            return;
        const qsizetype i = found + attribute.size();
        qsizetype start, end;
        if (i < t.size() && t[i] == u'"') {
            start = i + 1;
            end = t.indexOf(u'"', start);
        } else {
            start = i;
            end = t.indexOf(u'>', start);
        }
        if (end < 0)
            return; // an unclosed value ends the pass
        const QString value = t.mid(start, end - start);
        QString link;
        if (value.startsWith(QLatin1String("./")))
            link = base + value.mid(2);
        else if (value.startsWith(QLatin1String("../")))
            link = base + value.mid(3);
        else
            link = value;
        const QString lower = link.toLower();
        if (!link.startsWith(QLatin1String("mailto")) &&
            !lower.startsWith(QLatin1String("javascript"))) {
            if (!isAddressStart(lower, rules.https))
                link = base + link;
            admitLink(link, patterns, rules, list);
        }
        countTick(n, tick);
        s = end;
    }
}

void bareAddressPass(const QString& t, const CategoryPatterns& patterns, const HarvestRules& rules,
                     LinkList& list, const std::function<void()>& tick) {
    static const QString skip5[] = {QStringLiteral("href="),  QStringLiteral("HREF="),
                                    QStringLiteral("ref=\""), QStringLiteral("REF=\""),
                                    QStringLiteral("src=\""), QStringLiteral("SRC=\"")};
    qsizetype s = 0;
    int n = 0;
    // The next find of each form is kept until the scan passes it: searching again from every
    // position for a form the page lacks would read the rest of the page once per link.
    const auto next = [&t](const QLatin1String& needle, qsizetype& at, qsizetype from) {
        if (at != -1 && at < from)
            at = t.indexOf(needle, from, Qt::CaseInsensitive);
        return at;
    };
    qsizetype plain = -2, secure = rules.https ? -2 : -1;
    qsizetype quote = -2, tag = -2; // below any position: searched at the first find
    for (;;) {
        if (plain == -2)
            plain = t.indexOf(QLatin1String("ttp:/"), s, Qt::CaseInsensitive);
        if (secure == -2)
            secure = t.indexOf(QLatin1String("ttps:/"), s, Qt::CaseInsensitive);
        const qsizetype a = next(QLatin1String("ttp:/"), plain, s);
        const qsizetype b = next(QLatin1String("ttps:/"), secure, s);
        const qsizetype p = a < 0 ? b : b < 0 ? a : std::min(a, b);
        if (p < 0)
            return;
        if (quote != -1 && quote < p)
            quote = t.indexOf(u'"', p);
        if (tag != -1 && tag < p)
            tag = t.indexOf(u'<', p);
        const qsizetype q = quote, r = tag;
        if (r < 0 || q < 0)
            return;
        const qsizetype e = std::min(q, r);
        // The context before the find; near the start of the text only what is there counts.
        const QString five = p >= 7 ? t.mid(p - 7, 5) : QString();
        const QString four = p >= 6 ? t.mid(p - 6, 4) : QString();
        bool covered = four == QLatin1String("src=") || four == QLatin1String("SRC=");
        for (const QString& c : skip5)
            covered = covered || five == c;
        if (!covered)
            admitLink(u'h' + t.mid(p, e - p), patterns, rules, list);
        countTick(n, tick);
        s = e;
    }
}

QStringList harvestText(const QString& pageText, const QString& base,
                        const CategoryPatterns& patterns, const HarvestRules& rules,
                        const std::function<void()>& tick) {
    const QString t = normalisePageText(pageText, rules.https);
    LinkList list;
    if (rules.hrefPass)
        attributePass(t, QStringLiteral("HREF="), base, patterns, rules, list, tick);
    if (rules.srcPass)
        attributePass(t, QStringLiteral("SRC="), base, patterns, rules, list, tick);
    if (rules.bareAddresses)
        bareAddressPass(t, patterns, rules, list, tick);
    if (!rules.expandRanges)
        return list.links();
    QStringList expansions;
    for (const QString& l : list.links())
        expansions += expandNumberedRange(l);
    return mergeExpansions(list.links(), expansions);
}

bool isNumberedRange(const QString& text) {
    if (!text.contains(u'['))
        return false;
    static const QStringList patterns = {
        QStringLiteral("*[[]#-#]*"),      QStringLiteral("*[[]##-##]*"),
        QStringLiteral("*[[]###-###]*"),  QStringLiteral("*[[]####-####]*"),
        QStringLiteral("*[[]#-##]*"),     QStringLiteral("*[[]##-###]*"),
        QStringLiteral("*[[]###-####]*"), QStringLiteral("*[[]#-###]*"),
        QStringLiteral("*[[]##-####]*"),  QStringLiteral("*[[]#-####]*")};
    for (const QString& p : patterns)
        if (wildcardMatch(text, p))
            return true;
    return false;
}

QStringList expandNumberedRange(const QString& s) {
    if (!isNumberedRange(s))
        return {};
    // The range is the text between the last "[" and the last "]"; when that is no range,
    // no other choice of brackets is tried.
    const qsizetype close = s.lastIndexOf(u']');
    const qsizetype open = s.lastIndexOf(u'[');
    if (open < 0 || close < open)
        return {};
    const QString range = s.mid(open + 1, close - open - 1);
    if (!isNumberedRange(QStringLiteral("a[") + range + QStringLiteral("]a")))
        return {};
    const QString prefix = s.left(open);
    const QString suffix = s.mid(close + 1);
    const qsizetype dash = range.indexOf(u'-');
    const QString from = range.left(dash);
    const int first = leadingNumber(from);
    const int last = leadingNumber(range.mid(dash + 1));
    QStringList out;
    for (int n = first; n <= last; ++n)
        out << prefix + QStringLiteral("%1").arg(n, from.size(), 10, QChar(u'0')) + suffix;
    return out;
}

QStringList mergeExpansions(const QStringList& list, const QStringList& expansions) {
    QStringList out;
    out.reserve(list.size() + expansions.size());
    for (const QStringList* part : {&list, &expansions})
        for (const QString& e : *part)
            if (!isNumberedRange(e.mid(e.lastIndexOf(u'/') + 1)))
                out << e;
    return out;
}

} // namespace quillon
