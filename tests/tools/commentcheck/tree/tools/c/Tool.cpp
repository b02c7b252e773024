int main()
{
    return 0; // NOT IMPLEMENTED YET
}
// "stand in" without its hyphen is a plain verb.
