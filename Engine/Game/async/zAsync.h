#ifndef ZASYNC_H
#define ZASYNC_H

// Loading-screen thread, game half: the render objects of the loading
// screen (a camera of the frame-buffer size, a world with one point light)
// and the thread's frame loop. While a scene loads, the loader records the
// screen to draw (Init), creates the objects (Allocate), starts the thread
// with RenderThread (iAsyncStart), loads, stops the thread
// (iAsyncTerminate) and frees everything (Free).

#include "zGameCalls.h"
#include "xTypes.h"

struct RwCamera;
struct RpLight;
struct RwFrame;
struct RpWorld;

class zAsync
{
public:
    // What the loading-screen thread draws.
    class Screen
    {
    public:
        virtual void Init() = 0;
        virtual void Update(float dt) = 0;
        virtual void Render() = 0;
        virtual void Exit() = 0;

    protected:
        ~Screen() = default;
    };

    static void Init(Screen* s);
    static void Allocate();
    // The thread's entry; returns 0.
    static void* RenderThread(void* arg);
    static void Free();

    static RwCamera* cam;
    static RpLight* light;
    static RwFrame* frame;
    static RpWorld* world;
    static Screen* screen;
};

#endif
