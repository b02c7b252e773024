#ifndef HIOSOCKET_H
#define HIOSOCKET_H

// The host channel over TCP: a server bound to 127.0.0.1 only, on the
// port of the setting hostlink.port, taking one tool at a time. The wire
// format (docs/formats.md, "Host channel") is framed big-endian messages:
//
//   0  4  kind (four characters)
//   4  4  argument: a shared-memory offset or a mailbox value
//   8  4  payload length in bytes
//  12  n  payload
//
//   'READ' tool -> console: read `length` bytes at `offset` (no payload);
//          console -> tool: the reply, with the bytes as payload.
//   'WRIT' tool -> console: write the payload at `offset`.
//   'MAIL' tool -> console: write the console's mailbox (no payload).
//   'NOTE' console -> tool: the console wrote the tool's mailbox.
//   'BUSY' console -> tool: another tool is being served; the connection
//          is closed after it (no payload).
//
// Everything the tool sends is checked before use: the kind, a payload
// length of 0 where none belongs, and offset + length inside the 1 MB of
// shared memory. A message that fails is refused with a report and the
// connection closed (the stream cannot be trusted after it).
//
// The game never waits on the tool and a tool cannot make it hold more than
// it bounds: the tool's messages wait in an inbox of fixed size and the
// game's replies in a reply queue of fixed size (hio_link below); a message
// that finds the inbox full is refused with a report, and a tool that keeps
// overrunning it is dropped. The game takes the tool's messages in for at
// most the frame's time for host traffic (hostlink.frame_ms) a frame, and
// takes a read only when its reply has room; the channel's own thread sends
// the replies as fast as the tool takes them. A tool that neither sends nor
// takes a whole message for hostlink.idle_ms is dropped (bytes of a message
// that never ends do not count). What a tool left queued goes with its
// connection: the next tool hears only the replies to its own requests.

#include "HIO.h"
#include "SDKTypes.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace hio_wire
{
constexpr u32 kHeaderSize = 12;
constexpr u32 kRead = 0x52454144;  // 'READ'
constexpr u32 kWrite = 0x57524954; // 'WRIT'
constexpr u32 kMail = 0x4D41494C;  // 'MAIL'
constexpr u32 kNote = 0x4E4F5445;  // 'NOTE'
constexpr u32 kBusy = 0x42555359;  // 'BUSY'

struct Message
{
    u32 kind = 0;
    u32 arg = 0;
    u32 length = 0;
    std::vector<u8> payload;
};

enum class Side
{
    Console, // parses what a tool sends
    Tool     // parses what the console sends
};

enum class Result
{
    Message,  // one message taken out
    NeedMore, // an incomplete message so far
    Refused   // a malformed message; `error` says why
};

// Incremental reader of one connection's byte stream.
class Parser
{
public:
    explicit Parser(Side side) : mSide(side) {}
    void feed(const void* data, std::size_t size);
    Result next(Message& out, std::string& error);
    std::size_t buffered() const { return mBuf.size() - mPos; }

private:
    Side mSide;
    std::vector<u8> mBuf;
    std::size_t mPos = 0;
};

// One framed message, ready to send.
std::vector<u8> Encode(u32 kind, u32 arg, const void* payload, u32 length);
// The same with a length and no payload (a read request).
std::vector<u8> EncodeHeader(u32 kind, u32 arg, u32 length);
} // namespace hio_wire

