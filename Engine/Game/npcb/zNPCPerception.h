#ifndef ZNPCPERCEPTION_H
#define ZNPCPERCEPTION_H

// Not built yet: what a behaviour NPC perceives. For now only the question
// of its current target, which nobody has until perception exists.

struct xEnt;

class zNPCPerception
{
public:
    virtual ~zNPCPerception() = default;
    // The entity the NPC currently targets, or null.
    virtual xEnt* GetPriorityTarget();
    // Forgets what was perceived (the NPC is reset).
    virtual void Reset() {}
};

#endif
