#pragma once

// The weather is not built yet.
int a;
/*
 * A Stand-In for the sky.
 */
int b; // fine
// So far only rain.
const char* t = "not built yet"; // a program text
// The objective manager has no behaviour yet.
// Its timer has no behavior yet.
