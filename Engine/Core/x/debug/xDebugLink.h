#ifndef XDEBUGLINK_H
#define XDEBUGLINK_H

// The debug link: a tool on the development computer changes the running
// game without a restart. It replaces an asset's data in memory and resets
// the objects built from it, and it sends events to objects of the scene.
// This class holds the connection state and the asset replacement; the
// console class iDebugLink talks to the host channel. Text commands
// (mCmdBuffer) are never queued in this build, so the base class's own
// Update has nothing to run. Development build
// only; it exists when the configuration switches real-time updates on.

#include "xTypes.h"

class xDebugLink;

// A handler: (argument strings, argument count, data) -> result.
typedef int (xDebugLink::*xDebugLinkHandler)(char** argv, int argc, void* data);

struct CommandHandlerMap
{
    char command[12];
    xDebugLinkHandler handler;
};

struct xDebugLinkCmd
{
    char text[2048];
    void* data;
};

constexpr int XDEBUGLINK_MAX_CMDS = 16;

// Results of the handlers.
enum
{
    XDL_OK = 0,
    XDL_TOO_LARGE = -1,  // the asset data's size is not acceptable
    XDL_NO_CHANNEL = -2, // the host channel did not start
    XDL_NOT_CONNECTED = -4,
    XDL_NOT_FOUND = -6, // no such asset or object (or an NPC asset)
    XDL_REFUSED = -7,   // no memory for the new data, or the scene refused it
    XDL_BAD_ARGS = -8   // a text command with too few arguments
};

// Largest asset the link accepts, in bytes.
constexpr u32 XDEBUGLINK_MAX_ASSET_SIZE = 129784;

class xDebugLink
{
public:
    xDebugLink();
    virtual ~xDebugLink() = default;

    virtual int Initialize() = 0;
    virtual int Connect(char** argv, int argc, void* data);
    virtual int Disconnect(char** argv, int argc, void* data);
    virtual int SendEntEvent(char** argv, int argc, void* data);
    virtual int ReadyForAssetData(char** argv, int argc, void* data) = 0;
    virtual int HeartBeatResponse(char** argv, int argc, void* data) = 0;
    virtual const char* GetDevkitName();
    virtual const char* GetConnectedComputerName();
    virtual u8 IsConnected();
    virtual void Update(float dt);

    // Replaces asset mAssetToUpdate with the mAssetDataReceivedSize bytes of
    // `data` (in the console's byte order, as the host sends them) and
    // resets the objects built from it. On any refusal the asset stays as
    // it was.
    int UpdateSceneObject(void* data);

public:
    xDebugLinkCmd mCmdBuffer[XDEBUGLINK_MAX_CMDS];
    int mNumCmd;
    CommandHandlerMap mCommandHandlerMap[XDEBUGLINK_MAX_CMDS];
    u8 mConnected;
    u32 mAssetToUpdate;
    u32 mAssetDataReceivedSize;
    u8 mProcessingCmds;
    char mConnectedComputer[256];
    char mDevkitName[256];
};

#endif
