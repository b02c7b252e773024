#ifndef ZTIMEHANDLER_H
#define ZTIMEHANDLER_H

// The scene's queue of timed callbacks: each entry is called every frame
// with the frame time until its period has run out. Entries are expected
// to expire in the order in which they were queued.

#include "xDebug.h"
#include "xTypes.h"
#include "xVec3.h"

template <class T, s32 N>
struct zQueue
{
    s32 first = 0;
    s32 size = 0;
    T data[N] = {};

    s32 next_offset(s32 n) const { return (first + n) % N; }
    T* fetch_queue_ptr_offset(s32 i) { return size == 0 ? nullptr : &data[next_offset(i)]; }
    s32 get_size_queue() const { return size; }
    // Appends an entry; false when the queue is full.
    bool put_queue(const T& item)
    {
        if (size >= N)
        {
            return false;
        }
        data[next_offset(size)] = item;
        size++;
        return true;
    }
    // Takes the oldest entry out into `out`; false when empty.
    bool get_queue(T& out)
    {
        if (size == 0)
        {
            return false;
        }
        out = data[first];
        first = next_offset(1);
        size--;
        return true;
    }
    void clear_queue() { first = size = 0; }
    void clear() { clear_queue(); }
};

struct zTimeHandlerStruct
{
    f32 elapsed;
    f32 period;
    void (*cb)(zTimeHandlerStruct* entry, f32 dt);
    xVec3 pos;
    xVec3 normal;
    f32 num_particles;
};

struct zTimeHandlerMgr : zQueue<zTimeHandlerStruct, 64>
{
    void update(f32 dt);
};

// The scene's queue: updated once a frame, cleared at scene exit.
extern zTimeHandlerMgr timehandler_mgr;

#endif
