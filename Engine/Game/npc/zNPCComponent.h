#ifndef ZNPCCOMPONENT_H
#define ZNPCCOMPONENT_H

// The parts a component NPC is assembled from. Each role (logic, entity,
// steering, perception, sound, combat) is one component borrowed from its
// class's pool while the NPC is active; parameter records configure them and
// are owned by the NPC kinds, never by the components.

#include "xDebug.h"
#include "xTypes.h"

#include <initializer_list>

struct xBase;
struct xScene;

// Base of every parameter record. Concrete records have a virtual
// SetDefaults that their constructor calls.
class zCompParameters
{
public:
    // Debug tweaks at "prefix|group|name" (no callbacks, flags 2).
    static void AddTweak(const char* prefix, const char* group, const char* name, f32* value, f32 min, f32 max);
    static void AddTweak(const char* prefix, const char* group, const char* name, bool* value);

    // Switches under "prefix|group|", in the order given.
    struct SwitchTweak
    {
        const char* name;
        bool* value;
    };
    static void AddTweaks(const char* prefix, const char* group, std::initializer_list<SwitchTweak> switches);
};

template <class Owner>
class zIComponent
{
public:
    virtual ~zIComponent() = default;

    // Once per component when its pool is made: the bytes it allocated.
    virtual s32 Initialize() { return 0; }
    virtual void Attached() = 0;
    virtual void Detached() = 0;
#ifdef X_BRANCH
    // Back to the condition the component had right after attaching (most
    // kinds keep nothing that needs it).
    virtual void Reset()
    {
    }
#endif
    virtual void AllAttached() = 0;
    virtual void SetParameters(const zCompParameters*)
    {
    }
    virtual void Update(xScene* scene, f32 dt) = 0;
    virtual void PreUpdate(xScene*, f32)
    {
    }
    virtual void PostUpdate(xScene*, f32)
    {
    }
    virtual void DebugRender()
    {
    }
    virtual bool SystemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32)
    {
        return false;
    }

    // Gives the component an owner; one that has an owner already is left
    // as it is.
    void Attach(Owner* newOwner, const zCompParameters* params)
    {
        xASSERTMSG(!this->owner, "!this->owner");
        if (owner)
        {
            return;
        }
        owner = newOwner;
        if (params)
        {
            SetParameters(params);
        }
        Attached();
    }
    void Detach()
    {
        if (owner)
        {
            Detached();
            owner = nullptr;
        }
    }
    Owner* GetOwner() const
    {
        xASSERTMSG(owner, "owner");
        return owner;
    }
    bool HasOwner() const
    {
        return owner != nullptr;
    }
    void ClearOwner()
    {
        owner = nullptr;
    }

protected:
    Owner* owner = nullptr;
};

class zNPCBase;
typedef zIComponent<zNPCBase> zNPCComponent;

class zICompNPCEntity;
struct xEnt;
struct xVec3;

// The steering slot: moves the NPC through its entity component. The
// target setters a steering class does not support report and do nothing.
class zICompSteering : public zNPCComponent
{
public:
    virtual void ApplySteering(zICompNPCEntity* npcEnt, f32 dt) = 0;
    virtual void SetAttractor(xEnt*) { NotDefined(); }
    virtual void SetRepeller(xEnt*) { NotDefined(); }
    virtual void SetArriver(xEnt*) { NotDefined(); }
    virtual void SetAttractorV(xVec3*) { NotDefined(); }
    virtual void SetRepellerV(xVec3*) { NotDefined(); }
    virtual void SetArriverV(xVec3*) { NotDefined(); }
    virtual void SetDestination(xVec3*) { NotDefined(); }
    virtual void SetFacing(xVec3*) { NotDefined(); }

protected:
    static void NotDefined() { xFAIL("This function is not defined for this component"); }
};

// Role interfaces whose operations their own modules add.
class zICompPerception : public zNPCComponent
{
#ifdef X_BRANCH
public:
    // The target is perceived this frame.
    virtual bool IsPerceived() const = 0;
    // The target was lost less than the memory time ago.
    virtual bool IsRemembered() const = 0;
#endif
};
class zICompSound : public zNPCComponent
{
};
class zICompCombat : public zNPCComponent
{
};

#endif
