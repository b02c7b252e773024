// The debug link over the host I/O channel.

#include "iDebugLink.h"

#ifdef X_DEBUG

#include "BeReader.h"
#include "HIO.h"
#include "OSReport.h"
#include "OSSystem.h"
#include "iMemMgr.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xstransvc.h"
#include "zGameCalls.h"
#include "xBase.h"

#include <cstring>

namespace
{
s32 sChannel = 0;
// A single slot shared by the mailbox callback, which fills it, and Update, which empties it;
// volatile so that each access goes to memory. Zero means nothing is pending. A second request
// that arrives before Update has taken the first replaces it.
volatile u32 mailbox = 0;

// Gives the log lines a printable name even for ids the asset table does not know, so "%s" is
// never handed null.
const char* NameOf(u32 id)
{
    const char* name = xSTAssetName(id);
    return name ? name : "(unknown)";
}

// Keeps the channel it was called with; if no device is reported, sChannel stays at the 0 that
// Initialize set.
bool EnumCallback(s32 chan)
{
    OSReport("USBAdapter EXI.%d\n", chan);
    sChannel = chan;
    return false;
}

void ReadMailbox()
{
    u32 value = 0;
    if (!HIOReadMailbox(&value))
    {
        // The pending value is left as it was, so a failed read does not lose an earlier request.
        OSReportError("HIOReadMailbox failed\n");
        return;
    }
    mailbox = value;
}

void MailboxCallback()
{
    ReadMailbox();
}

// Host memory reads are the link's lifeline: a failure stops the program.
void HostRead(u32 addr, void* buffer, s32 size)
{
    if (!HIORead(addr, buffer, size))
    {
        OSPanic("iDebugLink", __LINE__, "HIORead failed.\n");
    }
    // The data arrives in main memory behind the processor's cache, so stale lines must be dropped
    // before the buffer is read. Invalidation works on whole 32-byte lines, which is why the
    // callers' record buffers are aligned to 32 and sizes are multiples of 32.
    DCInvalidateRange(buffer, (u32)size);
}

iDebugLink* Link()
{
    return xglobals ? static_cast<iDebugLink*>(xglobals->debugLink) : nullptr;
}
} // namespace

bool iDebugLinkReadAssetHeader(const void* record, u32 size, iDebugLinkAssetHeader* out)
{
    BeReader r(record, size);
    out->id = r.readU32();
    out->size = r.readU32();
    // Only 8 bytes are decoded, but the whole 32-byte record is required. The output is written
    // before this test, so its contents count only when the result is true.
    return r.ok() && size >= IDEBUGLINK_RECORD_SIZE;
}

bool iDebugLinkReadEventRecord(const void* record, u32 size, iDebugLinkEventRecord* out)
{
    // Fields are read in record order: id, event, four floats, widget id. That uses 28 of the 32
    // bytes, and changing the order of the reads changes the format.
    BeReader r(record, size);
    out->id = r.readU32();
    out->event = r.readU32();
    for (f32& p : out->params)
    {
        p = r.readF32();
    }
    out->paramWidgetID = r.readU32();
    return r.ok() && size >= IDEBUGLINK_RECORD_SIZE;
}

iDebugLink* iDebugLink::Allocate()
{
    // Created once and never destroyed.
    static iDebugLink sLink;
    if (xglobals != nullptr)
    {
        xglobals->debugLink = &sLink;
    }
    // Another call returns the same object but initialises it again, which drops the connected
    // state once the channel opens.
    sLink.Initialize();
    return &sLink;
}

int iDebugLink::Initialize()
{
    sChannel = 0;
    HIOEnumDevices(EnumCallback);
    // On failure the function leaves before the connection state and the command table are set.
    if (!HIOInit(sChannel, MailboxCallback))
    {
        return XDL_NO_CHANNEL;
    }
    // Picks up a request the host posted before the callback was installed.
    ReadMailbox();
    // While this is zero, ReadyForAssetData turns asset updates away with XDL_NOT_CONNECTED.
    mConnected = 0;
    std::memset(mConnectedComputer, 0, sizeof(mConnectedComputer));
    // The handlers are pointers to xDebugLink members. Those that iDebugLink overrides are
    // virtual, so a call through the table still reaches the versions here.
    static const struct
    {
        const char* command;
        xDebugLinkHandler handler;
    } map[] = {
        {"__CONNECT__", &xDebugLink::Connect},           {"__DISCONN__", &xDebugLink::Disconnect},
        {"__UPDTASS__", &xDebugLink::ReadyForAssetData}, {"__SNDEVNT__", &xDebugLink::SendEntEvent},
        {"__HRTBEAT__", &xDebugLink::HeartBeatResponse},
    };
    int i = 0;
    for (const auto& m : map)
    {
        std::strncpy(mCommandHandlerMap[i].command, m.command, sizeof(mCommandHandlerMap[i].command) - 1);
        mCommandHandlerMap[i].handler = m.handler;
        i++;
    }
    return XDL_OK;
}

