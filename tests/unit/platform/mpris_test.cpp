// The MPRIS player's view of the program and its guards, through hooks alone (no bus).
#include "platform/mpris.h"

#include <QDBusObjectPath>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillon;

namespace {

struct Program {
    MprisTrack track{QStringLiteral("a.avi"), QStringLiteral("file:///m/a.avi"), 30000000, 3};
    qint64 position = 0;
    QStringList calls;
    double volume = 0.5;

    MprisHooks hooks() {
        MprisHooks h;
        h.track = [this] { return track; };
        h.positionUs = [this] { return position; };
        h.setPositionUs = [this](qint64 us) { calls << QStringLiteral("set %1").arg(us); };
        h.setRate = [this](double r) { calls << QStringLiteral("rate %1").arg(r); };
        h.volume = [this] { return volume; };
        h.setVolume = [this](double v) { calls << QStringLiteral("volume %1").arg(v); };
        return h;
    }
};

TEST(Mpris, MetadataNamesTheItemOrNoTrack) {
    Program p;
    MprisService s(p.hooks());
    QVariantMap m = s.metadata();
    EXPECT_EQ(m.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("a.avi"));
    EXPECT_EQ(m.value(QStringLiteral("xesam:url")).toString(), QStringLiteral("file:///m/a.avi"));
    EXPECT_EQ(m.value(QStringLiteral("mpris:length")).toLongLong(), 30000000);
    EXPECT_EQ(m.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              MprisService::trackIdFor(3));
    p.track = {};
    m = s.metadata();
    EXPECT_EQ(m.size(), 1);
    EXPECT_EQ(m.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    EXPECT_EQ(s.playbackStatus(), QStringLiteral("Stopped")); // no hook: stopped
}

// SetPosition for another item than the one on show, or outside it, is ignored.
TEST(Mpris, SetPositionOnlyForTheItemOnShowAndInsideIt) {
    Program p;
    MprisService s(p.hooks());
    s.setPosition(MprisService::trackIdFor(2), 1000000);
    s.setPosition(MprisService::trackIdFor(3), -1);
    s.setPosition(MprisService::trackIdFor(3), 30000001);
    EXPECT_TRUE(p.calls.isEmpty()) << p.calls.join(u',').toStdString();
    s.setPosition(MprisService::trackIdFor(3), 12000000);
    EXPECT_EQ(p.calls, QStringList{QStringLiteral("set 12000000")});
}

TEST(Mpris, RateAndVolumeAreKeptInRange) {
    Program p;
    MprisService s(p.hooks());
    for (double r : {0.0, 0.05, 5.0, std::numeric_limits<double>::quiet_NaN()})
        s.setRate(r);
    EXPECT_TRUE(p.calls.isEmpty()) << p.calls.join(u',').toStdString();
    s.setRate(1.5);
    s.setVolume(2.0);
    s.setVolume(-1.0);
    EXPECT_EQ(p.calls, (QStringList{QStringLiteral("rate 1.5"), QStringLiteral("volume 1"),
                                    QStringLiteral("volume 0")}));
    p.volume = 7;
    EXPECT_EQ(s.volume(), 1.0);
    EXPECT_EQ(s.rate(), 1.0); // no hook: normal speed
}

} // namespace
