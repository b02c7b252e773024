#ifndef BEREADER_H
#define BEREADER_H

// Bounds-checked reader of big-endian data in a byte span.
//
// Every read checks the bytes that remain; a read that does not fit fails,
// leaves the position where it was, stores 0 (or an empty string) in its
// output and marks the reader failed. The failure is sticky, so a reader of
// a record can do all its reads and check ok() once at the end.

#include "SDKTypes.h"

class BeReader
{
public:
    BeReader() = default;
    BeReader(const void* data, std::size_t size);

    bool ok() const { return !mFailed; }
    std::size_t pos() const { return mPos; }
    std::size_t size() const { return mSize; }
    std::size_t remaining() const { return mSize - mPos; }
    const u8* data() const { return mData; }
    const u8* cursor() const { return mData + mPos; }

    // Moving the position; a target past the end fails.
    bool seek(std::size_t pos);
    bool skip(std::size_t count);
    bool align(std::size_t alignment);

    bool u8v(u8& v);
    bool u16v(u16& v);
    bool u32v(u32& v);
    bool u64v(u64& v);
    bool s8v(s8& v);
    bool s16v(s16& v);
    bool s32v(s32& v);
    bool f32v(f32& v);
    bool fourcc(u32& v) { return u32v(v); }
    bool bytes(void* dst, std::size_t count);

    // A fixed-width text field of `width` bytes copied into dst (capacity
    // `cap`, always NUL-terminated, cut at the field's first NUL).
    bool text(char* dst, std::size_t cap, std::size_t width);
    // A NUL-terminated text inside the span; the terminator must lie within
    // the span. On success `out` points into the data and the position moves
    // past the terminator.
    bool cstr(const char*& out, std::size_t* length = nullptr);

    // Value forms of the reads above (0 on failure).
    u8 readU8();
    u16 readU16();
    u32 readU32();
    s16 readS16();
    s32 readS32();
    f32 readF32();

    // A reader over the next `count` bytes; this reader moves past them.
    // Fails (and returns an empty, failed reader) when they do not fit.
    BeReader sub(std::size_t count);

    void fail() { mFailed = true; }

private:
    bool take(std::size_t count, const u8*& at);

    const u8* mData = nullptr;
    std::size_t mSize = 0;
    std::size_t mPos = 0;
    bool mFailed = false;
};

// Big-endian loads and stores on raw bytes whose bounds the caller has checked.
inline u16 xBeLoad16(const void* p)
{
    const u8* b = static_cast<const u8*>(p);
    return u16((u16(b[0]) << 8) | b[1]);
}
inline u32 xBeLoad32(const void* p)
{
    const u8* b = static_cast<const u8*>(p);
    return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
}
inline void xBeStore16(void* p, u16 v)
{
    u8* b = static_cast<u8*>(p);
    b[0] = u8(v >> 8);
    b[1] = u8(v);
}
inline void xBeStore32(void* p, u32 v)
{
    u8* b = static_cast<u8*>(p);
    b[0] = u8(v >> 24);
    b[1] = u8(v >> 16);
    b[2] = u8(v >> 8);
    b[3] = u8(v);
}

#endif
