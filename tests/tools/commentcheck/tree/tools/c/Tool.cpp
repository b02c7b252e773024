int main()
{
    return 0; // NOT IMPLEMENTED YET
}
// "stand in" without its hyphen is a plain verb.
// The page has no items of its own yet.
// No channel yet: back to waiting.