void iDebugLink::Update(float)
{
    const u32 value = mailbox;
    if (value == 0)
    {
        return;
    }
    // Taken before it is handled: a value that comes in while this one is
    // handled (host reads let the mailbox interrupt in) waits for the next
    // frame instead of being cleared with this one.
    mailbox = 0;
    // Prefers the link registered in the globals and falls back to this object when there is none.
    iDebugLink* link = Link() ? Link() : this;
    switch (value)
    {
    case IDEBUGLINK_MAIL_UPDATE_ASSET:
        OSReport("UpdateAsset\n");
        // The handlers get no arguments because the mailbox carries only the request code; each
        // one here fetches its own record from host memory.
        link->ReadyForAssetData(nullptr, 0, nullptr);
        break;
    case IDEBUGLINK_MAIL_CONNECT:
        OSReport("Connect\n");
        link->Connect(nullptr, 0, nullptr);
        break;
    case IDEBUGLINK_MAIL_SEND_EVENT:
        OSReport("SendEvent\n");
        link->SendEntEvent(nullptr, 0, nullptr);
        break;
    default:
        OSReport("Received unknown message.(%08X)\n", value);
        break;
    }
}

int iDebugLink::HeartBeatResponse(char**, int, void*)
{
    return XDL_OK;
}

int iDebugLink::ReadyForAssetData(char**, int, void*)
{
    if (!mConnected)
    {
        return XDL_NOT_CONNECTED;
    }
    alignas(32) u8 record[IDEBUGLINK_RECORD_SIZE];
    HostRead(IDEBUGLINK_RECORD_ADDR, record, sizeof(record));
    iDebugLinkAssetHeader head{};
    iDebugLinkReadAssetHeader(record, sizeof(record), &head);
    // Recorded before the size checks, so these fields also describe an update that is then
    // refused.
    mAssetToUpdate = head.id;
    mAssetDataReceivedSize = head.size;
    OSReport("\nUpdating asset %s (0x%X) size (%d)\n", NameOf(head.id), head.id, (s32)head.size);
    if (head.size > XDEBUGLINK_MAX_ASSET_SIZE)
    {
        return XDL_TOO_LARGE;
    }
    // The scene update takes the data as an asset that begins with an xBaseAsset, so anything
    // shorter is refused before memory is taken.
    if (head.size < sizeof(xBaseAsset))
    {
        OSReportError("Asset data of %u bytes is smaller than an asset head; refused\n", head.size);
        return XDL_TOO_LARGE;
    }
    // Rounded up to the 32-byte transfer unit: a size of 100 gives 131 & ~31 = 128.
    const u32 m = (head.size + 31) & ~31u;
    u8* buffer = static_cast<u8*>(iMemMgrMalloc(m, 0));
    if (buffer == nullptr)
    {
        OSReportError("No memory for %u bytes of asset data; refused\n", m);
        return XDL_REFUSED;
    }
    HostRead(IDEBUGLINK_PAYLOAD_ADDR, buffer, (s32)m);
    // The rounded read brings in up to 31 bytes beyond the asset; they are cleared so that they
    // are not taken for data. For a size of 100 that is bytes 100 to 127.
    std::memset(buffer + head.size, 0, m - head.size);
    const int result = UpdateSceneObject(buffer);
    // Released whatever the result was, so the buffer is valid only during UpdateSceneObject.
    iMemMgrFree(buffer);
    return result;
}

int iDebugLink::SendEntEvent(char**, int, void*)
{
    alignas(32) u8 record[IDEBUGLINK_RECORD_SIZE];
    HostRead(IDEBUGLINK_RECORD_ADDR, record, sizeof(record));
    iDebugLinkEventRecord ev{};
    iDebugLinkReadEventRecord(record, sizeof(record), &ev);
    xBase* to = zSceneFindObject(ev.id);
    if (to == nullptr)
    {
        OSReportError("Unable to find widget (0x%X)\n", ev.id);
        return XDL_NOT_FOUND;
    }
    // The event number comes from the host, so it is checked against the enumeration before it is
    // dispatched.
    if (ev.event >= eEventCount)
    {
        OSReportError("Event (%u) for %s (0x%X) is not an event; refused\n", ev.event, NameOf(ev.id), ev.id);
        return XDL_NOT_FOUND;
    }
    OSReport("Sending Event (%d) event to %s (0x%X)\n", (s32)ev.event, NameOf(ev.id), ev.id);
    OSReport("Params: [ %8.4f %8.4f %8.4f %8.4f ] ParamWidgetID: [ 0x%X ]\n", ev.params[0], ev.params[1], ev.params[2],
             ev.params[3], ev.paramWidgetID);
    zEntEvent(to, ev.event, ev.params, nullptr, ev.paramWidgetID);
    return XDL_OK;
}

u32 iDebugLinkPendingMail()
{
    return mailbox;
}

// Touches only the module variables; the link object and its pointer in the globals stay.
void iDebugLinkReset()
{
    sChannel = 0;
    mailbox = 0;
}

#else

// No link exists in this build, so users of the result must accept null.
iDebugLink* iDebugLink::Allocate()
{
    return nullptr;
}
int iDebugLink::Initialize()
{
    return 0;
}
int iDebugLink::SendEntEvent(char**, int, void*)
{
    return 0;
}
int iDebugLink::ReadyForAssetData(char**, int, void*)
{
    return 0;
}
int iDebugLink::HeartBeatResponse(char**, int, void*)
{
    return 0;
}
void iDebugLink::Update(float)
{
}
// Reports failure without writing to the output record.
bool iDebugLinkReadAssetHeader(const void*, u32, iDebugLinkAssetHeader*)
{
    return false;
}
bool iDebugLinkReadEventRecord(const void*, u32, iDebugLinkEventRecord*)
{
    return false;
}
u32 iDebugLinkPendingMail()
{
    return 0;
}
void iDebugLinkReset()
{
}

#endif
