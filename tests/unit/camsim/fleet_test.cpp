// A fleet of simulated cameras: each on a port of its own with its own
// accounts, sessions and records, and the identity of its search reply.
#include "raw_client.h"

#include <camsim/fleet.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSet>

namespace {

QByteArray loginOn(quint16 port, const QByteArray &password)
{
    const QByteArray digest = QCryptographicHash::hash("admin:" + password, QCryptographicHash::Md5).toHex();
    const QByteArray xml = "<?xml version='1.0'?><root><encrypt>" + digest + "</encrypt></root>";
    return textOf(bodyOf(exchange(port, getRequest(withData("/cgi/auth.cgi?act=auth", xml), port))), "authid");
}

qint64 keepAliveOn(quint16 port, const QByteArray &authid)
{
    const QByteArray xml = "<?xml version='1.0'?><root><authid>" + authid + "</authid></root>";
    return codeOf(bodyOf(exchange(port, getRequest(withData("/cgi/auth.cgi?set=keep_alive", xml), port))));
}

} // namespace

TEST(CamsimFleet, EachCameraHasItsOwnPortSessionsAccountsAndIdentity)
{
    camsim::Options options;
    options.accounts = {{QStringLiteral("admin"), QStringLiteral("pw")}};
    camsim::Fleet fleet(options, 3);
    ASSERT_EQ(fleet.size(), 3);
    ASSERT_TRUE(fleet.start()) << fleet.errorString().toStdString();
    const QList<quint16> ports = fleet.httpPorts();
    ASSERT_EQ(ports.size(), 3);
    EXPECT_EQ(QSet<quint16>(ports.begin(), ports.end()).size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ports[i], fleet.camera(i).httpPort());

    // A session is the camera's own: another camera does not know its authid.
    const QByteArray authid = loginOn(ports[1], "pw");
    ASSERT_FALSE(authid.isEmpty());
    EXPECT_EQ(fleet.camera(1).sessions(), QStringList{QString::fromLatin1(authid)});
    EXPECT_TRUE(fleet.camera(0).sessions().isEmpty());
    EXPECT_EQ(keepAliveOn(ports[1], authid), camsim::kCodeOk);
    EXPECT_EQ(keepAliveOn(ports[2], authid), camsim::kCodeSessionLost);

    // So are its accounts.
    fleet.camera(0).setAccounts({{QStringLiteral("admin"), QStringLiteral("new")}});
    EXPECT_FALSE(loginOn(ports[0], "new").isEmpty());
    EXPECT_TRUE(loginOn(ports[0], "pw").isEmpty());
    EXPECT_FALSE(loginOn(ports[2], "pw").isEmpty());

    // And its records, which carry the identity its search reply gives.
    EXPECT_TRUE(fleet.camera(0).record(QStringLiteral("deviceinfo")).contains(R"(name="IPCamera")"));
    EXPECT_TRUE(fleet.camera(1).record(QStringLiteral("deviceinfo")).contains(R"(name="IPCamera-2")"));
    EXPECT_TRUE(fleet.camera(2).record(QStringLiteral("deviceinfo")).contains(R"(name="IPCamera-3")"));
    EXPECT_TRUE(fleet.camera(2).record(QStringLiteral("deviceinfo")).contains(R"(mac_addr="00:1a:2b:00:00:03")"));
    ASSERT_TRUE(fleet.camera(2).setRecord(QStringLiteral("time"), "<root><time hour='7'/></root>"));
    EXPECT_NE(fleet.camera(1).record(QStringLiteral("time")), fleet.camera(2).record(QStringLiteral("time")));

    fleet.stop();
    for (const quint16 port : ports)
        EXPECT_TRUE(exchange(port, getRequest("/cgi/auth.cgi?act=auth", port), 1000).isEmpty());
}

TEST(CamsimFleet, OptionsOfEachCamera)
{
    EXPECT_EQ(camsim::Fleet(camsim::Options(), 0).size(), 1);
    EXPECT_EQ(camsim::Fleet::cameraOptions(camsim::Options(), 0).deviceName, QStringLiteral("IPCamera"));
    camsim::Options fixed;
    fixed.httpPort = 41000;
    fixed.updatePort = 0;
    const camsim::Options third = camsim::Fleet::cameraOptions(fixed, 2);
    EXPECT_EQ(third.httpPort, 41002); // a fixed first port: the next ones follow it
    EXPECT_EQ(third.updatePort, -1);  // the update port is the first camera's
}
