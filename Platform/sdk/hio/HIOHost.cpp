// Host I/O: the console's calls and the host's shared state behind them.

#include "HIOHost.h"
#include "HIOSocket.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "OSSched.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int kMaxParties = 4;

struct HostState
{
    std::vector<u8> memory;
    hio_host::Attached kind = hio_host::Attached::None;
    bool started = false;
    HIOCallback parties[kMaxParties] = {};
    int partyCount = 0;
    u32 toConsole = 0; // the console's mailbox, as the host last wrote it
    hio_host::ConsoleMailboxSink sink = nullptr;
    int failReads = 0;
    int failWrites = 0;
    int failMailboxWrites = 0;
    int failMailboxReads = 0;
};

HostState& H()
{
    static HostState* s = new HostState;
    return *s;
}

// The mailbox interrupt: every party that started the channel hears it.
void RaiseMailbox(void*)
{
    HostState& h = H();
    for (int i = 0; i < h.partyCount; i++)
    {
        if (h.parties[i] != nullptr)
        {
            h.parties[i]();
        }
    }
}

bool Take(int& counter)
{
    if (counter > 0)
    {
        counter--;
        return true;
    }
    return false;
}

// The channel exists when a test host is attached or the TCP link is set.
bool DeviceExists()
{
    return hio_host::Kind() != hio_host::Attached::None || HostGetSettings().hostlinkPort != 0;
}
} // namespace

namespace hio_host
{
u8* Memory()
{
    HostState& h = H();
    if (h.memory.empty())
    {
        h.memory.assign(HIO_HOST_MEMORY_SIZE, 0);
    }
    return h.memory.data();
}

bool InRange(u32 addr, u64 size)
{
    return addr <= HIO_HOST_MEMORY_SIZE && size <= (u64)HIO_HOST_MEMORY_SIZE - addr;
}

Attached Kind()
{
    return H().kind;
}

void SetKind(Attached kind)
{
    H().kind = kind;
}

bool HostPresent()
{
    HostState& h = H();
    if (h.kind == Attached::Socket)
    {
        return hio_socket::ClientConnected();
    }
    return h.kind == Attached::InProcess && h.sink != nullptr;
}

void HostWriteMailbox(u32 value)
{
    H().toConsole = value;
    if (os_sched::InInterrupt())
    {
        RaiseMailbox(nullptr);
    }
    else
    {
        os_sched::Post(os_sched::Now(), RaiseMailbox, nullptr);
    }
}

void SetConsoleMailboxSink(ConsoleMailboxSink sink)
{
    H().sink = sink;
}

void FailNext(int reads, int writes, int mailboxWrites, int mailboxReads)
{
    HostState& h = H();
    h.failReads = reads;
    h.failWrites = writes;
    h.failMailboxWrites = mailboxWrites;
    h.failMailboxReads = mailboxReads;
}

void Reset()
{
    hio_socket::Stop();
    HostState& h = H();
    h.memory.assign(HIO_HOST_MEMORY_SIZE, 0);
    h.kind = Attached::None;
    h.started = false;
    for (HIOCallback& p : h.parties)
    {
        p = nullptr;
    }
    h.partyCount = 0;
    h.toConsole = 0;
    h.sink = nullptr;
    FailNext(0, 0, 0, 0);
}

bool Started()
{
    return H().started;
}

bool AddParty(HIOCallback callback)
{
    HostState& h = H();
    h.started = true;
    if (callback == nullptr)
    {
        return true;
    }
    for (int i = 0; i < h.partyCount; i++)
    {
        if (h.parties[i] == callback)
        {
            return true;
        }
    }
    if (h.partyCount >= kMaxParties)
    {
        OSReportError("HIO: too many parties on the channel; the mailbox callback is not kept\n");
        return false;
    }
    h.parties[h.partyCount++] = callback;
    return true;
}

bool ConsoleWriteMailbox(u32 value)
{
    HostState& h = H();
    if (!h.started || Take(h.failMailboxWrites) || !HostPresent() || h.sink == nullptr)
    {
        return false;
    }
    return h.sink(value);
}

bool ConsoleReadMailbox(u32* value)
{
    HostState& h = H();
    if (!h.started || value == nullptr || Take(h.failMailboxReads))
    {
        return false;
    }
    if (h.kind == Attached::Socket)
    {
        // A value of a tool that has left is no one's request any more.
        if (!hio_socket::MailFromCurrentTool())
        {
            h.toConsole = 0;
        }
        hio_socket::MailTaken();
    }
    *value = h.toConsole;
    return true;
}

bool TakeReadFault()
{
    return Take(H().failReads);
}

bool TakeWriteFault()
{
    return Take(H().failWrites);
}
} // namespace hio_host

// ---- the console's calls ----------------------------------------------

bool HIOEnumDevices(HIOEnumCallback callback)
{
    os_sched::Point();
    if (!DeviceExists())
    {
        return false;
    }
    if (callback != nullptr)
    {
        callback(0);
    }
    return true;
}

bool HIOInit(s32 chan, HIOCallback callback)
{
    os_sched::Point();
    if (chan != 0 || !DeviceExists())
    {
        return false;
    }
    if (hio_host::Kind() == hio_host::Attached::None)
    {
        if (!hio_socket::Start(HostGetSettings().hostlinkPort))
        {
            return false;
        }
    }
    return hio_host::AddParty(callback);
}

bool HIOReadMailbox(u32* mail)
{
    os_sched::Point();
    return hio_host::ConsoleReadMailbox(mail);
}

bool HIOWriteMailbox(u32 mail)
{
    os_sched::Point();
    return hio_host::ConsoleWriteMailbox(mail);
}

bool HIORead(u32 addr, void* buffer, s32 size)
{
    os_sched::Point();
    if (!hio_host::Started() || buffer == nullptr || size < 0 || !hio_host::InRange(addr, (u64)size) ||
        hio_host::TakeReadFault())
    {
        return false;
    }
    std::memcpy(buffer, hio_host::Memory() + addr, (size_t)size);
    return true;
}

bool HIOWrite(u32 addr, const void* buffer, s32 size)
{
    os_sched::Point();
    if (!hio_host::Started() || buffer == nullptr || size < 0 || !hio_host::InRange(addr, (u64)size) ||
        hio_host::TakeWriteFault())
    {
        return false;
    }
    std::memcpy(hio_host::Memory() + addr, buffer, (size_t)size);
    return true;
}

bool HIOPoll()
{
    if (hio_host::Kind() == hio_host::Attached::Socket)
    {
        return hio_socket::Wait();
    }
    else
    {
        os_sched::Point();
    }
    return hio_host::HostPresent();
}
