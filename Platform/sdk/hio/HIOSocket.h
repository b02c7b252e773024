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
// The game never waits on the tool for long: what it sends goes out
// without blocking, and a tool that does not take a whole message within
// the frame's time for host traffic (hostlink.frame_ms) is dropped, as is
// one that sends nothing for hostlink.idle_ms.

#include "SDKTypes.h"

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
// True while a tool is connected and has been heard from (or sent to)
// within the frame's time for host traffic: a wait for it may go on.
bool Answering();
// Takes in what the tool sent: memory writes, read replies, mailbox
// values. Runs in the channel's polling interrupt and in HIOPoll.
void Pump();
// The console read its mailbox: a tool's mailbox value it was waiting on
// has been taken.
void MailTaken();
} // namespace hio_socket

#endif
