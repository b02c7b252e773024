// Screenshots over the host channel.

#include "iScreenshot.h"

#ifdef X_DEBUG

#include "GX.h"
#include "HIO.h"
#include "OSReport.h"
#include "OSSystem.h"

#include <cstring>

namespace
{
// Answers screenshot requests that the host sends through the mailbox. MailboxCallback only raises
// g_mail_waiting; the per-frame SCREENSHOTService connects first and, on later calls, hands
// waiting mail to CheckMail, which passes chunk requests to SendChunk. Between requests the
// picture stays in g_data, with g_held saying which picture it is, so the chunks of one transfer
// come from the same frame. In low-memory mode no whole picture is kept and CheckMail stays in its
// loop until the transfer ends.
constexpr u32 k_WIDTH = 640;
constexpr u32 k_HEIGHT = 480;
constexpr u32 k_PORTIONS = SCREENSHOT_CHUNK_SIZE / SCREENSHOT_PORTION; // 100

// Tells what g_data contains. SendChunk checks it before it sends a later chunk, so that a request
// for one kind of picture is not answered from the other.
enum HeldImage
{
    HELD_NONE,
    HELD_XFB, // a copy of the external frame buffer
    HELD_EFB, // the embedded frame buffer as RGB
    HELD_WORK // the low-memory work buffer
};

int g_connected = 0;
int g_usb_channel = -1;
// Volatile because MailboxCallback sets it from the interrupt while the loop in CheckMail reads
// it.
volatile int g_mail_waiting = 0;
u32 g_received_signal = 0;
int g_minimize_buffer = 0;
void* g_data = nullptr;
u32 g_dataSize = 0;
HeldImage g_held = HELD_NONE;

void* (*g_allocate)(u32) = nullptr;
void (*g_release)(void*) = nullptr;

// Returning false ends the enumeration, so the first channel reported is the one kept.
bool EnumCallback(s32 chan)
{
    g_usb_channel = chan;
    return false;
}

void MailboxCallback()
{
    g_mail_waiting = 1;
}

// Frees the held block through the release function of the latest service call and clears pointer,
// size and kind together. Calling it with nothing held is harmless.
void ReleaseData()
{
    if (g_data != nullptr && g_release != nullptr)
    {
        g_release(g_data);
    }
    g_data = nullptr;
    g_dataSize = 0;
    g_held = HELD_NONE;
}

// A held buffer of at least `size` bytes (a smaller one is replaced).
u8* HoldBuffer(u32 size)
{
    // A larger block is reused as it is: 921,600 bytes also serve a request for 614,400, while the
    // reverse releases the block and allocates again. The old block goes first, so both never
    // exist at once, and after a failed allocation nothing is held.
    if (g_data != nullptr && g_dataSize < size)
    {
        ReleaseData();
    }
    if (g_data == nullptr)
    {
        g_data = g_allocate ? g_allocate(size) : nullptr;
        if (g_data == nullptr)
        {
            OSReportError("SCREENSHOT: No memory for %u bytes; request dropped.\n", size);
            return nullptr;
        }
        g_dataSize = size;
    }
    return static_cast<u8*>(g_data);
}

bool Connect()
{
    if (!HIOEnumDevices(EnumCallback) || g_usb_channel < 0)
    {
        return false;
    }
    if (!HIOInit(g_usb_channel, MailboxCallback))
    {
        return false;
    }
    // Reads away mail left from before the connection, so that it is not taken for a request.
    u32 discard = 0;
    HIOReadMailbox(&discard);
    g_connected = 1;
    OSReport("SCREENSHOT: USB connected\n");
    return true;
}

// Host writes are retried a bounded number of times: a host that went
// away must not hang the game.
bool WriteHost(u32 addr, const void* data, u32 size)
{
    for (u32 i = 0; i < SCREENSHOT_WRITE_TRIES; i++)
    {
        if (HIOWrite(addr, data, (s32)size))
        {
            return true;
        }
    }
    return false;
}

bool WriteMail(u32 value)
{
    for (u32 i = 0; i < SCREENSHOT_WRITE_TRIES; i++)
    {
        if (HIOWriteMailbox(value))
        {
            return true;
        }
    }
    return false;
}

// Ends a transfer the host stopped taking. The result 0 also ends the wait loop in CheckMail.
int Dropped()
{
    OSReportError("SCREENSHOT: The host does not take the data; transfer dropped.\n");
    ReleaseData();
    return 0;
}

// One byte of the RGB image of the embedded frame buffer.
u8 EfbImageByte(u32 pos)
{
    // Position 1921 gives pixel 640 and component 1: x 0, y 1, shift 8, the green byte of the
    // second row's first pixel.
    const u32 pixel = pos / 3;
    const u32 component = pos % 3;
    u32 argb = 0;
    GXPeekARGB((u16)(pixel % k_WIDTH), (u16)(pixel / k_WIDTH), &argb);
    return (u8)(argb >> (16 - 8 * component));
}

void ConvertEfb(u8* out)
{
    for (u32 y = 0; y < k_HEIGHT; y++)
    {
        for (u32 x = 0; x < k_WIDTH; x++)
        {
            u32 argb = 0;
            GXPeekARGB((u16)x, (u16)y, &argb);
            out[0] = (u8)(argb >> 16);
            out[1] = (u8)(argb >> 8);
            out[2] = (u8)argb;
            out += 3;
        }
    }
}

int SendChunk(u32 v, void* xfb)
{
    // The frame buffer is read: a display copy into it may still be being drawn.
    GXDrawDone();
    // CheckMail lets through only 1-6 and 11-19, so this branch has chunks 1-6 and the other
    // computes 1-9 without underflow.
    if (v <= 6)
    {
        const u32 k = v;
        const u8* src = nullptr;
        if (g_minimize_buffer)
        {
            src = static_cast<const u8*>(xfb);
        }
        else
        {
            // The copy is taken with chunk 1 only. Chunks 2-6 read that copy, however many frames
            // later they are asked for; without it they are ignored.
            if (v == 1 && xfb != nullptr)
            {
                u8* copy = HoldBuffer(SCREENSHOT_XFB_SIZE);
                if (copy == nullptr)
                {
                    return 0;
                }
                std::memcpy(copy, xfb, SCREENSHOT_XFB_SIZE);
                // The host transfer reads main memory, so bytes still in the data cache must be
                // written out first.
                DCFlushRange(copy, SCREENSHOT_XFB_SIZE);
                g_held = HELD_XFB;
                OSReport("SCREENSHOT: Saved off screenshot to local memory.\n");
            }
            src = g_held == HELD_XFB ? static_cast<const u8*>(g_data) : nullptr;
        }
        if (src == nullptr)
        {
            OSReport("SCREENSHOT: No screenshot held for chunk #%d; request ignored.\n", (s32)v);
            return 0;
        }
        // Chunk 3 starts at byte 204,800 of the picture. Each chunk goes to the same host address
        // and overwrites the one before it.
        if (!WriteHost(SCREENSHOT_HOST_ADDR, src + (k - 1) * SCREENSHOT_CHUNK_SIZE, SCREENSHOT_CHUNK_SIZE))
        {
            return Dropped();
        }
    }
    else
    {
        const u32 k = v - 10;
        if (g_minimize_buffer)
        {
            u8* work = HoldBuffer(SCREENSHOT_PORTION);
            if (work == nullptr)
            {
                return 0;
            }
            if (g_held == HELD_NONE)
            {
                g_held = HELD_WORK;
            }
            for (u32 i = 0; i < k_PORTIONS; i++)
            {
                // For request 12 and i = 5 this is 102,400 + 5,120 = 107,520, the first byte of
                // row 56.
                const u32 start = (k - 1) * SCREENSHOT_CHUNK_SIZE + i * SCREENSHOT_PORTION;
                for (u32 j = 0; j < SCREENSHOT_PORTION; j++)
                {
                    work[j] = EfbImageByte(start + j);
                }
                DCFlushRange(work, SCREENSHOT_PORTION);
                if (!WriteHost(SCREENSHOT_HOST_ADDR + i * SCREENSHOT_PORTION, work, SCREENSHOT_PORTION))
                {
                    return Dropped();
                }
            }
        }
        else
        {
            if (v == 11)
            {
                u8* image = HoldBuffer(SCREENSHOT_EFB_SIZE);
                if (image == nullptr)
                {
                    return 0;
                }
                ConvertEfb(image);
                DCFlushRange(image, SCREENSHOT_EFB_SIZE);
                g_held = HELD_EFB;
                OSReport("SCREENSHOT: Saved off screenshot to local memory.\n");
            }
            if (g_held != HELD_EFB)
            {
                OSReport("SCREENSHOT: No screenshot held for chunk #%d; request ignored.\n", (s32)v);
                return 0;
            }
            const u8* src = static_cast<const u8*>(g_data) + (k - 1) * SCREENSHOT_CHUNK_SIZE;
            if (!WriteHost(SCREENSHOT_HOST_ADDR, src, SCREENSHOT_CHUNK_SIZE))
            {
                return Dropped();
            }
        }
    }
    OSReport("SCREENSHOT: Wrote chunk #%d.\n", (s32)v);
    // The mail follows the data, because it tells the host that the chunk is complete.
    if (!WriteMail(v))
    {
        return Dropped();
    }
    OSReport("SCREENSHOT: Notify of write chunk #%d put in mailbox.\n", (s32)g_received_signal);
    // 6 and 19 are the last chunks of their pictures, so the buffer is given back here. After
    // other chunks the result 1 keeps a low-memory transfer waiting for the next request.
    if (v == 6 || v == 19)
    {
        ReleaseData();
        return 0;
    }
    return 1;
}

// Handles one mail per call in normal mode. In low-memory mode it loops while SendChunk returns 1;
// pings, mode switches and unknown values leave `more` at 0 and end the loop.
void CheckMail(void* xfb)
{
    u32 polls = 0;
    int more = 1;
    do
    {
        polls++;
        u32 value = 0;
        if (g_mail_waiting && HIOReadMailbox(&value))
        {
            g_mail_waiting = 0;
            more = 0;
            if (value >= 20 && value <= 28)
            {
                if (WriteMail(value))
                {
                    OSReport("SCREENSHOT: Sent ping back.\n");
                }
            }
            else if ((value >= 1 && value <= 6) || (value >= 11 && value <= 19))
            {
                // A chunk request restarts the count, so the limit applies to the gap between
                // requests and not to the whole transfer.
                polls = 0;
                g_received_signal = value;
                OSReport("SCREENSHOT: Grab screenshot request.\n");
                more = SendChunk(value, xfb);
            }
            else if (value == 35)
            {
                g_minimize_buffer = 1;
            }
            else if (value == 36)
            {
                g_minimize_buffer = 0;
            }
        }
        if (!g_minimize_buffer)
        {
            break;
        }
        if (polls > SCREENSHOT_MAX_POLLS)
        {
            ReleaseData();
            break;
        }
        // The request comes through the mailbox interrupt: let it in. A
        // host that went away ends the wait.
        if (more == 1 && !g_mail_waiting && !HIOPoll())
        {
            ReleaseData();
            break;
        }
    } while (more == 1);
}
} // namespace

void SCREENSHOTService(void* xfb, void* (*allocate)(u32 size), void (*release)(void* block))
{
    g_allocate = allocate;
    g_release = release;
    // The connecting call serves no mail; requests are answered from the next call on. A failed
    // connection is tried again at each call.
    if (!g_connected)
    {
        Connect();
        return;
    }
    if (g_mail_waiting)
    {
        CheckMail(xfb);
    }
}

void SCREENSHOTReset()
{
    // Must come before the rest of the state is forgotten, or the held block would be lost. The
    // stored memory functions stay set.
    ReleaseData();
    g_connected = 0;
    g_usb_channel = -1;
    g_mail_waiting = 0;
    g_received_signal = 0;
    g_minimize_buffer = 0;
}

bool SCREENSHOTHoldsImage()
{
    return g_data != nullptr;
}

#else

void SCREENSHOTService(void*, void* (*)(u32), void (*)(void*))
{
}
void SCREENSHOTReset()
{
}
bool SCREENSHOTHoldsImage()
{
    return false;
}

#endif