namespace hio_link
{
// Bounds of one connection's queues. A read of the whole shared memory, or
// a write of it, always fits into an empty queue.
constexpr u32 kInboxMessages = 64;
constexpr u64 kInboxBytes = 2 * (u64(HIO_HOST_MEMORY_SIZE) + hio_wire::kHeaderSize);
constexpr u32 kReplyMessages = 64;
constexpr u64 kReplyBytes = 2 * (u64(HIO_HOST_MEMORY_SIZE) + hio_wire::kHeaderSize);
// Messages refused for a full inbox before the tool is dropped.
constexpr u32 kOverrunLimit = 64;

enum class Admit
{
    Queued,  // into the inbox
    Refused, // the inbox is full: the message is dropped
    Overrun  // refused, and the tool has overrun the inbox kOverrunLimit times
};

// The tool's inbox and the game's reply queue of the connection being
// served, without sockets or locks (the server guards it; the fuzz target
// drives it directly). Each connection has a number; whatever belongs to
// a connection is forgotten when it ends.
class Queues
{
public:
    // A new connection (the old one's messages and replies are forgotten);
    // its number, never 0.
    u32 open();
    // The connection ended: its messages and replies go with it.
    void close();
    // The connection being served; 0 when none.
    u32 session() const { return mSession; }

    // A whole message of the tool, into the inbox if it fits.
    Admit admit(hio_wire::Message&& m);
    // The game's side: the next message of the tool, unless there is none
    // or it is a read whose reply has no room in the reply queue yet.
    bool take(hio_wire::Message& out);
    // The game's reply for connection `session`: false (nothing queued)
    // when that connection has ended or the reply queue has no room.
    bool reply(u32 session, u32 kind, u32 arg, const void* payload, u32 length);

    // The sending side: the bytes to send next (null when none).
    const u8* unsent(std::size_t& size) const;
    // `size` of them went out; true when a whole reply has.
    bool sent(std::size_t size);

    u32 inboxMessages() const { return (u32)mInbox.size(); }
    u64 inboxBytes() const { return mInboxBytes; }
    u32 replyMessages() const { return (u32)mReplies.size(); }
    u64 replyBytes() const { return mReplyBytes; }
    u32 overruns() const { return mOverruns; }
    // The most the queues held.
    u64 inboxBytesHigh() const { return mInboxHigh; }
    u64 replyBytesHigh() const { return mReplyHigh; }

private:
    u32 mSession = 0;
    u32 mLast = 0;
    std::deque<hio_wire::Message> mInbox;
    u64 mInboxBytes = 0;
    std::deque<std::vector<u8>> mReplies;
    u64 mReplyBytes = 0;
    std::size_t mFrontSent = 0; // bytes of the front reply already sent
    u32 mOverruns = 0;
    u64 mInboxHigh = 0;
    u64 mReplyHigh = 0;
};
} // namespace hio_link

namespace hio_socket
{
// Starts listening on 127.0.0.1:port (0: any free port, for tests) and
// attaches the TCP host. False (with a report) when the port cannot be
// taken. Starting again while running does nothing.
bool Start(u32 port);
// Stops the server and drops the tool (tests).
void Stop();
bool Running();
// The port listened on.
u32 Port();
bool ClientConnected();
// True while a tool is connected, has been heard from (or answered) within
// the frame's time for host traffic, and this frame's wait for the host has
// not used that time up: a wait for it may go on.
bool Answering();
// Takes in what the tool sent (memory writes, read requests, mailbox
// values) for what is left of the frame's time for host traffic. Runs in
// the channel's polling interrupt and in HIOPoll.
void Pump();
// HIOPoll: lets the tool's traffic in; false when the wait should end.
bool Wait();
// The console read its mailbox: a tool's mailbox value it was waiting on
// has been taken.
void MailTaken();
// False when the value in the console's mailbox came from a tool that is
// no longer connected (it is then no one's request).
bool MailFromCurrentTool();
// The frame's account of host traffic starts again (test hook; the game's
// frames start at each retrace).
void NewFrame();

struct Stats
{
    u32 inboxMessages = 0;
    u64 inboxBytes = 0;
    u32 replyMessages = 0;
    u64 replyBytes = 0;
    u64 parserBytes = 0; // bytes of an unfinished message held
    u64 inboxBytesHigh = 0;
    u64 replyBytesHigh = 0;
    u64 parserBytesHigh = 0;
    u32 sessions = 0; // connections served since Start
};
Stats GetStats();
} // namespace hio_socket

#endif
