/*
 * Encodes values as big-endian bytes, or only measures them when there is no buffer. Writes pass
 * through reserve, which checks the room, advances the position and yields the destination; that
 * is null while counting, so callers test it before storing. Running the same writes first without
 * a buffer gives the size to allocate. patchU32 goes back over bytes already reserved and leaves
 * the position alone.
 */
#include "BeWriter.h"
#include "BeReader.h"

#include <bit>
#include <cstring>

// A null buffer selects counting, whatever capacity is given.
BeWriter::BeWriter(void* buffer, std::size_t capacity) : mData(static_cast<u8*>(buffer)), mCap(buffer ? capacity : 0)
{
}

bool BeWriter::reserve(std::size_t count, u8*& at)
{
    at = nullptr;
    if (mFailed)
    {
        return false;
    }
    // Counting comes before the room check, since the capacity is 0 then and would refuse any
    // write.
    if (counting())
    {
        mPos += count;
        return true;
    }
    if (count > mCap - mPos)
    {
        mFailed = true;
        return false;
    }
    at = mData + mPos;
    mPos += count;
    return true;
}

bool BeWriter::u8v(u8 v)
{
    u8* at;
    if (!reserve(1, at))
    {
        return false;
    }
    if (at)
    {
        at[0] = v;
    }
    return true;
}

bool BeWriter::u16v(u16 v)
{
    u8* at;
    if (!reserve(2, at))
    {
        return false;
    }
    if (at)
    {
        xBeStore16(at, v);
    }
    return true;
}

bool BeWriter::u32v(u32 v)
{
    u8* at;
    if (!reserve(4, at))
    {
        return false;
    }
    if (at)
    {
        xBeStore32(at, v);
    }
    return true;
}

bool BeWriter::u64v(u64 v)
{
    return u32v(u32(v >> 32)) && u32v(u32(v));
}

bool BeWriter::f32v(f32 v)
{
    return u32v(std::bit_cast<u32>(v));
}

bool BeWriter::bytes(const void* src, std::size_t count)
{
    u8* at;
    if (!reserve(count, at))
    {
        return false;
    }
    if (at && count)
    {
        std::memcpy(at, src, count);
    }
    return true;
}

bool BeWriter::fill(u8 value, std::size_t count)
{
    u8* at;
    if (!reserve(count, at))
    {
        return false;
    }
    if (at && count)
    {
        std::memset(at, value, count);
    }
    return true;
}

bool BeWriter::cstr(const char* text)
{
    return bytes(text, std::strlen(text) + 1);
}

bool BeWriter::text(const char* text, std::size_t width)
{
    // Stops at width, so a text that fills the field needs no terminator and gets none in the
    // output.
    std::size_t n = strnlen(text, width);
    u8* at;
    if (!reserve(width, at))
    {
        return false;
    }
    if (at)
    {
        std::memcpy(at, text, n);
        std::memset(at + n, 0, width - n);
    }
    return true;
}

bool BeWriter::align(std::size_t alignment, u8 value)
{
    if (alignment == 0 || mPos % alignment == 0)
    {
        return ok();
    }
    // At position 5 with alignment 4 this writes 3 bytes.
    return fill(value, alignment - mPos % alignment);
}

bool BeWriter::patchU32(std::size_t at, u32 v)
{
    // The order matters: mPos - at would wrap if at lay past the position. After 8 bytes, 4 is the
    // last offset accepted. The check holds while counting too.
    if (mFailed || at > mPos || mPos - at < 4)
    {
        mFailed = true;
        return false;
    }
    if (mData)
    {
        xBeStore32(mData + at, v);
    }
    return true;
}
