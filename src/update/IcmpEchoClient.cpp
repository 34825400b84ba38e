// SPDX-License-Identifier: MIT
#include "IcmpEchoClient.h"

#include "DeviceAddress.h"
#include "common/ReadFile.h"

#include <QByteArray>
#include <QElapsedTimer>

#ifdef Q_OS_WIN

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

namespace {

// IP Helper reports the outcome of an echo request with codes of its own (IP_STATUS_BASE + n), which
// FormatMessage does not know.
QString ipStatusText(DWORD status) {
    // A linear search over the IP Helper status codes. A code not in the table falls back to the
    // system's own message text.
    struct Known {
        DWORD code;
        const char* text;
    };
    static const Known known[] = {
        {IP_BUF_TOO_SMALL, "the reply buffer is too small"},
        {IP_DEST_NET_UNREACHABLE, "the destination network is unreachable"},
        {IP_DEST_HOST_UNREACHABLE, "the destination host is unreachable"},
        {IP_DEST_PROT_UNREACHABLE, "the destination protocol is unreachable"},
        {IP_DEST_PORT_UNREACHABLE, "the destination port is unreachable"},
        {IP_NO_RESOURCES, "the system has not enough resources for the request"},
        {IP_BAD_OPTION, "a bad IP option was given"},
        {IP_HW_ERROR, "a hardware error occurred"},
        {IP_PACKET_TOO_BIG, "the packet is too big"},
        {IP_REQ_TIMED_OUT, "the request timed out"},
        {IP_BAD_REQ, "the request is bad"},
        {IP_BAD_ROUTE, "there is no route to the destination"},
        {IP_TTL_EXPIRED_TRANSIT, "the time to live expired in transit"},
        {IP_TTL_EXPIRED_REASSEM, "the time to live expired during reassembly"},
        {IP_PARAM_PROBLEM, "a parameter problem"},
        {IP_SOURCE_QUENCH, "the datagrams arrive too fast to be processed"},
        {IP_OPTION_TOO_BIG, "an IP option is too big"},
        {IP_BAD_DESTINATION, "the destination is bad"},
        {IP_GENERAL_FAILURE, "general failure (no route to the address, or the network is down)"},
    };
    for (const Known& k : known) {
        if (k.code == status)
            return QStringLiteral("%1 (error %2)").arg(QLatin1String(k.text)).arg(status);
    }
    return Files::windowsReason(status);
}

} // namespace

// Sends one echo through IcmpSendEcho, which blocks for up to timeoutMs. The only outcomes are
// BadAddress, Failed, NoReply or Reply; only BadAddress and Failed carry text.
EchoResult IcmpEchoClient::echo(const QString& address) {
    const std::optional<quint32> target = DeviceAddress::parseDottedIPv4(address);
    if (!target)
        return {EchoResult::Kind::BadAddress, 0,
                QStringLiteral("\"%1\" is not an IPv4 address (four numbers 0 to 255 joined by dots)").arg(address)};
    const HANDLE icmp = IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE)
        return {EchoResult::Kind::Failed, 0,
                QStringLiteral("the ICMP service cannot be opened: %1").arg(Files::windowsReason(GetLastError()))};
    // The payload is payloadSize bytes. Its content does not matter, since only the echoed size is
    // reported.
    QByteArray payload(payloadSize, 'K');
    // IcmpSendEcho needs room for one reply structure, the echoed data and 8 bytes more. The
    // buffer adds 64 bytes on top of that.
    QByteArray reply(int(sizeof(ICMP_ECHO_REPLY)) + payloadSize + 8 + 64, Qt::Uninitialized);
    // The parsed address is in host order. IcmpSendEcho takes network order, and the reply's
    // Address is compared in that same order.
    const IPAddr ip = htonl(*target);
    const DWORD n = IcmpSendEcho(icmp, ip, payload.data(), WORD(payload.size()), nullptr, reply.data(),
                                 DWORD(reply.size()), DWORD(timeoutMs));
    // The error is read before IcmpCloseHandle, so the close cannot overwrite it.
    const DWORD error = n == 0 ? GetLastError() : 0;
    IcmpCloseHandle(icmp);
    if (n == 0) {
        // A timeout or an unreachable host or network means the device did not answer. It is
        // reported as NoReply without text, not as a failed request.
        if (error == IP_REQ_TIMED_OUT || error == IP_DEST_HOST_UNREACHABLE || error == IP_DEST_NET_UNREACHABLE)
            return {EchoResult::Kind::NoReply, 0, QString()};
        return {EchoResult::Kind::Failed, 0, QStringLiteral("the echo request failed: %1").arg(ipStatusText(error))};
    }
    const auto* r = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.constData());
    // A reply with a non-success status, or from another address, is no answer from the device.
    if (r->Status != IP_SUCCESS || r->Address != ip)
        return {EchoResult::Kind::NoReply, 0, QString()};
    return {EchoResult::Kind::Reply, int(r->DataSize), QString()};
}

