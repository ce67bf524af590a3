// Rename one file: the input box, the lists kept sorted and paired, the open item taken up
// again where it was, and failures that change nothing.
#include "rename_fixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>

#include <unistd.h>

namespace quillon::test {
namespace {

class RenameOne : public RenameTest {
protected:
    void SetUp() override {
        RenameTest::SetUp();
        for (const char* n : {"a.avi", "b.avi", "c.avi"})
            write(QString::fromLatin1(n), aviBytes("XVID", 640, 480, 40000));
        write(QStringLiteral("sound.mp3"), QByteArray(300, '\x11'));
    }
};

TEST_F(RenameOne, RenamingAnotherRowKeepsBothListsInOrder) {
    listMedia();
    list->List1->setCurrentRow(rowOf(QStringLiteral("c.avi"))); // c.avi is playing
    opened.clear();
    older->calls.clear();

    dialogs.inputs.push_back(QStringLiteral("a2.avi"));
    tools->renameOneFile(rowOf(QStringLiteral("b.avi")), 0);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("input"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("ファイルのリネーム"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("新しいファイル名を入力してください。"));
    EXPECT_EQ(dialogs.initials, QStringList{QStringLiteral("b.avi")});

    const QStringList expected{"a.avi", "a2.avi", "c.avi", "sound.mp3"};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(pathNames(), expected);
    EXPECT_TRUE(exists(QStringLiteral("a2.avi")));
    EXPECT_FALSE(exists(QStringLiteral("b.avi")));
    // The playing item is left alone and stays selected.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(older->calls.isEmpty()) << older->calls.join(u' ').toStdString();
    ASSERT_NE(list->List1->currentItem(), nullptr);
    EXPECT_EQ(list->List1->currentItem()->text(), QStringLiteral("c.avi"));
}

TEST_F(RenameOne, NewNameTakesItsPlaceIgnoringCase) {
    listMedia();
    dialogs.inputs.push_back(QStringLiteral("B2.avi"));
    tools->renameOneFile(rowOf(QStringLiteral("a.avi")), 0);
    const QStringList expected{"b.avi", "B2.avi", "c.avi", "sound.mp3"};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(pathNames(), expected);

    dialogs.inputs.push_back(QStringLiteral("Zz.avi"));
    tools->renameOneFile(0, 0);
    const QStringList after{"B2.avi", "c.avi", "sound.mp3", "Zz.avi"};
    EXPECT_EQ(names(), after);
    EXPECT_EQ(pathNames(), after);
}

TEST_F(RenameOne, InformationModeProposesTheInformationName) {
    write(QStringLiteral("clip.avi"), aviBytes("DX50", 320, 240, 33367));
    listMedia();
    dialogs.acceptInitial = true;
    tools->renameOneFile(rowOf(QStringLiteral("clip.avi")), 1);

    const QString proposal = QStringLiteral("clip(DivX5 320x240 29.97fps).avi");
    EXPECT_EQ(dialogs.initials, QStringList{proposal});
    EXPECT_TRUE(exists(proposal));
    EXPECT_NE(rowOf(proposal), -1);
    EXPECT_EQ(names(), pathNames());
}

TEST_F(RenameOne, EmptyAnswerOrSameNameChangesNothing) {
    listMedia();
    const QStringList before = names();
    tools->renameOneFile(rowOf(QStringLiteral("b.avi")), 0); // cancelled: ""
    dialogs.inputs.push_back(QStringLiteral("b.avi"));
    tools->renameOneFile(rowOf(QStringLiteral("b.avi")), 0);

    EXPECT_EQ(names(), before);
    EXPECT_EQ(pathNames(), before);
    EXPECT_TRUE(exists(QStringLiteral("b.avi")));
    EXPECT_EQ(QDir(media.path()).count(), 2u + 4u); // ".", ".." and the four files
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

TEST_F(RenameOne, FailedRenameLeavesListsAndFileAndSaysWhy) {
    QDir(media.path()).mkdir(QStringLiteral("sub"));
    struct Case {
        QString answer;
        QString reason;
    } cases[] = {
        {QStringLiteral("c.avi"),
         QStringLiteral("「c.avi」という名前のファイルがすでにあります。")},
        {QStringLiteral("sub"), QStringLiteral("「sub」という名前のファイルがすでにあります。")},
        {QStringLiteral("sub/b.avi"), QStringLiteral("ファイル名に「/」は使えません。")},
        {QStringLiteral(".."), QStringLiteral("「..」はファイル名に使えません。")},
        {QString(300, u'n'), QStringLiteral("ファイル名が長すぎます。")},
    };
    listMedia();
    const QStringList before = names();
    for (const Case& c : cases) {
        dialogs.shown.clear();
        dialogs.inputs.push_back(c.answer);
        tools->renameOneFile(rowOf(QStringLiteral("b.avi")), 0);
        EXPECT_EQ(names(), before) << c.answer.left(20).toStdString();
        EXPECT_EQ(pathNames(), before);
        EXPECT_TRUE(exists(QStringLiteral("b.avi")));
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[1].kind, QStringLiteral("message"));
        EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("注意"));
        EXPECT_EQ(dialogs.shown[1].icon, MsgIcon::Warning);
        EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("リネームできませんでした。\n") + c.reason);
    }
    EXPECT_FALSE(exists(QStringLiteral("sub/b.avi")));
}

TEST_F(RenameOne, NoPermissionLeavesListsAsTheyWere) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may rename in a folder without write permission";
    listMedia();
    const QStringList before = names();
    QFile::setPermissions(media.path(), QFile::ReadOwner | QFile::ExeOwner);
    dialogs.inputs.push_back(QStringLiteral("a2.avi"));
    tools->renameOneFile(rowOf(QStringLiteral("b.avi")), 0);
    QFile::setPermissions(media.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(names(), before);
    EXPECT_EQ(pathNames(), before);
    EXPECT_EQ(
        dialogs.messageTexts(),
        QStringList{QStringLiteral("リネームできませんでした。\nアクセスが拒否されました。")});
}

// --- The open item ------------------------------------------------------------------------

struct MediaCase {
    const char* from;
    const char* to;
    int state; // 1 playing, 2 paused, 3 stopped
};

void PrintTo(const MediaCase& c, std::ostream* os) {
    *os << c.from << " -> " << c.to << " state " << c.state;
}

class RenameOpenMedia : public RenameOne, public ::testing::WithParamInterface<MediaCase> {};

TEST_P(RenameOpenMedia, TakesUpAtTheSamePositionAndState) {
    const MediaCase c = GetParam();
    const QString from = QString::fromLatin1(c.from), to = QString::fromLatin1(c.to);
    write(from, aviBytes("XVID", 640, 480, 40000));
    listMedia();
    list->List1->setCurrentRow(rowOf(from));
    ASSERT_EQ(opened, QStringList{file(from)});
    const bool isNewer = from.endsWith(QLatin1String(".wmv"));
    if (isNewer) {
        newer->setCurrentPosition(83); // 01:23
        c.state == 1 ? newer->play() : c.state == 2 ? newer->pause() : newer->stop();
    } else {
        older->setCurrentPosition(83);
        c.state == 1 ? older->play() : c.state == 2 ? older->pause() : older->stop();
    }
    opened.clear();

    dialogs.inputs.push_back(to);
    tools->renameOneFile(rowOf(from), 0);

    ASSERT_TRUE(exists(to));
    EXPECT_FALSE(exists(from));
    EXPECT_EQ(opened, QStringList{file(to)});
    ASSERT_NE(list->List1->currentItem(), nullptr);
    EXPECT_EQ(list->List1->currentItem()->text(), to);
    EXPECT_EQ(names(), pathNames());
    EXPECT_EQ(opener->windowTitle(), QStringLiteral("Quillon - ") + to);
    if (isNewer) {
        EXPECT_EQ(newer->url(), file(to));
        EXPECT_EQ(newer->currentPosition(), 83);
        const int want[] = {0, NewerMediaEngine::Playing, NewerMediaEngine::Paused,
                            NewerMediaEngine::Stopped};
        EXPECT_EQ(newer->playState(), want[c.state]);
    } else {
        EXPECT_EQ(older->fileName(), file(to));
        EXPECT_EQ(older->currentPosition(), 83);
        const int want[] = {0, OlderMediaEngine::Playing, OlderMediaEngine::Paused,
                            OlderMediaEngine::Stopped};
        EXPECT_EQ(older->playState(), want[c.state]);
        // The engine let go of the file before the rename.
        EXPECT_TRUE(older->calls.contains(QStringLiteral("setFileName()")));
    }
}

INSTANTIATE_TEST_SUITE_P(States, RenameOpenMedia,
                         ::testing::Values(MediaCase{"b.avi", "a2.avi", 1},
                                           MediaCase{"b.avi", "z.avi", 2},
                                           MediaCase{"b.avi", "b2.avi", 3},
                                           MediaCase{"e.wmv", "a0.wmv", 1},
                                           MediaCase{"e.wmv", "f.wmv", 2}));

TEST_F(RenameOne, FlashComesBackOnItsFramePausedOrPlaying) {
    QByteArray swf(40, '\0');
    swf.replace(0, 3, "FWS");
    write(QStringLiteral("m.swf"), swf);
    listMedia();
    for (const bool playing : {false, true}) {
        const QString name = playing ? QStringLiteral("m2.swf") : QStringLiteral("m.swf");
        const QString to = playing ? QStringLiteral("m3.swf") : QStringLiteral("m2.swf");
        list->List1->setCurrentRow(rowOf(name));
        ASSERT_EQ(flash->movie(), file(name));
        flash->gotoFrame(42);
        if (playing)
            flash->play();
        ASSERT_FALSE(player->Image1[5]->isHidden());

        dialogs.inputs.push_back(to);
        tools->renameOneFile(rowOf(name), 0);

        EXPECT_EQ(flash->movie(), file(to));
        EXPECT_EQ(flash->currentFrame(), 42) << playing;
        EXPECT_EQ(flash->isPlaying(), playing);
    }
}

TEST_F(RenameOne, OpenItemResumesUnderItsOldNameWhenTheRenameFails) {
    listMedia();
    list->List1->setCurrentRow(rowOf(QStringLiteral("b.avi")));
    older->setCurrentPosition(83);
    older->pause();
    opened.clear();

    // Passes the checks made before playback is touched; the file system refuses it.
    dialogs.inputs.push_back(QString(300, u'n'));
    tools->renameOneFile(rowOf(QStringLiteral("b.avi")), 0);

    EXPECT_EQ(names(), (QStringList{"a.avi", "b.avi", "c.avi", "sound.mp3"}));
    EXPECT_EQ(names(), pathNames());
    EXPECT_EQ(opened, QStringList{file(QStringLiteral("b.avi"))});
    EXPECT_EQ(older->fileName(), file(QStringLiteral("b.avi")));
    EXPECT_EQ(older->currentPosition(), 83);
    EXPECT_EQ(older->playState(), OlderMediaEngine::Paused);
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("リネームできませんでした。\nファイル名が長すぎます。")});
}

