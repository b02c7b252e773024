#ifndef PLATFORMTEST_HIO_H
#define PLATFORMTEST_HIO_H

// Test hooks of the host channel: an in-process host. Linked by tests only.
//
//   PlatformTest_HIOReset();
//   PlatformTest_HIOHost host;        // the channel now has a device
//   host.write(0x500, bytes, n);
//   host.writeMailbox(3);             // the console's callbacks run at the next scheduling point
//   PlatformTest_OSStep();
//   host.consoleMail();               // what the console wrote for the host

#include "SDKTypes.h"

#include <functional>
#include <vector>

class PlatformTest_HIOHost
{
public:
    // Attaches as the channel's host.
    PlatformTest_HIOHost();
    // Goes away (as a host that was unplugged).
    ~PlatformTest_HIOHost();
    PlatformTest_HIOHost(const PlatformTest_HIOHost&) = delete;
    PlatformTest_HIOHost& operator=(const PlatformTest_HIOHost&) = delete;

    // The 1 MB of shared memory.
    u8* memory();
    bool write(u32 addr, const void* data, u32 size);
    bool read(u32 addr, void* data, u32 size) const;
    // Writes the console's mailbox: its callbacks run at the next
    // scheduling point.
    void writeMailbox(u32 value);
    // Values the console wrote into the host's mailbox, in order.
    const std::vector<u32>& consoleMail() const;
    void clearConsoleMail();
    // Runs when the console writes the host's mailbox (after the value is
    // recorded); it may answer with writeMailbox.
    void onConsoleMail(std::function<void(u32)> handler);
    // The host stops taking mailbox values (unplugged; memory stays).
    void detach();
};

// Forgets the channel: no host, no parties, zeroed memory, no faults.
void PlatformTest_HIOReset();
// The next n reads / writes of shared memory, mailbox writes and mailbox
// reads by the console fail.
void PlatformTest_HIOFailNext(int reads, int writes, int mailboxWrites, int mailboxReads = 0);

// The TCP end, for tests of the wire: starts the server on a free port of
// 127.0.0.1 and answers the port (0 when it cannot start).
u32 PlatformTest_HIOStartSocket();
// Takes in what the tool sent, as the channel's polling interrupt does at
// the start of a frame: each call is a frame of its own for the frame's
// time for host traffic (the game's frames start at each retrace).
void PlatformTest_HIOPumpSocket();
bool PlatformTest_HIOSocketClientConnected();
// What the TCP end holds now and the most it held (bytes of the tool's
// inbox, the reply queue and an unfinished message), and the connections
// served since it started.
struct PlatformTest_HIOSocketStats
{
    u32 inboxMessages;
    u64 inboxBytes;
    u32 replyMessages;
    u64 replyBytes;
    u64 inboxBytesHigh;
    u64 replyBytesHigh;
    u64 parserBytesHigh;
    u32 sessions;
};
PlatformTest_HIOSocketStats PlatformTest_HIOSocketGetStats();

#endif
