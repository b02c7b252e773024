// The kit is
// Not in yet.
