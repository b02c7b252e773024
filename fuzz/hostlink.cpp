// Fuzz target for the host channel's wire format, its queues and the debug
// link's host records: whatever a tool sends, the parser hands out only
// messages whose range lies inside the shared memory (checked here by
// applying them to a buffer of exactly that size); the connection's inbox
// and reply queue, driven through every order of admitting, taking,
// replying, sending and reconnecting the input picks, never pass their
// bounds, a read taken always has room for its reply, a connection that
// ended takes no reply, and what goes out is whole framed messages of the
// connection being served; and the record readers stay inside the bytes
// they are given.

#include "HIO.h"
#include "HIOSocket.h"
#include "iDebugLink.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void Drain(hio_wire::Parser& p, std::vector<u8>& memory, std::vector<hio_wire::Message>* taken)
{
    for (;;)
    {
        hio_wire::Message m;
        std::string error;
        const hio_wire::Result r = p.next(m, error);
        if (r == hio_wire::Result::NeedMore)
        {
            return;
        }
        if (r == hio_wire::Result::Refused)
        {
            if (error.empty())
            {
                std::abort();
            }
            return; // the connection would be closed here
        }
        if (m.kind == hio_wire::kWrite || m.kind == hio_wire::kRead)
        {
            if ((u64)m.arg + m.length > memory.size())
            {
                std::abort();
            }
            if (m.kind == hio_wire::kWrite)
            {
                if (m.payload.size() != m.length)
                {
                    std::abort();
                }
                if (m.length > 0)
                {
                    std::memcpy(memory.data() + m.arg, m.payload.data(), m.length);
                }
            }
        }
        if (taken != nullptr && taken->size() < 4096)
        {
            taken->push_back(std::move(m));
        }
    }
}

void CheckBounds(const hio_link::Queues& q)
{
    if (q.inboxMessages() > hio_link::kInboxMessages || q.inboxBytes() > hio_link::kInboxBytes ||
        q.replyMessages() > hio_link::kReplyMessages || q.replyBytes() > hio_link::kReplyBytes ||
        q.inboxBytesHigh() > hio_link::kInboxBytes || q.replyBytesHigh() > hio_link::kReplyBytes)
    {
        std::abort();
    }
}

// What the served tool receives: only whole replies and notes.
void Receive(hio_wire::Parser& tool, const u8* bytes, std::size_t size)
{
    tool.feed(bytes, size);
    for (;;)
    {
        hio_wire::Message m;
        std::string error;
        const hio_wire::Result r = tool.next(m, error);
        if (r == hio_wire::Result::NeedMore)
        {
            return;
        }
        if (r == hio_wire::Result::Refused || (m.kind != hio_wire::kRead && m.kind != hio_wire::kNote))
        {
            std::abort();
        }
    }
}

// The connection's queues driven by `ops` over the tool's messages.
void DriveQueues(std::vector<hio_wire::Message>& messages, const u8* ops, std::size_t count,
                 const std::vector<u8>& memory)
{
    hio_link::Queues q;
    u32 session = q.open();
    u32 ended = 0;
    hio_wire::Parser tool(hio_wire::Side::Tool);
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; i++)
    {
        const u8 op = ops[i];
        switch (op % 6)
        {
        case 0: // the tool's messages come in, one to eight of them
            for (int k = 0; k <= (op >> 5) && next < messages.size(); k++)
            {
                const hio_link::Admit a = q.admit(hio_wire::Message(messages[next++]));
                if (a == hio_link::Admit::Overrun)
                {
                    ended = session;
                    q.close();
                    session = q.open();
                    tool = hio_wire::Parser(hio_wire::Side::Tool);
                }
            }
            break;
        case 1:
        { // the game takes one in and answers it
            hio_wire::Message m;
            if (q.take(m))
            {
                if (m.kind == hio_wire::kRead &&
                    !q.reply(session, hio_wire::kRead, m.arg, memory.data() + m.arg, m.length))
                {
                    std::abort(); // a read is taken only when its reply has room
                }
                if (m.kind == hio_wire::kMail)
                {
                    q.reply(session, hio_wire::kNote, m.arg, nullptr, 0);
                }
            }
            break;
        }
        case 2:
        { // the tool takes some of what was sent
            std::size_t size = 0;
            const u8* p = q.unsent(size);
            if (p != nullptr)
            {
                const std::size_t n = std::min<std::size_t>(size, 1 + ((std::size_t)(op >> 3) << (op & 7)));
                Receive(tool, p, n);
                q.sent(n);
            }
            break;
        }
        case 3: // a reply for a connection that ended is never queued
            if (ended != 0 && q.reply(ended, hio_wire::kNote, 1, nullptr, 0))
            {
                std::abort();
            }
            break;
        case 4: // the tool reconnects: nothing of the old connection stays
            ended = session;
            session = q.open();
            tool = hio_wire::Parser(hio_wire::Side::Tool);
            if (q.inboxMessages() != 0 || q.replyMessages() != 0 || q.inboxBytes() != 0 || q.replyBytes() != 0)
            {
                std::abort();
            }
            break;
        default: // the game answers on its own
            q.reply(session, hio_wire::kNote, op, nullptr, 0);
            break;
        }
        CheckBounds(q);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<u8> memory(HIO_HOST_MEMORY_SIZE);
    if (size == 0)
    {
        return 0;
    }
    // The first byte picks the side and how the stream is cut into reads.
    const hio_wire::Side side = (data[0] & 1) ? hio_wire::Side::Tool : hio_wire::Side::Console;
    const size_t piece = 1 + (data[0] >> 1);
    hio_wire::Parser p(side);
    std::vector<hio_wire::Message> messages;
    for (size_t at = 1; at < size; at += piece)
    {
        const size_t n = size - at < piece ? size - at : piece;
        p.feed(data + at, n);
        Drain(p, memory, side == hio_wire::Side::Console ? &messages : nullptr);
    }

    // The tool's messages through the connection's queues, in the order the
    // input's bytes (from its end) pick.
    if (!messages.empty())
    {
        std::vector<u8> ops(data, data + size);
        std::reverse(ops.begin(), ops.end());
        DriveQueues(messages, ops.data(), ops.size(), memory);
    }

    // The debug link's 32-byte records, from whatever the host left.
    std::vector<u8> rec(data, data + size);
    iDebugLinkAssetHeader h{};
    iDebugLinkEventRecord e{};
    iDebugLinkReadAssetHeader(rec.data(), (u32)rec.size(), &h);
    iDebugLinkReadEventRecord(rec.data(), (u32)rec.size(), &e);
    return 0;
}