TEST_F(RenameOne, OpenItemIsUntouchedWhenTheNameIsRefusedAtOnce) {
    listMedia();
    list->List1->setCurrentRow(rowOf(QStringLiteral("b.avi")));
    older->setCurrentPosition(83);
    older->calls.clear();
    opened.clear();
    dialogs.inputs.push_back(QStringLiteral("c.avi"));
    tools->renameOneFile(rowOf(QStringLiteral("b.avi")), 0);
    EXPECT_TRUE(older->calls.isEmpty()) << older->calls.join(u' ').toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(older->playState(), OlderMediaEngine::Playing);
}

} // namespace
} // namespace quillon::test

namespace quillon::test {
namespace {

// The row the focus made current is not the open item: the item playing from another folder
// goes on, and the renamed file is not opened.
TEST_F(RenameOne, ARowMadeCurrentByTheFocusIsNotTheOpenItem) {
    const QString playing = appDir.path() + QStringLiteral("playing.avi");
    older->setFileName(playing);
    older->setCurrentPosition(83);
    item.kind = ItemKind::Media;
    listMedia();
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(list->List1, &in);
    ASSERT_EQ(list->List1->currentRow(), 0);
    older->calls.clear();
    opened.clear();

    dialogs.inputs.push_back(QStringLiteral("a0.avi"));
    tools->renameOneFile(0, 0);

    EXPECT_TRUE(exists(QStringLiteral("a0.avi")));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(older->calls.isEmpty()) << older->calls.join(u' ').toStdString();
    EXPECT_EQ(older->fileName(), playing);
}

} // namespace
} // namespace quillon::test
