/*
 * Holds the single definitions of the constant vectors; zero and the three positive axes exist
 * both as static members and as g_ globals.
 */
#include "xVec3.h"

const xVec3 xVec3::m_Null = {0.0f, 0.0f, 0.0f};
const xVec3 xVec3::m_Ones = {1.0f, 1.0f, 1.0f};
const xVec3 xVec3::m_UnitAxisX = {1.0f, 0.0f, 0.0f};
const xVec3 xVec3::m_UnitAxisY = {0.0f, 1.0f, 0.0f};
const xVec3 xVec3::m_UnitAxisZ = {0.0f, 0.0f, 1.0f};

const xVec3 g_O3 = {0.0f, 0.0f, 0.0f};
const xVec3 g_X3 = {1.0f, 0.0f, 0.0f};
const xVec3 g_Y3 = {0.0f, 1.0f, 0.0f};
const xVec3 g_Z3 = {0.0f, 0.0f, 1.0f};
const xVec3 g_NY3 = {0.0f, -1.0f, 0.0f};
const xVec3 g_NZ3 = {0.0f, 0.0f, -1.0f};
