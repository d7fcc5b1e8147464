// Needs the leaf.
extern "C" int kioskPreloadLeaf();

extern "C" int kioskPreloadMiddle()
{
    return kioskPreloadLeaf() + 1;
}
