// The kit is
// Not in yet.
void Mix();
// Its reverb is not built: sends are kept.
// Knots not built into a list stay out.
/* the buses aren't built */
// Its mixer is not in the program yet.
