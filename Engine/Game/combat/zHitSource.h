#ifndef ZHITSOURCE_H
#define ZHITSOURCE_H

// Damage sources (the ones named so far).
enum zHitSource
{
    zHS_GENERAL = 0,
    zHS_EXPLOSION = 2,
    zHS_PROJECTILE = 12,
    zHS_FIRE = 25,
    zHS_LASERBEAM = 26,
    zHS_LASER = 29,
    zHS_ENERGY = 30
};

#endif
