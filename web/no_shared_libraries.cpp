// The browser build's C library declares dl_iterate_phdr but has no definition: a WebAssembly
// module has no shared libraries loaded beside it, so walking them visits none.
#include <link.h>

extern "C" int dl_iterate_phdr(int (*)(dl_phdr_info*, size_t, void*), void*) { return 0; }
