#ifndef IDEBUGLINK_H
#define IDEBUGLINK_H

// The debug link's console side: the host I/O channel. The host writes a
// request into the console's mailbox (1 connect, 3 asset update, 5 send
// event) after putting its record into the shared memory at 0x500; the
// mailbox callback only keeps the value, and Update handles one request
// per frame on the game thread. Development build only: start-up creates
// the link when real-time updates are configured, the scene update calls
// Update.

#include "xDebugLink.h"
#include "xTypes.h"

// Host records (big-endian words in the host's shared memory).
constexpr u32 IDEBUGLINK_RECORD_ADDR = 0x500;
constexpr u32 IDEBUGLINK_PAYLOAD_ADDR = 0x508;
constexpr u32 IDEBUGLINK_RECORD_SIZE = 32;

// Mailbox requests of the host.
enum
{
    IDEBUGLINK_MAIL_CONNECT = 1,
    IDEBUGLINK_MAIL_UPDATE_ASSET = 3,
    IDEBUGLINK_MAIL_SEND_EVENT = 5
};

struct iDebugLinkAssetHeader
{
    u32 id;
    u32 size;
};

struct iDebugLinkEventRecord
{
    u32 id;
    u32 event;
    f32 params[4];
    u32 paramWidgetID;
};

// Decode a 32-byte host record; false when `size` is too short.
bool iDebugLinkReadAssetHeader(const void* record, u32 size, iDebugLinkAssetHeader* out);
bool iDebugLinkReadEventRecord(const void* record, u32 size, iDebugLinkEventRecord* out);

struct iDebugLink : xDebugLink
{
    // Creates the one link, stores it in the globals (debugLink) and
    // initialises it (the result is not used). Returns the link; null in
    // the release build.
    static iDebugLink* Allocate();

    int Initialize() override;
    int SendEntEvent(char** argv, int argc, void* data) override;
    int ReadyForAssetData(char** argv, int argc, void* data) override;
    int HeartBeatResponse(char** argv, int argc, void* data) override;
    void Update(float dt) override;
};

// The last mailbox value received (0: nothing pending).
u32 iDebugLinkPendingMail();
// Forgets the module state: channel, pending value (tests).
void iDebugLinkReset();

#endif
