#ifndef HOSTLINKCLIENT_H
#define HOSTLINKCLIENT_H

// The development computer's end of the host channel: connects to a
// running development build on 127.0.0.1 (its setting hostlink.port) and
// speaks the wire format of docs/formats.md, "Host channel". On top of the
// four messages it runs the two services' conversations: the debug link
// (connect, asset update, send event) and screenshots.

#include "xTypes.h"

#include <functional>
#include <string>
#include <vector>

class HostLinkClient
{
public:
    HostLinkClient() = default;
    ~HostLinkClient();
    HostLinkClient(const HostLinkClient&) = delete;
    HostLinkClient& operator=(const HostLinkClient&) = delete;

    bool connect(u32 port, std::string& error);
    void close();

    // The four messages.
    bool writeMemory(u32 addr, const void* data, u32 size);
    bool readMemory(u32 addr, void* out, u32 size, int timeoutMs);
    bool writeMailbox(u32 value);
    // Waits for the console to write `value` into the host's mailbox;
    // other values seen meanwhile are dropped.
    bool waitMail(u32 value, int timeoutMs);

    // Debug link: asks for the connection, then replaces asset `id` with
    // `data` (the console's byte order) and asks the game to take it.
    bool updateAsset(u32 id, const std::vector<u8>& data, std::string& error);
    // Debug link: sends event `event` with its parameters to object `id`.
    bool sendEvent(u32 id, u32 event, const f32 params[4], u32 paramWidgetID, std::string& error);
    // Screenshots: the embedded frame buffer as 640 x 480 RGB, rows from
    // the top.
    bool fetchScreenshot(bool lowMemory, std::vector<u8>& rgb, std::string& error);

    // How long the tool leaves the game to take a debug-link request (one
    // is handled per frame, and a newer one replaces an older one).
    int settleMs = 200;
    // How long to wait for each screenshot chunk.
    int chunkTimeoutMs = 10000;
    // When set, called in place of the settling time: a test that runs the
    // game's frames itself lets the tool go on once the game has taken
    // every mailbox value written so far.
    std::function<void()> settleHook;
    u32 mailsWritten() const { return mMailsWritten; }

private:
    bool sendBytes(const std::vector<u8>& bytes);
    bool receive(int timeoutMs); // takes in what arrived, waiting up to timeoutMs
    void settle();
    bool connectLink(std::string& error);

    int mFd = -1;
    std::vector<u8> mIn;
    std::vector<u32> mMail;
    bool mHaveReply = false;
    bool mBusy = false; // the game refused this tool: another one is served
    u32 mReplyAddr = 0;
    u32 mMailsWritten = 0;
    std::vector<u8> mReply;
};

// Writes 640 x 480 RGB rows (from the top) as a 24-bit BMP file.
bool HostLinkWriteBMP(const char* path, u32 width, u32 height, const std::vector<u8>& rgb, std::string& error);

#endif
