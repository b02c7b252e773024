// Fuzz target for the host channel's wire format and the debug link's host
// records: whatever a tool sends, the parser hands out only messages whose
// range lies inside the shared memory (checked here by applying them to a
// buffer of exactly that size), and the record readers stay inside the
// bytes they are given.

#include "HIO.h"
#include "HIOSocket.h"
#include "iDebugLink.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void Drain(hio_wire::Parser& p, std::vector<u8>& memory)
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
    for (size_t at = 1; at < size; at += piece)
    {
        const size_t n = size - at < piece ? size - at : piece;
        p.feed(data + at, n);
        Drain(p, memory);
    }

    // The debug link's 32-byte records, from whatever the host left.
    std::vector<u8> rec(data, data + size);
    iDebugLinkAssetHeader h{};
    iDebugLinkEventRecord e{};
    iDebugLinkReadAssetHeader(rec.data(), (u32)rec.size(), &h);
    iDebugLinkReadEventRecord(rec.data(), (u32)rec.size(), &e);
    return 0;
}
