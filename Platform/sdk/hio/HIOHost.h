#ifndef HIOHOST_H
#define HIOHOST_H

// The host's side of the host I/O channel (not for game code): the 1 MB of
// shared memory, the mailbox each way, the parties that started the
// channel, and which host is attached: a tool over TCP (HIOSocket) or, in
// tests, an in-process host (PlatformTest_hio.h). Only the baton holder
// touches this state; the socket's reader thread hands its messages over
// through HIOSocket's inbox.

#include "HIO.h"
#include "SDKTypes.h"

namespace hio_host
{
enum class Attached
{
    None,      // no host: no device is reported
    InProcess, // a test's host object
    Socket     // the TCP link of the setting hostlink.port
};

// The shared memory (HIO_HOST_MEMORY_SIZE bytes, made on first use).
u8* Memory();
// True when [addr, addr + size) lies inside the shared memory.
bool InRange(u32 addr, u64 size);

Attached Kind();
void SetKind(Attached kind);
// True while a host can take the console's mailbox writes.
bool HostPresent();

// Host side: a mailbox write raises the console's mailbox interrupt at
// the next scheduling point (or at once when already inside an interrupt).
void HostWriteMailbox(u32 value);

// Console side: where a console mailbox write goes (set by the attached
// end); false when it cannot be delivered.
typedef bool (*ConsoleMailboxSink)(u32 value);
void SetConsoleMailboxSink(ConsoleMailboxSink sink);

// Fault injection for tests: the next n calls of each kind fail.
void FailNext(int reads, int writes, int mailboxWrites, int mailboxReads);

// Forgets everything: memory, mailboxes, parties, host, faults.
void Reset();

// Internal to the kit.
bool Started();
bool AddParty(HIOCallback callback);
bool ConsoleWriteMailbox(u32 value);
bool ConsoleReadMailbox(u32* value);
bool TakeReadFault();
bool TakeWriteFault();
} // namespace hio_host

#endif
