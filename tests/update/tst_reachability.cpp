// SPDX-License-Identifier: MIT
#include "FakeEchoClient.h"
#include "support/SystemTestUtil.h"
#include "update/DeviceAddress.h"
#include "update/IcmpEchoClient.h"
#include "update/ReachabilityCheck.h"

#include <QTest>

using Kind = EchoResult::Kind;
// Registers the list type so QTest::addColumn and QFETCH can carry a script of outcomes as a data
// column.
Q_DECLARE_METATYPE(QList<EchoResult>)

namespace {

// Exit statuses of the namespace children.
constexpr int ChildOk = 0;
// The check ran but gave another outcome than the test expects.
constexpr int ChildWrongResult = 1;
// The namespace could not be prepared; CHECK_CHILD reports this as a failure, since only
// SystemTest::NoNamespace becomes a skip.
constexpr int ChildSetupFailed = 2;

// Turns one comparison into a child's exit status, so the lambda's result is all that leaves the
// namespace child.
int expectKind(const EchoResult& r, Kind kind) {
    return r.kind == kind ? ChildOk : ChildWrongResult;
}

} // namespace

// Skips the test where namespaces are refused; otherwise the child has to end with ChildOk. A macro,
// so the skip and the failure end the test function itself.
#define CHECK_CHILD(...)                                                                                               \
    do {                                                                                                               \
        const int childStatus = (__VA_ARGS__);                                                                         \
        if (childStatus == SystemTest::NoNamespace)                                                                    \
            QSKIP(SystemTest::noNamespaceReason());                                                                    \
        QCOMPARE(childStatus, ChildOk);                                                                                \
    } while (false)

