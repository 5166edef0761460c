// The configuration reader (gam.cfg) and its integer lookup.
#include <cstdio>

#include "fuzz_support.h"
#include "shell/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initPlatform();
    const std::string path = fuzz::writeScratch("fuzz.cfg", data, size);
    std::unique_ptr<ConfDb> db = confLoad(path);
    if (db) {
        // The volatile sum keeps the lookups from being discarded. Besides "Maps", every stored
        // key is looked up again.
        volatile unsigned sink = unsigned(confGetInt("Maps", db.get()));
        for (int i = 0; i < db->entryCount; ++i)
            sink = sink + unsigned(confGetInt(db->keys[i], db.get()));
        (void)sink;
    }
    return 0;
}
