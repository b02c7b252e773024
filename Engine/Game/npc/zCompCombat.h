#ifndef ZCOMPCOMBAT_H
#define ZCOMPCOMBAT_H

// The combat component: gives a component NPC a combat record (hit points,
// attack states) linked through its entity's user data while the NPC is
// active, and hands the entity to the combat system every frame.

#include "zCombat.h"
#include "zNPCComponent.h"

struct zCombatAttack;

class zCompCombatParams : public zCompParameters
{
public:
    zCompCombatParams() { SetDefaults(); }
    virtual ~zCompCombatParams() = default;
    virtual void SetDefaults();

    s32 hitPoints;
    const xHierarchyBoundInitData* hierarchy; // hit-bound description of the model's bones, or null
    f32 masterRadius;
    zCombatAttack* attackTableStates;
    u16 stateCount;
};

class zCompCombat : public zICompCombat
{
public:
    s32 Initialize() override;
    void SetParameters(const zCompParameters* p) override;
    void Attached() override {}
    void AllAttached() override;
    void Detached() override;
    void Update(xScene*, f32) override {}
    void PostUpdate(xScene* scene, f32 dt) override;
    static void AddStaticTweaks() {}

    const zCompCombatParams* Params() const { return parameters; }
    zCombat& Combat() { return combatData; }

private:
    const zCompCombatParams* parameters = nullptr;
    zCombat combatData{};
};

#endif
