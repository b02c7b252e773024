#ifndef BEWRITER_H
#define BEWRITER_H

// Bounds-checked writer of big-endian data into a caller's buffer.
//
// A write that does not fit writes nothing and marks the writer failed
// (sticky). A writer made without a buffer only counts: size() then tells
// how many bytes the same writes need.

#include "SDKTypes.h"

class BeWriter
{
public:
    BeWriter() = default; // counting only
    BeWriter(void* buffer, std::size_t capacity);

    bool ok() const { return !mFailed; }
    bool counting() const { return mData == nullptr; }
    std::size_t pos() const { return mPos; }
    std::size_t size() const { return mPos; }
    std::size_t capacity() const { return mCap; }

    bool u8v(u8 v);
    bool u16v(u16 v);
    bool u32v(u32 v);
    bool u64v(u64 v);
    bool s8v(s8 v) { return u8v(u8(v)); }
    bool s16v(s16 v) { return u16v(u16(v)); }
    bool s32v(s32 v) { return u32v(u32(v)); }
    bool f32v(f32 v);
    bool fourcc(u32 v) { return u32v(v); }
    bool bytes(const void* src, std::size_t count);
    bool fill(u8 value, std::size_t count);
    // The text and its terminating NUL.
    bool cstr(const char* text);
    // A fixed-width field: the text cut to `width` bytes, NUL padded.
    bool text(const char* text, std::size_t width);
    // Pad with `value` up to a multiple of `alignment`.
    bool align(std::size_t alignment, u8 value = 0);

    // Overwrite a big-endian word written earlier (for sizes and offsets
    // that are known only later).
    bool patchU32(std::size_t at, u32 v);

private:
    bool reserve(std::size_t count, u8*& at);

    u8* mData = nullptr;
    std::size_t mCap = 0;
    std::size_t mPos = 0;
    bool mFailed = false;
};

#endif
