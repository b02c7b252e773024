/*
 * Stamps out do-nothing classes from two macros, so that code naming these classes compiles
 * against the ordinary component and NPC interfaces. The component macro takes its base class as
 * an argument, while the kind macro is tied to zNPCBase.
 */
#ifndef ZNPCSTANDINS_H
#define ZNPCSTANDINS_H

// Component classes and NPC kinds whose own modules are not built yet. Each
// component takes its pool place and does nothing; each kind refuses to
// activate, so its NPCs are loaded and registered but stay dormant.

#include "zICompLogic.h"
#include "zNPCBase.h"

// The empty overrides also keep the versions in Base from running through a virtual call. The
// expansion ends at the closing brace, so each use has to supply the semicolon.
#define ZNPC_STANDIN_COMPONENT(Name, Base)                                                                      \
    class Name : public Base                                                                                     \
    {                                                                                                            \
    public:                                                                                                      \
        void Attached() override {}                                                                              \
        void Detached() override {}                                                                              \
        void AllAttached() override {}                                                                           \
        void Update(xScene*, f32) override {}                                                                    \
        static void AddStaticTweaks() {}                                                                         \
    }

ZNPC_STANDIN_COMPONENT(zCompLogicAnimViewer, zICompLogic);

// Activate returns false without attaching anything, and Deactivate still detaches whatever the
// NPC holds. The static_assert stops the build if a kind grows past zNPCBase, for instance through
// a data member of its own. It is left without a semicolon, which the use supplies.
#define ZNPC_STANDIN_KIND(Name)                                                                                 \
    class Name : public zNPCBase                                                                                 \
    {                                                                                                            \
    public:                                                                                                      \
        bool Activate() override { return false; }                                                               \
        void Deactivate() override { DetachAllComponents(); }                                                    \
        void Update(xScene*, f32) override {}                                                                    \
        void Render() override {}                                                                                \
    };                                                                                                           \
    static_assert(sizeof(Name) == sizeof(zNPCBase))

ZNPC_STANDIN_KIND(zNPCAnimViewer);

#endif
