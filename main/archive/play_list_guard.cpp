#include "main/archive/play_list_guard.h"

#include "common/textfile.h"

#include <QFileInfo>
#include <QStringList>

namespace quillon::archive {
namespace {

// Lists looked at in one check, whatever their nesting: a wide tree of lists ends too.
constexpr int kMaxListsVisited = 256;

QString identity(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

struct Walk {
    QStringList stack;
    int visited = 0;

    NestedListCheck visit(const QString& list, int depth) {
        const QString id = identity(list);
        if (stack.contains(id))
            return NestedListCheck::RefersBack;
        if (depth > kMaxNestedLists || ++visited > kMaxListsVisited)
            return NestedListCheck::TooDeep;
        stack << id;
        const QString folder = QFileInfo(list).absolutePath() + u'/';
        NestedListCheck result = NestedListCheck::Ok;
        for (QString line : textfile::readLines(list)) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            if (line.startsWith(QLatin1String("file://")))
                line = line.mid(7);
            if (!isPlayListFile(line))
                continue;
            const QString target = line.startsWith(u'/') ? line : folder + line;
            if (!QFileInfo(target).isFile())
                continue;
            result = visit(target, depth + 1);
            if (result != NestedListCheck::Ok)
                break;
        }
        stack.removeLast();
        return result;
    }
};

} // namespace

bool isPlayListFile(const QString& path) {
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".m3u")) || lower.endsWith(QLatin1String(".m3u8"));
}

NestedListCheck checkNestedPlayList(const QString& openList, const QString& chosen) {
    Walk walk;
    walk.stack << identity(openList);
    return walk.visit(chosen, 1);
}

QString nestedListMessage(NestedListCheck check) {
    switch (check) {
    case NestedListCheck::Ok:
        return {};
    case NestedListCheck::RefersBack:
        return QStringLiteral("このプレイリストは開いているプレイリストを含んでいるため、再生できません。");
    case NestedListCheck::TooDeep:
        return QStringLiteral("プレイリストの入れ子が深すぎるため、再生できません。");
    }
    return {};
}

} // namespace quillon::archive
