#ifndef HIO_H
#define HIO_H

// Host I/O: the development kit's channel to a computer on the desk. The
// host sees 1 MB of shared memory and a mailbox each way: it writes values
// into the console's mailbox (each write raises the mailbox interrupt) and
// reads and writes the shared memory; the console reads the host's
// mailbox value, writes its own mailbox value for the host, and reads and
// writes the shared memory.
//
// Here the host is either a tool connected over TCP to 127.0.0.1 (the
// setting hostlink.port; the channel is off without it) or, in tests, an
// in-process host. Without a host no device is reported and nothing
// starts. Every call is a scheduling point; the mailbox callback runs as
// an interrupt.
//
// Names marked as the project's own: HIOWrite, HIOWriteMailbox, HIOPoll
// (the console writes and waits as the original kit let it; these are the
// entries for it).

#include "SDKTypes.h"

// Bytes of the host's shared memory.
constexpr u32 HIO_HOST_MEMORY_SIZE = 0x100000;

// Called once per device found; false stops the enumeration.
typedef bool (*HIOEnumCallback)(s32 chan);
// Called (as an interrupt) when the host writes the console's mailbox.
typedef void (*HIOCallback)();

// Reports the channel of each host device: one channel (0) when a host is
// attached or the TCP link is configured, none otherwise. False when no
// device exists.
bool HIOEnumDevices(HIOEnumCallback callback);
// Starts the channel; `callback` (may be null) is raised on every mailbox
// write of the host. Several parties may start the same channel (the debug
// link and the screenshot service): each keeps its callback, and every
// mailbox write raises all of them. False when the channel does not exist.
bool HIOInit(s32 chan, HIOCallback callback);
// The last value the host wrote into the console's mailbox (0 before
// any). False when the channel is not started.
bool HIOReadMailbox(u32* mail);
// Project's own: a value into the host's mailbox. False while the host
// cannot take it (no host attached); callers retry.
bool HIOWriteMailbox(u32 mail);
// Reads / writes `size` bytes of the host's shared memory at `addr`.
// False (nothing moved) when the channel is not started or the range lies
// outside the shared memory.
bool HIORead(u32 addr, void* buffer, s32 size);
bool HIOWrite(u32 addr, const void* buffer, s32 size);
// Project's own: a wait for the host. Code that spins on a flag set by the
// mailbox callback calls it once per pass: it lets the host's traffic in
// (the clock may move on to it). False when no host is attached any more,
// when the tool has not been heard from within the frame's time for host
// traffic (hostlink.frame_ms), or when the frame's waits since the first
// have used that time up: a frame never waits on the host beyond it,
// whatever the tool sends.
bool HIOPoll();

#endif
