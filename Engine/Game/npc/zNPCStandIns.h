#ifndef ZNPCSTANDINS_H
#define ZNPCSTANDINS_H

// Component classes and NPC kinds whose own modules are not built yet. Each
// component takes its pool place and does nothing; each kind refuses to
// activate, so its NPCs are loaded and registered but stay dormant.

#include "zICompLogic.h"
#include "zNPCBase.h"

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

ZNPC_STANDIN_COMPONENT(zCompLogicSwarmMember, zICompLogic);
ZNPC_STANDIN_COMPONENT(zCompLogicAnimViewer, zICompLogic);
ZNPC_STANDIN_COMPONENT(zCompLogicSwarmBug, zICompLogic);
ZNPC_STANDIN_COMPONENT(zCompLogicSwarmOwl, zICompLogic);
ZNPC_STANDIN_COMPONENT(zCompLogicInstaKill, zICompLogic);
#define ZNPC_STANDIN_STEERING(Name)                                                                             \
    class Name : public zICompSteering                                                                           \
    {                                                                                                            \
    public:                                                                                                      \
        void Attached() override {}                                                                              \
        void Detached() override {}                                                                              \
        void AllAttached() override {}                                                                           \
        void Update(xScene*, f32) override {}                                                                    \
        void ApplySteering(zICompNPCEntity*, f32) override {}                                                    \
        static void AddStaticTweaks() {}                                                                         \
    }

ZNPC_STANDIN_STEERING(zCompSteeringFlocking);
ZNPC_STANDIN_STEERING(zCompSteeringFlockingBrain);
ZNPC_STANDIN_STEERING(zCompSteeringGeneric);
ZNPC_STANDIN_COMPONENT(zCompPerception, zICompPerception);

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

ZNPC_STANDIN_KIND(zNPCSwarmMember);
ZNPC_STANDIN_KIND(zNPCAnimViewer);
ZNPC_STANDIN_KIND(zNPCInstaKill);

// The swarms: their member count is read from the asset already, since the
// manager sizes the members' array by it.
class zNPCSwarmOwl : public zNPCBase
{
public:
    bool Activate() override { return false; }
    void Deactivate() override { DetachAllComponents(); }
    void Update(xScene*, f32) override {}
    void Render() override {}
    static s32 CountChildrenInAsset(const xDynAsset* asset, u32 size, const char* typeName);
};
static_assert(sizeof(zNPCSwarmOwl) == sizeof(zNPCBase));

class zNPCSwarmBug : public zNPCBase
{
public:
    bool Activate() override { return false; }
    void Deactivate() override { DetachAllComponents(); }
    void Update(xScene*, f32) override {}
    void Render() override {}
    static s32 CountChildrenInAsset(const xDynAsset* asset, u32 size, const char* typeName);
};
static_assert(sizeof(zNPCSwarmBug) == sizeof(zNPCBase));

// The most members one swarm asset may ask for.
constexpr s32 k_ZNPCSWARM_MAX_MEMBERS = 256;
// The member count of a swarm asset of `size` bytes: 0 (reported) when the
// asset cannot hold the count or asks for more than the largest swarm.
s32 zNPCSwarm_CountMembers(const xDynAsset* asset, u32 size, const char* typeName);

#endif
