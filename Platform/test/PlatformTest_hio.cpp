/*
 * Plays the host's side of the channel for tests, either inside the process or over a socket.
 * PlatformTest_HIOHost installs a sink in hio_host; values the console writes arrive there, are
 * recorded and then go to the test's handler. Traffic the other way goes through the shared memory
 * and HostWriteMailbox. The mail and handler are one shared state for the whole process, not kept
 * per host object.
 */
#include "PlatformTest_hio.h"
#include "HIOHost.h"
#include "HIOSocket.h"

#include <cstring>

namespace
{
struct InProcess
{
    std::vector<u32> mail;
    std::function<void(u32)> handler;
};

// Created on first use and never deleted, so it is still valid if a host object is destroyed
// during program exit.
InProcess& IP()
{
    static InProcess* s = new InProcess;
    return *s;
}

bool InProcessSink(u32 value)
{
    // Recorded before the handler runs, so the handler already finds the value in consoleMail.
    IP().mail.push_back(value);
    if (IP().handler)
    {
        IP().handler(value);
    }
    return true;
}
} // namespace

// Starts with no mail and no handler, but leaves shared memory as it was; PlatformTest_HIOReset is
// what zeroes it.
PlatformTest_HIOHost::PlatformTest_HIOHost()
{
    IP().mail.clear();
    IP().handler = nullptr;
    hio_host::SetKind(hio_host::Attached::InProcess);
    hio_host::SetConsoleMailboxSink(InProcessSink);
}

PlatformTest_HIOHost::~PlatformTest_HIOHost()
{
    IP().handler = nullptr;
    // Detaches only while the in-process host is still the attached one, so a channel that was
    // reset or given to another kind of host in the meantime is left alone.
    if (hio_host::Kind() == hio_host::Attached::InProcess)
    {
        hio_host::SetConsoleMailboxSink(nullptr);
        hio_host::SetKind(hio_host::Attached::None);
    }
}

u8* PlatformTest_HIOHost::memory()
{
    return hio_host::Memory();
}

bool PlatformTest_HIOHost::write(u32 addr, const void* data, u32 size)
{
    // Checked before the address is formed; a refused range copies nothing.
    if (!hio_host::InRange(addr, size))
    {
        return false;
    }
    std::memcpy(hio_host::Memory() + addr, data, size);
    return true;
}

bool PlatformTest_HIOHost::read(u32 addr, void* data, u32 size) const
{
    if (!hio_host::InRange(addr, size))
    {
        return false;
    }
    std::memcpy(data, hio_host::Memory() + addr, size);
    return true;
}

void PlatformTest_HIOHost::writeMailbox(u32 value)
{
    hio_host::HostWriteMailbox(value);
}

const std::vector<u32>& PlatformTest_HIOHost::consoleMail() const
{
    return IP().mail;
}

void PlatformTest_HIOHost::clearConsoleMail()
{
    IP().mail.clear();
}

void PlatformTest_HIOHost::onConsoleMail(std::function<void(u32)> handler)
{
    IP().handler = std::move(handler);
}

void PlatformTest_HIOHost::detach()
{
    // Only the sink goes. The kind stays InProcess, so the destructor still does the full detach.
    hio_host::SetConsoleMailboxSink(nullptr);
}

void PlatformTest_HIOReset()
{
    hio_host::Reset();
    IP().mail.clear();
    IP().handler = nullptr;
}

void PlatformTest_HIOFailNext(int reads, int writes, int mailboxWrites, int mailboxReads)
{
    hio_host::FailNext(reads, writes, mailboxWrites, mailboxReads);
}

u32 PlatformTest_HIOStartSocket()
{
    return hio_socket::Start(0) ? hio_socket::Port() : 0;
}

void PlatformTest_HIOPumpSocket()
{
    // Begins a new frame before pumping, so each call has its own time for host traffic.
    hio_socket::NewFrame();
    hio_socket::Pump();
}

PlatformTest_HIOSocketStats PlatformTest_HIOSocketGetStats()
{
    const hio_socket::Stats st = hio_socket::GetStats();
    // Filled by position: the order must match PlatformTest_HIOSocketStats.
    return {st.inboxMessages,  st.inboxBytes,     st.replyMessages,   st.replyBytes,
            st.inboxBytesHigh, st.replyBytesHigh, st.parserBytesHigh, st.sessions};
}

bool PlatformTest_HIOSocketClientConnected()
{
    return hio_socket::ClientConnected();
}
