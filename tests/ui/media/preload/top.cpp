// Needs the middle library, and the leaf directly as well.
extern "C" int kioskPreloadLeaf();
extern "C" int kioskPreloadMiddle();

extern "C" int kioskPreloadTop()
{
    return kioskPreloadMiddle() + kioskPreloadLeaf();
}
