// The bottom of a three-library chain: needs nothing of its own.
extern "C" int kioskPreloadLeaf()
{
    return 1;
}
