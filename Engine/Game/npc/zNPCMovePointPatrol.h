#ifndef ZNPCMOVEPOINTPATROL_H
#define ZNPCMOVEPOINTPATROL_H

// A patrol along move points, shared by the kinds that walk one the same way
// (the springboard and the context-sensitive guard): it starts at the move
// point the NPC's asset names first, steers at each point in turn with the
// kind's patrol steering and takes the next once within 5 units. A path
// that ends is reported once per NPC and the last point is kept.

#include "zCompStateMachine.h"
#include "xTypes.h"

struct xMovePoint;
class zNPCBase;
class zCompSteeringBasicParams;

class zMovePointPatrol : public zCompState
{
public:
    // `kindName` names the kind in reports; `firstMovePoint` reads the id of
    // the first point from the kind's asset (0: none).
    zMovePointPatrol(const char* kindName, const char* moveAnim, zCompSteeringBasicParams* steering,
                     u32 (*firstMovePoint)(const zNPCBase*));

    void Enter(zNPCBase* npc) override;
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    void DebugRender(zNPCBase*) override {}

    xMovePoint* curPatrolPoint = nullptr;

private:
    const char* kindName;
    const char* moveAnim;
    zCompSteeringBasicParams* steering;
    u32 (*firstMovePoint)(const zNPCBase*);
    bool endReported = false;
};

#endif
