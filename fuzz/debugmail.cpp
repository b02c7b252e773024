// The debug link's mailbox handlers over a fuzzed scene: the scene is built
// from a fuzzed package (FuzzScene.h), then a host on the channel sends
// steps, each a mailbox value with the record and payload it leaves in the
// shared memory first, and the link handles each at the next frame as the
// game does (connect, asset updates, events to objects, unknown values).
// Nothing may read or write outside a buffer, crash or hang.
//
// The input: u16 big-endian length of the package part, the package part,
// then steps: one byte choosing the mailbox value (0..2: connect, update,
// event; others are taken as they stand), 32 bytes of record, a u16
// big-endian payload length and the payload. Seeds: tools/fuzzseeds.

#include "FuzzScene.h"
#include "PlatformTest_hio.h"
#include "PlatformTest_os.h"
#include "iDebugLink.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 16))
    {
        return 0;
    }
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    size_t restAt = 0;
    if (!fuzzscene::BuildPackageAndRest(data, size, pkg, ids, types, restAt))
    {
        return 0;
    }
    size_t at = restAt;
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        PlatformTest_HIOReset();
        iDebugLinkReset();
        {
            PlatformTest_HIOHost host;
            iDebugLink link;
            xGlobals* const saved = xglobals;
            xglobals = &globals;
            globals.debugLink = &link;
            if (link.Initialize() == XDL_OK)
            {
                static const u32 kMail[] = {IDEBUGLINK_MAIL_CONNECT, IDEBUGLINK_MAIL_UPDATE_ASSET,
                                            IDEBUGLINK_MAIL_SEND_EVENT};
                for (int step = 0; step < 8 && at + 1 + IDEBUGLINK_RECORD_SIZE + 2 <= size; step++)
                {
                    const u8 op = data[at++];
                    host.write(IDEBUGLINK_RECORD_ADDR, data + at, IDEBUGLINK_RECORD_SIZE);
                    at += IDEBUGLINK_RECORD_SIZE;
                    size_t len = size_t(data[at]) << 8 | data[at + 1];
                    at += 2;
                    len = len > size - at ? size - at : len;
                    host.write(IDEBUGLINK_PAYLOAD_ADDR, data + at, u32(len));
                    at += len;
                    host.writeMailbox(op < 3 ? kMail[op] : u32(op) << 24 | op);
                    PlatformTest_OSStep();
                    link.Update(1.0f / 60);
                }
            }
            globals.debugLink = nullptr;
            xglobals = saved;
        }
        PlatformTest_HIOReset();
        iDebugLinkReset();
    }
    scene.Stop();
    return 0;
}
