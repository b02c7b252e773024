#ifndef ZPARTICLEBATCHSYSTEM_H
#define ZPARTICLEBATCHSYSTEM_H

// A particle system whose generators (of class G, Sys the system's own
// class) each draw through a batch system of the system's batch group: the
// group is made on scene entry, the generators come from the active heap
// and are run by the system's update. Sys::SOURCE names the system's source
// in the heap's records.

#include "xParticleBatch.h"
#include "zParticleGenerator.h"

// Makes a generator's batch system in `group` (`name` for its records):
// alpha blended and drawn in order in the particles' order group at
// `order_index`, with the texture that `texture` names (none for 0), records
// of `stride` bytes of `layout` updated by `update` with `context`. The
// batch system's id.
int zParticleCreateBatch(xParticleBatchGroup& group, const char* name, ptank_group_type layout, u32 texture,
                         s32 order_index, int stride, xParticleBatchUpdate update, void* context);

// What one record becomes in a batch update's walk.
enum class zParticleRecordFate
{
    Gone,   // dead: the last record takes its place
    Hidden, // kept, not drawn this frame
    Drawn
};

// The walk of a batch update over `count` records at `p`: `step(r)` ages and
// moves a record and gives its fate; a drawn one takes the cursor's next
// slot and `draw(r)` writes it there. When the pool has no slot left, that
// record and those after it are dropped. The records left.
template <class P, class Cursor, class Step, class Draw>
int zParticleWalkRecords(P* p, int count, Cursor& cursor, Step step, Draw draw)
{
    int i = 0;
    while (i < count)
    {
        P& r = p[i];
        const zParticleRecordFate fate = step(r);
        if (fate == zParticleRecordFate::Gone)
        {
            count--;
            r = p[count];
            continue;
        }
        if (fate == zParticleRecordFate::Drawn)
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i;
            }
            draw(r);
        }
        i++;
    }
    return count;
}

template <class Sys, class G>
class zParticleBatchSystemOf : public zParticleSystem
{
public:
    xParticleBatchGroup batch_group;

    zParticleGenerator* create_generator(zParticleAsset& asset) override
    {
        return zParticleMakeGenerator<G>(static_cast<Sys&>(*this), asset, Sys::SOURCE);
    }
    void scene_enter() override { batch_group.create(); }
    void update(float dt) override { update_generators<G>(dt); }

protected:
    zParticleBatchSystemOf(int type, const char* name)
        : zParticleSystem(type, k_PARTICLE_NEED_ENTER_RESET_UPDATE, name), batch_group{}
    {
    }
};

#endif
