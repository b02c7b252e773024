#include "HostLinkClient.h"
#include "BeWriter.h"
#include "HIOSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
// Shared-memory places and mailbox values of the two services.
constexpr u32 k_RECORD_ADDR = 0x500;
constexpr u32 k_MAIL_CONNECT = 1;
constexpr u32 k_MAIL_UPDATE_ASSET = 3;
constexpr u32 k_MAIL_SEND_EVENT = 5;
constexpr u32 k_MAX_ASSET = 129784;
constexpr u32 k_CHUNK = 102400;
constexpr u32 k_EFB_FIRST = 11;
constexpr u32 k_EFB_LAST = 19;
constexpr u32 k_XFB_LAST = 6;
constexpr u32 k_LOW_MEMORY_ON = 35;
constexpr u32 k_LOW_MEMORY_OFF = 36;

// How long a new connection waits for the game's refusal (it comes at once
// when another tool is being served).
constexpr int kRefusalWaitMs = 100;

using Clock = std::chrono::steady_clock;

int Remaining(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? (int)left : 0;
}
} // namespace

HostLinkClient::~HostLinkClient()
{
    close();
}

bool HostLinkClient::connect(u32 port, std::string& error)
{
    close();
    if (port == 0 || port > 65535)
    {
        error = "not a TCP port";
        return false;
    }
    mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mFd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((u16)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(mFd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0)
    {
        error = std::string("cannot connect to 127.0.0.1:") + std::to_string(port) + ": " + std::strerror(errno);
        close();
        return false;
    }
    int one = 1;
    ::setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // The game refuses a second tool at once: wait a moment for that answer
    // before talking.
    receive(kRefusalWaitMs);
    if (mBusy)
    {
        error = "the game is serving another tool; try again when it is done";
        return false;
    }
    return true;
}

void HostLinkClient::close()
{
    if (mFd >= 0)
    {
        ::close(mFd);
        mFd = -1;
    }
    mIn.clear();
    mMail.clear();
    mHaveReply = false;
    mBusy = false;
}

bool HostLinkClient::sendBytes(const std::vector<u8>& bytes)
{
    if (mFd < 0)
    {
        return false;
    }
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::send(mFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
        {
            if (n < 0 && errno == EINTR)
            {
                continue;
            }
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

bool HostLinkClient::receive(int timeoutMs)
{
    if (mFd < 0)
    {
        return false;
    }
    pollfd pf{mFd, POLLIN, 0};
    const int pr = ::poll(&pf, 1, timeoutMs);
    if (pr <= 0)
    {
        return pr == 0;
    }
    u8 buf[65536];
    const ssize_t n = ::recv(mFd, buf, sizeof(buf), 0);
    if (n <= 0)
    {
        close();
        return false;
    }
    mIn.insert(mIn.end(), buf, buf + n);
    hio_wire::Parser p(hio_wire::Side::Tool);
    p.feed(mIn.data(), mIn.size());
    size_t used = mIn.size();
    for (;;)
    {
        hio_wire::Message m;
        std::string err;
        const size_t before = p.buffered();
        const hio_wire::Result r = p.next(m, err);
        if (r == hio_wire::Result::NeedMore)
        {
            used = mIn.size() - before;
            break;
        }
        if (r == hio_wire::Result::Refused)
        {
            std::fprintf(stderr, "hostlink: the console sent a malformed message (%s)\n", err.c_str());
            close();
            return false;
        }
        if (m.kind == hio_wire::kBusy)
        {
            close();
            mBusy = true;
            return false;
        }
        if (m.kind == hio_wire::kNote)
        {
            mMail.push_back(m.arg);
        }
        else
        {
            mHaveReply = true;
            mReplyAddr = m.arg;
            mReply = std::move(m.payload);
        }
    }
    mIn.erase(mIn.begin(), mIn.begin() + (std::ptrdiff_t)used);
    return true;
}

bool HostLinkClient::writeMemory(u32 addr, const void* data, u32 size)
{
    return sendBytes(hio_wire::Encode(hio_wire::kWrite, addr, data, size));
}

bool HostLinkClient::readMemory(u32 addr, void* out, u32 size, int timeoutMs)
{
    mHaveReply = false;
    if (!sendBytes(hio_wire::EncodeHeader(hio_wire::kRead, addr, size)))
    {
        return false;
    }
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!mHaveReply)
    {
        if (Remaining(end) == 0 || !receive(std::min(Remaining(end), 50)))
        {
            return false;
        }
    }
    if (mReplyAddr != addr || mReply.size() != size)
    {
        return false;
    }
    std::memcpy(out, mReply.data(), size);
    return true;
}

bool HostLinkClient::writeMailbox(u32 value)
{
    if (!sendBytes(hio_wire::EncodeHeader(hio_wire::kMail, value, 0)))
    {
        return false;
    }
    mMailsWritten++;
    return true;
}

bool HostLinkClient::waitMail(u32 value, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        auto it = std::find(mMail.begin(), mMail.end(), value);
        if (it != mMail.end())
        {
            mMail.erase(mMail.begin(), it + 1);
            return true;
        }
        mMail.clear();
        if (Remaining(end) == 0 || !receive(std::min(Remaining(end), 50)))
        {
            return false;
        }
    }
}

void HostLinkClient::settle()
{
    if (settleHook)
    {
        settleHook();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
}

// The debug link and the screenshot service share the mailbox: the
// connect value 1 also asks the screenshot service for chunk 1 of the
// video picture. When it answers, the tool finishes that transfer (chunk
// 6 releases the picture), so that the later requests 3 and 5 do not make
// it write chunks over the debug link's record. The answer comes in the
// game's next rendered frame, however long that takes (a slow frame, a
// scene's load): the wait is a chunk's, not a settling time, and only a
// game without the service ends it empty.
bool HostLinkClient::connectLink(std::string& error)
{
    if (!writeMailbox(k_MAIL_CONNECT))
    {
        error = "the console went away";
        return false;
    }
    if (waitMail(k_MAIL_CONNECT, chunkTimeoutMs))
    {
        if (!writeMailbox(k_XFB_LAST) || !waitMail(k_XFB_LAST, chunkTimeoutMs))
        {
            error = "the screenshot service did not finish its transfer";
            return false;
        }
    }
    settle();
    return true;
}

bool HostLinkClient::updateAsset(u32 id, const std::vector<u8>& data, std::string& error)
{
    if (data.size() > k_MAX_ASSET)
    {
        error = "asset data larger than " + std::to_string(k_MAX_ASSET) + " bytes";
        return false;
    }
    if (!connectLink(error))
    {
        return false;
    }
    std::vector<u8> rec(8);
    BeWriter w(rec.data(), rec.size());
    w.u32v(id);
    w.u32v((u32)data.size());
    rec.insert(rec.end(), data.begin(), data.end());
    if (!writeMemory(k_RECORD_ADDR, rec.data(), (u32)rec.size()) || !writeMailbox(k_MAIL_UPDATE_ASSET))
    {
        error = "the console went away";
        return false;
    }
    settle();
    return true;
}

bool HostLinkClient::sendEvent(u32 id, u32 event, const f32 params[4], u32 paramWidgetID, std::string& error)
{
    std::vector<u8> rec(32, 0);
    BeWriter w(rec.data(), rec.size());
    w.u32v(id);
    w.u32v(event);
    for (int i = 0; i < 4; i++)
    {
        w.f32v(params[i]);
    }
    w.u32v(paramWidgetID);
    if (!writeMemory(k_RECORD_ADDR, rec.data(), (u32)rec.size()) || !writeMailbox(k_MAIL_SEND_EVENT))
    {
        error = "the console went away";
        return false;
    }
    settle();
    return true;
}

bool HostLinkClient::fetchScreenshot(bool lowMemory, std::vector<u8>& rgb, std::string& error)
{
    if (!writeMailbox(lowMemory ? k_LOW_MEMORY_ON : k_LOW_MEMORY_OFF))
    {
        error = "the console went away";
        return false;
    }
    // The mode value has no answer: give the game a moment to take it (a
    // newer value would replace it), then a ping shows the link is up.
    settle();
    if (!writeMailbox(20) || !waitMail(20, chunkTimeoutMs))
    {
        error = "the console does not answer (is the link on and the game running?)";
        return false;
    }
    rgb.clear();
    for (u32 v = k_EFB_FIRST; v <= k_EFB_LAST; v++)
    {
        std::vector<u8> chunk(k_CHUNK);
        if (!writeMailbox(v) || !waitMail(v, chunkTimeoutMs) ||
            !readMemory(k_RECORD_ADDR, chunk.data(), k_CHUNK, chunkTimeoutMs))
        {
            error = "chunk " + std::to_string(v - 10) + " did not arrive";
            return false;
        }
        rgb.insert(rgb.end(), chunk.begin(), chunk.end());
    }
    return true;
}

bool HostLinkWriteBMP(const char* path, u32 width, u32 height, const std::vector<u8>& rgb, std::string& error)
{
    if ((u64)width * height * 3 != rgb.size())
    {
        error = "picture size mismatch";
        return false;
    }
    const u32 rowBytes = (width * 3 + 3) & ~3u;
    const u32 image = rowBytes * height;
    std::vector<u8> out(54 + image, 0);
    auto le16 = [&](size_t at, u32 v) {
        out[at] = (u8)v;
        out[at + 1] = (u8)(v >> 8);
    };
    auto le32 = [&](size_t at, u32 v) {
        le16(at, v & 0xFFFF);
        le16(at + 2, v >> 16);
    };
    out[0] = 'B';
    out[1] = 'M';
    le32(2, 54 + image);
    le32(10, 54);
    le32(14, 40);
    le32(18, width);
    le32(22, height);
    le16(26, 1);
    le16(28, 24);
    le32(34, image);
    for (u32 y = 0; y < height; y++)
    {
        const u8* src = &rgb[(size_t)(height - 1 - y) * width * 3];
        u8* dst = &out[54 + (size_t)y * rowBytes];
        for (u32 x = 0; x < width; x++)
        {
            dst[x * 3 + 0] = src[x * 3 + 2];
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3 + 0];
        }
    }
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
    {
        error = std::string("cannot write ") + path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !ok)
    {
        error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}