#else

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// ICMP header length in bytes (type, code, checksum, identifier, sequence). Type 8 is an echo
// request and type 0 an echo reply.
constexpr int IcmpHeader = 8;
constexpr quint8 EchoRequest = 8;
constexpr quint8 EchoReply = 0;

// Closes the descriptor on every return path of echo.
class Socket {
public:
    ~Socket() {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
};

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool permissionError(int error) {
    return error == EACCES || error == EPERM;
}

// The Internet checksum over big-endian 16-bit words.
quint16 checksum(const uchar* data, int size) {
    quint32 sum = 0;
    for (int i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (size % 2)
        sum += quint32(data[size - 1]) << 8;
    // Folding repeats because one fold can carry again. Example: 0x1FFFE becomes 0xFFFF.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

// Raw-socket identifiers: distinct per request, so a late reply to an earlier request is not taken
// for the answer to this one.
std::atomic<quint16> g_sequence{0};

bool transient(int error) {
    // An ICMP error (unreachable host) queued on the socket is no reply, not a failure of the request.
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK || error == ECONNREFUSED ||
           error == EHOSTUNREACH || error == ENETUNREACH || error == EHOSTDOWN;
}

} // namespace

EchoResult IcmpEchoClient::echo(const QString& address) {
    using Kind = EchoResult::Kind;
    const std::optional<quint32> target = DeviceAddress::parseDottedIPv4(address);
    if (!target)
        return {Kind::BadAddress, 0,
                QStringLiteral("\"%1\" is not an IPv4 address (four numbers 0 to 255 joined by dots)").arg(address)};

    Socket s;
    bool raw = false;
    // The unprivileged datagram ICMP socket is tried first. The raw socket, which usually needs
    // privileges, is the fallback.
    s.fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (s.fd < 0) {
        const int datagramError = errno;
        s.fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        raw = true;
        if (s.fd < 0) {
            const int rawError = errno;
            // If either attempt was refused for permissions, the result is NoPermission rather
            // than Failed, and both reasons are kept in the text.
            const Kind kind =
                permissionError(datagramError) || permissionError(rawError) ? Kind::NoPermission : Kind::Failed;
            return {kind, 0,
                    QStringLiteral("no ICMP socket can be opened (datagram socket: %1; raw socket: %2)")
                        .arg(reason(datagramError), reason(rawError))};
        }
    }
    ::fcntl(s.fd, F_SETFD, FD_CLOEXEC);

    // On a raw socket the identifier is the process id plus a counter, cut to 16 bits. Two
    // requests from one process therefore never share an id until the counter wraps.
    const quint16 id = raw ? quint16(::getpid() + g_sequence.fetch_add(1)) : 0; // a datagram socket sets its own
    QByteArray packet(IcmpHeader + payloadSize, '\0');
    auto* p = reinterpret_cast<uchar*>(packet.data());
    // Code (byte 1) and sequence stay 0. The checksum bytes stay 0 until the whole packet is
    // filled, because the checksum covers them as zero.
    p[0] = EchoRequest;
    p[4] = uchar(id >> 8);
    p[5] = uchar(id);
    // sequence number 0 in p[6], p[7]
    for (int i = 0; i < payloadSize; ++i)
        p[IcmpHeader + i] = uchar('A' + i % 26);
    const quint16 sum = checksum(p, int(packet.size()));
    p[2] = uchar(sum >> 8);
    p[3] = uchar(sum);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(*target);
    if (::sendto(s.fd, p, size_t(packet.size()), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
        return {Kind::Failed, 0, QStringLiteral("the echo request cannot be sent: %1").arg(reason(errno))};

    // A raw socket's replies carry our own id. A datagram socket's replies carry the kernel's id,
    // read back just below.
    quint16 expectedId = id;
    if (!raw) {
        // The kernel numbered the request with the socket's own identifier, its "port".
        sockaddr_in self{};
        socklen_t length = sizeof self;
        if (::getsockname(s.fd, reinterpret_cast<sockaddr*>(&self), &length) < 0)
            return {Kind::Failed, 0, QStringLiteral("the echo socket has no identifier: %1").arg(reason(errno))};
        // The port is in network order, while the reply's id is read big-endian from bytes 4 and
        // 5, so both are compared in host order.
        expectedId = ntohs(self.sin_port);
    }

    QElapsedTimer clock;
    clock.start();
    // 65536 bytes hold any IPv4 datagram, so a reply is never cut short.
    QByteArray buffer(65536, Qt::Uninitialized);
    auto* in = reinterpret_cast<uchar*>(buffer.data());
    for (;;) {
        // The remaining time is recomputed on each pass. Packets that are not our reply therefore
        // cannot stretch the total wait past timeoutMs.
        const qint64 remaining = timeoutMs - clock.elapsed();
        if (remaining <= 0)
            return {Kind::NoReply, 0, QString()};
        pollfd waitFor{s.fd, POLLIN, 0};
        const int ready = ::poll(&waitFor, 1, int(remaining));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return {Kind::Failed, 0, QStringLiteral("waiting for the echo reply failed: %1").arg(reason(errno))};
        }
        if (ready == 0)
            return {Kind::NoReply, 0, QString()};

        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // A non-blocking read: if the packet poll reported is gone, this returns an error instead
        // of hanging. Transient errors go back to poll.
        const ssize_t got =
            ::recvfrom(s.fd, in, size_t(buffer.size()), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0) {
            if (transient(errno))
                continue;
            return {Kind::Failed, 0, QStringLiteral("the echo reply cannot be read: %1").arg(reason(errno))};
        }
        // A raw socket sees ICMP from every host, so packets from other addresses are skipped.
        if (from.sin_addr.s_addr != to.sin_addr.s_addr)
            continue;
        // A raw socket (and a datagram one on some systems) hands over the IP header too.
        int offset = 0;
        // An IPv4 header is recognised by version 4 in the high nibble; the low nibble counts
        // 32-bit words. Example: a first byte of 0x45 gives an offset of 20.
        if (got >= 20 && (in[0] >> 4) == 4)
            offset = (in[0] & 0x0F) * 4;
        // Too short to hold an ICMP header: skipped.
        if (got - offset < IcmpHeader)
            continue;
        const uchar* icmp = in + offset;
        const quint16 replyId = quint16(icmp[4] << 8 | icmp[5]);
        // Only an echo reply with code 0 and our identifier is the answer. Anything else, such as
        // ICMP errors or other pings, keeps the wait going.
        if (icmp[0] != EchoReply || icmp[1] != 0 || replyId != expectedId)
            continue;
        // Reports the echoed payload size, the bytes after the ICMP header.
        return {Kind::Reply, int(got - offset - IcmpHeader), QString()};
    }
}

#endif