class TestReachability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // attempts of -1 means the count is not compared, because it depends on how many attempts fit
    // in the time bound; runsFullTime picks which clock bound sendPing checks.
    void sendPing_data() {
        QTest::addColumn<QList<EchoResult>>("script");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("pingRes");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<bool>("runsFullTime"); // until more than 5000 ms have passed
        const EchoResult reply = FakeEchoClient::reply();
        const EchoResult silence = FakeEchoClient::silence();
        // The fake repeats its last outcome, so a one-entry script answers every attempt; the
        // second reply ends the check.
        QTest::newRow("answers every time: ends after the second reply")
            << QList<EchoResult>{reply} << true << 1 << 2 << false;
        // One reply, then silence repeated until the bound: a single reply never makes a device
        // count as answered.
        QTest::newRow("answers only the first time") << QList<EchoResult>{reply, silence} << false << 2 << -1 << true;
        QTest::newRow("silent, then answers twice")
            << QList<EchoResult>{silence, reply, reply} << true << 1 << 3 << false;
        // A reply carrying zero bytes is judged like silence, but costs only 1 ms on the fake
        // clock.
        QTest::newRow("reply without data counts as none")
            << QList<EchoResult>{FakeEchoClient::reply(0)} << false << 2 << -1 << true;
        QList<EchoResult> lateReply(12, silence); // 12 silent attempts end at 4920 ms
        lateReply << reply << silence;
        // 12 silences, one reply, then the repeating silence: the 14th attempt is the last one the
        // bound admits.
        QTest::newRow("one late reply is not enough") << lateReply << false << 2 << 14 << true;
        QTest::newRow("bad address: ends at once, status untouched")
            << QList<EchoResult>{FakeEchoClient::error(Kind::BadAddress)} << false << 0 << 1 << false;
        // ping_res keeps the 2 that the silent first attempt left when the error then ends the
        // check.
        QTest::newRow("error after a silent attempt keeps its status")
            << QList<EchoResult>{silence, FakeEchoClient::error(Kind::Failed)} << false << 2 << 2 << false;
        QTest::newRow("no permission") << QList<EchoResult>{FakeEchoClient::error(Kind::NoPermission)} << false << 0
                                       << 1 << false;
    }

    void sendPing() {
        QFETCH(QList<EchoResult>, script);
        QFETCH(bool, answered);
        QFETCH(int, pingRes);
        QFETCH(int, attempts);
        QFETCH(bool, runsFullTime);
        FakeEchoClient client;
        client.script = script;
        ReachabilityCheck check(client);
        client.attach(check);
        check.ping_res = 2; // left from an earlier check: every check starts afresh

        // The whole check runs on the fake clock through attach(), so no row waits in real time.
        QCOMPARE(check.Send_Ping(QStringLiteral("10.1.2.3")), answered);
        QCOMPARE(check.ping_res, pingRes);
        if (attempts > 0)
            QCOMPARE(client.asked.size(), attempts);
        QCOMPARE(client.asked.first(), QStringLiteral("10.1.2.3"));
        if (runsFullTime) {
            // The check has to run past CheckMs, yet start at most one attempt after it: one
            // attempt plus two pauses is the furthest the clock may go.
            QVERIFY2(client.clock > ReachabilityCheck::CheckMs, qPrintable(QString::number(client.clock)));
            // Not one attempt more than the bound allows.
            QVERIFY(client.clock <=
                    ReachabilityCheck::CheckMs + ReachabilityCheck::AttemptMs + 2 * ReachabilityCheck::PauseMs);
        } else {
            // Rows that end early do so within a second of fake time, well before the bound.
            QVERIFY(client.clock < 1000);
        }
        // The last outcome the fake gave, by the same index it uses: with 3 asks over a one-entry
        // script this is entry 1; with 14 asks over 14 entries, entry 14.
        const EchoResult last = script.at(qMin(client.asked.size(), script.size()) - 1);
        // lastError keeps the kind only for an error outcome; a reply or a silence leaves
        // Kind::Reply.
        QCOMPARE(check.lastError.kind, last.isError() ? last.kind : Kind::Reply);
    }

    // Each attempt pauses at least once, so a quick "no reply" does not turn into a busy loop.
    void everyAttemptPauses() {
        FakeEchoClient client;
        // A zero-byte reply fails each attempt in 1 ms, so only the pauses move the clock toward
        // the bound.
        client.script = {FakeEchoClient::reply(0)};
        ReachabilityCheck check(client);
        client.attach(check);
        int pauses = 0;
        // This hook replaces the one attach() set, but still advances the shared clock; without
        // that the check would never reach its time bound.
        check.sleep = [&](int ms) {
            QCOMPARE(ms, ReachabilityCheck::PauseMs);
            client.clock += ms;
            ++pauses;
        };
        check.Send_Ping(QStringLiteral("10.1.2.3"));
        QCOMPARE(pauses, client.asked.size());
    }

    void malformedAddress_data() {
        QTest::addColumn<QString>("address");
        // Each address is also the row's name, the empty one included.
        for (const char* a : {"", "localhost", "192.168.2", "192.168.2.205.1", "192.168..205", "256.1.1.1", "1.2.3.-4",
                              "+1.2.3.4", " 1.2.3.4", "1.2.3.4 ", "0x7f.0.0.1", "1.2.3.0004", "1,2.3.4"})
            QTest::newRow(a) << QString::fromLatin1(a);
        // A digit outside ASCII has to be refused as well.
        QTest::newRow("full-width digit") << QStringLiteral("\uFF11.2.3.4");
    }

    void malformedAddress() {
        QFETCH(QString, address);
        // The parser and the real client are checked together: the client reports BadAddress and
        // names the address in its error text.
        QVERIFY(!DeviceAddress::parseDottedIPv4(address));
        IcmpEchoClient client;
        const EchoResult r = client.echo(address);
        QCOMPARE(r.kind, Kind::BadAddress);
        QVERIFY(r.error.contains(address));
    }

    void dottedAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<quint32>("value");
        QTest::newRow("loopback") << QStringLiteral("127.0.0.1") << quint32(0x7F000001);
        QTest::newRow("limits") << QStringLiteral("0.255.0.255") << quint32(0x00FF00FF);
        QTest::newRow("leading zeros are decimal") << QStringLiteral("010.001.000.099") << quint32(0x0A010063);
    }

    void dottedAddress() {
        QFETCH(QString, address);
        QFETCH(quint32, value);
        QCOMPARE(DeviceAddress::parseDottedIPv4(address), std::optional<quint32>(value));
    }

    void loopbackAnswers() {
        IcmpEchoClient client;
        const EchoResult r = client.echo(QStringLiteral("127.0.0.1"));
        // Without an ICMP socket the test skips; any other outcome than a reply fails it.
        if (r.kind == Kind::NoPermission)
            QSKIP(qPrintable(QStringLiteral("no ICMP socket here: ") + r.error));
        QCOMPARE(r.kind, Kind::Reply);
        // A reply from the real client carries exactly the payload it sent.
        QCOMPARE(r.bytes, client.payloadSize);

        ReachabilityCheck check(client);
        QVERIFY(check.Send_Ping(QStringLiteral("127.0.0.1")));
        QCOMPARE(check.ping_res, int(ReachabilityCheck::Answered));
    }

    // 127.0.0.1 in a namespace that ignores echo requests stays silent for the whole timeout.
    void silentAddressGivesNoReply() {
        // The lambda runs in a child with a network namespace of its own, so the sysctls it writes
        // affect only that namespace.
        CHECK_CHILD(SystemTest::inOwnNetNamespace([] {
            IcmpEchoClient client;
            if (client.echo(QStringLiteral("127.0.0.1")).kind != Kind::Reply)
                return ChildSetupFailed; // the namespace's loopback has to work first
            if (!SystemTest::writeNamespaceSysctl("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1"))
                return ChildSetupFailed;
            // The second echo goes unanswered only because of the sysctl written after the first
            // one.
            return expectKind(client.echo(QStringLiteral("127.0.0.1")), Kind::NoReply);
        }));
    }

    // Where ping_group_range admits us, the unprivileged datagram socket does the work alone.
    void datagramSocketWithoutRawPermission() {
        CHECK_CHILD(SystemTest::inOwnNetNamespace([] {
            // This range admits every group id to the unprivileged ICMP datagram socket.
            if (!SystemTest::writeNamespaceSysctl("/proc/sys/net/ipv4/ping_group_range", "0 2147483647"))
                return ChildSetupFailed;
            // Without CAP_NET_RAW no raw socket can be opened, so a reply can only have come
            // through the datagram socket.
            SystemTest::DropCapability noRaw(CAP_NET_RAW);
            if (!noRaw.active())
                return ChildSetupFailed;
            IcmpEchoClient client;
            const EchoResult r = client.echo(QStringLiteral("127.0.0.1"));
            return r.kind == Kind::Reply && r.bytes == client.payloadSize ? ChildOk : ChildWrongResult;
        }));
    }

    // Neither socket may be opened: the check says so instead of blaming the address.
    void noSocketPermission() {
        CHECK_CHILD(SystemTest::inOwnNetNamespace([] {
            // A low bound above the high one is an empty range: no group may open the datagram
            // socket.
            if (!SystemTest::writeNamespaceSysctl("/proc/sys/net/ipv4/ping_group_range", "1 0"))
                return ChildSetupFailed;
            SystemTest::DropCapability noRaw(CAP_NET_RAW);
            if (!noRaw.active())
                return ChildSetupFailed;
            IcmpEchoClient client;
            ReachabilityCheck check(client);
            // A check that cannot open a socket must return false and leave ping_res at 0.
            if (check.Send_Ping(QStringLiteral("127.0.0.1")) || check.ping_res != 0)
                return ChildWrongResult;
            return expectKind(check.lastError, Kind::NoPermission);
        }));
    }
};

// QTEST_GUILESS_MAIN: these tests need no widgets.
QTEST_GUILESS_MAIN(TestReachability)
#include "tst_reachability.moc"
